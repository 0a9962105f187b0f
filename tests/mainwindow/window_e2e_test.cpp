// The converter's window with the real tools on generated clips, driven as a
// person would: adding files by path and by a drop, and what the rows show.
#include "common/widgets/control_id.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "common/folderpicker/folder_picker_dialog.h"
#include "converter/mainwindow/main_ids.h"

#include "app_test_util.h"
#include "window_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace converter;
using namespace windowtest;

namespace {

class WindowE2E : public AppTest {};

}  // namespace

TEST_F(WindowE2E, AddPathsProbesMediaAndSkipsTheRest) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(3.0);
    const std::string broken = dir.file("broken.mp4");
    std::ofstream(broken) << "this is not a video at all";
    const std::string text = dir.file("notes.txt");
    std::ofstream(text) << "hello";
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        // Six paths go in, but only the video and the WAV probe as media. The picture, the broken
        // file, the text file and the missing path are dropped without a row.
        w.AddPaths({video, StillPicture(), broken, audio, text, dir.file("missing.mp4")}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        auto* rows = w.Rows();
        ASSERT_EQ(rows->Count(), 2);
        EXPECT_EQ(rows->CellText(0, filelist::kColumnInput).toStdString(), std::filesystem::path(video).filename().string());
        // The clip helper names the file after its length, hence the fixed name.
        EXPECT_EQ(rows->CellText(1, filelist::kColumnInput), "audio_3.000000.wav");
        EXPECT_EQ(rows->Item(0)->kind, kKindVideo);
        EXPECT_EQ(rows->Item(1)->kind, kKindAudioOnly);
        EXPECT_TRUE(rows->Item(0)->flags & kItemSourceProbed);
        // Lengths are shown as minutes and seconds, so 2 s becomes "0:02".
        EXPECT_EQ(rows->CellText(0, filelist::kColumnLength), "0:02");
        EXPECT_EQ(rows->CellText(1, filelist::kColumnLength), "0:03");
        // 3 s of 16-bit stereo at 44.1 kHz is about 517 KB.
        EXPECT_EQ(rows->CellText(1, filelist::kColumnSize).toStdString(),
                  std::to_string(std::filesystem::file_size(audio) / 1024) + " KB");
        EXPECT_EQ(rows->CellText(0, filelist::kColumnStatus), "");
        EXPECT_EQ(rows->RowIcon(0), filelist::kIconNone);
        // The first horizontal header section shows the row count.
        EXPECT_EQ(rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
        // AddFile answers -1 for a file it will not list, the same files AddPaths skipped.
        EXPECT_EQ(w.AddFile(StillPicture()), -1);
        EXPECT_EQ(w.AddFile(broken), -1);
    });
    EXPECT_TRUE(boxes.texts.empty());  // nothing is said about files that are skipped
}

TEST_F(WindowE2E, DroppedFilesAreAddedInOrder) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        // Rows follow the drop order, audio first, not the order the clips were made in.
        DropPaths(&w, {audio, video});
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 2; }));
        EXPECT_EQ(w.Rows()->Item(0)->sourcePath, audio);
        EXPECT_EQ(w.Rows()->Item(1)->sourcePath, video);
        // A drop on the list is a drop on the window.
        DropPaths(w.FileList()->viewport(), {video});
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 3; }));
    });
}

TEST_F(WindowE2E, CommandLineSourcesJoinTheList) {
    // A relative path: the command line reads a leading "/" as an option.
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), dir.file("clip.mp4"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder becomes the clip's folder so the relative path resolves. The previous
    // folder is restored after RunApp returns.
    std::filesystem::current_path(dir.path());
    RunApp({"Corvina", "clip.mp4", "-o", "out"}, [&](ConverterApp& app, MainWindow& w) {
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 1; }));
        // Command-line sources are consumed once they join the list.
        EXPECT_TRUE(app.CommandLine().sourcePaths.empty());
    });
    std::filesystem::current_path(before);
}

TEST_F(WindowE2E, DoubleClickOnAnEmptyListAddsFiles) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    QStringList filters;
    QString usedFilter;
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        // The handler is registered before the double click because the dialog runs modally and
        // would block the test.
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Add Files");
            filters = dialog->nameFilters();
            // Picks the third filter, "MP4 Files (*.mp4)", at zero-based index 2. FilterIndex then
            // reports 3, so the stored index is one-based.
            usedFilter = filters.value(2);
            dialog->selectNameFilter(usedFilter);
            dialog->setDirectory(QString::fromStdString(std::filesystem::path(video).parent_path().string()));
            // Both names typed into the file name field, as a person would.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Quoted names separated by a blank select two files at once in the dialog's name
            // field.
            name->setText(QStringLiteral("\"%1\" \"%2\"")
                              .arg(QString::fromStdString(std::filesystem::path(video).filename().string()),
                                   QString::fromStdString(std::filesystem::path(audio).filename().string())));
            static_cast<QDialog*>(dialog)->accept();
        });
        // A point 10 px above the bottom of the empty viewport, where no row can be hit.
        const QPoint empty(20, w.FileList()->viewport()->height() - 10);
        QTest::mouseDClick(w.FileList()->viewport(), Qt::LeftButton, {}, empty);
        ASSERT_TRUE(WaitUntilAdded(w));
        ASSERT_EQ(w.Rows()->Count(), 2);
        std::set<std::string> added = {w.Rows()->Item(0)->sourcePath, w.Rows()->Item(1)->sourcePath};
        EXPECT_EQ(added, (std::set<std::string>{video, audio}));
        EXPECT_EQ(w.FilterIndex(), 3);
    });
    EXPECT_EQ(filters, (QStringList{"All Files (*)", "FLV Files (*.flv)", "MP4 Files (*.mp4)", "WEBM Files (*.webm)"}));
    EXPECT_EQ(StoredSettings().addFilesFilterIndex, 3);
}

namespace {

// clips/a.mp4, clips/b.wav, clips/notes.txt, clips/sub/c.mp4, clips/sub/deeper/d.mp4
std::string MakeClipFolder(const testsupport::TempDir& dir) {
    namespace fs = std::filesystem;
    // Builds a tree with media at three depths and one non-media file, so filter and subfolder
    // choices change what is found.
    const std::string root = dir.file("clips");
    fs::create_directories(root + "/sub/deeper");
    fs::copy_file(testsupport::ClipH264Aac(2.0), root + "/a.mp4");
    fs::copy_file(testsupport::ClipAudioWav(2.0), root + "/b.wav");
    std::ofstream(root + "/notes.txt") << "not media";
    fs::copy_file(testsupport::ClipH264Aac(2.0), root + "/sub/c.mp4");
    fs::copy_file(testsupport::ClipH264Aac(2.0), root + "/sub/deeper/d.mp4");
    return root;
}

std::vector<std::string> InputNames(MainWindow& w) {
    std::vector<std::string> names;
    for (int i = 0; i < w.Rows()->Count(); ++i)
        names.push_back(w.Rows()->CellText(i, filelist::kColumnInput).toStdString());
    return names;
}

}  // namespace

TEST_F(WindowE2E, DroppedFoldersUseTheDefaultFilterAndCtrlScansSubfolders) {
    const std::string clips = MakeClipFolder(dir);
    const std::string other = dir.file("other");
    std::filesystem::create_directories(other + "/inner");
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), other + "/inner/e.mp4");
    const std::string single = testsupport::ClipAudioWav(3.0);
    {
        // Sets the folder default filter to *.mp4 before the app starts, so dropped folders are
        // read with it.
        platform::RegistryProfile(kRegistryRoot).WriteString(kSettingsSection, "FolderDialog.DefaultFilter", "*.mp4");
    }
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        // Without Ctrl: only the folder itself.
        DropPaths(&w, {clips});
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 1; }));
        EXPECT_EQ(InputNames(w), std::vector<std::string>{"a.mp4"});
        // Clears the list so the Ctrl drop is counted from zero.
        w.ExecuteCommand(kCmdRemoveAll);
        // With Ctrl: two folders with their subfolders, and a file.
        DropPaths(&w, {clips, other, single}, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 5; }));
        EXPECT_EQ(InputNames(w),
                  (std::vector<std::string>{"a.mp4", "c.mp4", "d.mp4", "e.mp4", "audio_3.000000.wav"}));
    });
}

TEST_F(WindowE2E, AddFolderRunsThePickerAndRemembersItsChoices) {
    const std::string clips = MakeClipFolder(dir);
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.UpdateCommandStates();
        ASSERT_TRUE(w.Command(kCmdAddFolder)->isEnabled());
        WhenDialogShows<folderpicker::FolderPickerDialog>([&](folderpicker::FolderPickerDialog* picker) {
            EXPECT_EQ(picker->windowTitle(), "Add Folder");
            EXPECT_EQ(qobject_cast<QLabel*>(picker->Control(folderpicker::kIdPrompt))->text(),
                      "Select a folder to convert");
            auto* filter = qobject_cast<QComboBox*>(picker->Control(folderpicker::kIdFilterCombo));
            QStringList choices;
            for (int i = 0; i < filter->count(); ++i) choices << filter->itemText(i);
            EXPECT_EQ(choices, (QStringList{"*.*", "*.flv", "*.mp4", "*.webm"}));
            EXPECT_TRUE(picker->SelectFolder(clips));
            // A typed filter with two patterns, and scanning of subfolders turned on, add b.wav
            // and the files in the subfolders.
            filter->setEditText("*.mp4;*.wav");
            qobject_cast<QCheckBox*>(picker->Control(folderpicker::kIdScanSubfolders))->setChecked(true);
            picker->accept();
        });
        w.ExecuteCommand(kCmdAddFolder);
        ASSERT_TRUE(WaitUntilAdded(w));
        EXPECT_EQ(InputNames(w), (std::vector<std::string>{"a.mp4", "b.wav", "c.mp4", "d.mp4"}));
    });
    // Settings are read after the app closes, where the picker's choices have been saved.
    const ConverterSettings stored = StoredSettings();
    EXPECT_EQ(stored.lastFolder, clips);
    EXPECT_EQ(stored.scanSubfolders, 1);
    EXPECT_EQ(stored.recentFilters.Entries(), std::vector<std::string>{"*.mp4;*.wav"});
    // Next time the recent filters are the choices.
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        QStringList choices;
        bool scan = false;
        WhenDialogShows<folderpicker::FolderPickerDialog>([&](folderpicker::FolderPickerDialog* picker) {
            auto* filter = qobject_cast<QComboBox*>(picker->Control(folderpicker::kIdFilterCombo));
            for (int i = 0; i < filter->count(); ++i) choices << filter->itemText(i);
            scan = qobject_cast<QCheckBox*>(picker->Control(folderpicker::kIdScanSubfolders))->isChecked();
            picker->reject();
        });
        // ExecuteCommand runs the picker modally, so choices and scan are filled when it returns.
        // Rejecting the picker adds nothing.
        w.ExecuteCommand(kCmdAddFolder);
        EXPECT_EQ(choices, QStringList{"*.mp4;*.wav"});
        EXPECT_TRUE(scan);
        EXPECT_EQ(w.Rows()->Count(), 0);
    });
}
