// The file and folder dialogs of Open and Add: the filters in Qt's form, the
// filter index the "Open Files" dialog starts on and stores back, and the
// folder picker with the player's pattern choices.
#include "common/folderpicker/folder_picker_dialog.h"
#include "common/widgets/file_dialog_filters.h"
#include "player/views/media_file_dialogs.h"
#include "player/views/playlist_file_commands.h"

#include "modal_driver.h"
#include "test_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

using namespace player;

// NameFilters turns "label|patterns|" pairs into Qt's "label (patterns)" form, with ";" between
// patterns becoming spaces. Empty pieces between ";;" are dropped. A label that already carries
// its patterns, as in "One (*.a)", does not get them a second time. Parsing stops at the first
// empty label, so "Ignored" never appears, and an empty string gives no filters.
TEST(FileDialogFilters, WindowsFiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {kMediaFileFilter,
         {"All Files (*)", "FLV Videos (*.flv)", "MP4 Videos (*.mp4)", "WEBM Videos (*.webm)",
          "Playlist Files (*.m3u *.pls)"}},
        {kLoadPlaylistFilter, {"Playlist Files (*.m3u *.pls)", "All Files (*)"}},
        {kSavePlaylistFilter, {"M3U Files (*.m3u)", "PLS Files (*.pls)"}},
        {"Pictures|*.png;;*.JPG|", {"Pictures (*.png *.JPG)"}},  // a label without patterns, empty pieces
        {"One (*.a)|*.a||Ignored (*.b)|*.b||", {"One (*.a)"}},   // ends at the first empty label
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgets::NameFilters(c.filter), c.expected) << c.filter;
}

// The stored value is a 1-based index into the five media filters: 1 is All Files, 3 is MP4, 5 is
// Playlist. The values 0, 6 (past the end) and -2 all fall back to the first filter.
TEST(MediaFileDialog, StartsOnTheStoredFilter) {
    struct Case {
        int32_t stored;
        const char* selected;
    };
    const Case cases[] = {{0, "All Files (*)"}, {1, "All Files (*)"}, {3, "MP4 Videos (*.mp4)"},
                          {5, "Playlist Files (*.m3u *.pls)"}, {6, "All Files (*)"}, {-2, "All Files (*)"}};
    for (const Case& c : cases) {
        QFileDialog dialog;
        // Uses Qt's own widget so that the selected filter can be read back here.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetUpMediaFileDialog(dialog, QStringLiteral("Add Files"), c.stored);
        EXPECT_EQ(dialog.selectedNameFilter(), c.selected) << c.stored;
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.windowTitle(), "Add Files");
    }
}

TEST(MediaFileDialog, OpenFilesStoresTheChosenFilterAndAddFilesDoesNot) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("a.mp4"), "x");
    testsupport::WriteFile(dir.file("b.webm"), "x");
    // Schedules the next modal dialog. It records the 1-based filter index the dialog opened on,
    // points it at the temporary folder, picks the filter and the file, and accepts.
    auto choose = [&dir](const QString& filter, const QString& name, int* filterShown) {
        dialogtest::WhenModal([&dir, filter, name, filterShown](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            *filterShown = widgets::SelectedFilterIndex(*dialog);
            dialog->setDirectory(QString::fromStdString(dir.path().string()));
            dialog->selectNameFilter(filter);
            dialog->selectFile(name);
            // Typed, as a person would: selecting in the view may wait for the folder's listing.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    // Stored value 3 opens the dialog on MP4, so `shown` becomes 3. Choosing WEBM, the fourth
    // filter, writes 4 back to `stored`.
    int32_t stored = 3;
    int shown = 0;
    choose(QStringLiteral("WEBM Videos (*.webm)"), QStringLiteral("b.webm"), &shown);
    QStringList files = ChooseMediaFiles(nullptr, QStringLiteral("Open Files"), &stored);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(stored, 4);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(std::filesystem::path(files[0].toStdString()), dir.path() / "b.webm");

    choose(QStringLiteral("All Files (*)"), QStringLiteral("a.mp4"), &shown);
    // With no storage pointer the dialog starts on the first filter, reported as 1, and nothing is
    // written back.
    files = ChooseMediaFiles(nullptr, QString(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(files.size(), 1);

    // Cancelled: nothing chosen, the stored filter stays.
    dialogtest::WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Cancelling returns an empty list and leaves the stored 4 untouched.
    EXPECT_TRUE(ChooseMediaFiles(nullptr, QStringLiteral("Open Files"), &stored).isEmpty());
    EXPECT_EQ(stored, 4);
}

TEST(MediaFolderDialog, OffersTheVideoPatternsAndGivesTheChoice) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "videos");
    const std::string folder = (dir.path() / "videos").string();
    QStringList choices;
    QString caption;
    dialogtest::WhenModal([&](QWidget* modal) {
        auto* picker = qobject_cast<folderpicker::FolderPickerDialog*>(modal);
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle();
        // The picker's pattern choices are read from its filter combo box.
        auto* combo = qobject_cast<QComboBox*>(picker->Control(folderpicker::kIdFilterCombo));
        for (int i = 0; i < combo->count(); ++i)
            choices << combo->itemText(i);
        // The ASSERT inside the lambda only leaves the lambda. If selection failed, the accept is
        // skipped and the choice below would be empty.
        ASSERT_TRUE(picker->SelectFolder(folder));
        picker->accept();
    });
    // With the last argument true, the returned choice is marked recursive.
    const std::optional<FolderChoice> choice =
        ChooseMediaFolder(nullptr, QStringLiteral("Open Folder"), QStringLiteral("Open Folder to Play"), folder, true);
    ASSERT_TRUE(choice);
    EXPECT_EQ(caption, "Open Folder");
    // The first choice joins the media patterns with ";", and "*.*" follows it. The accepted
    // choice keeps the first pattern set.
    EXPECT_EQ(choices, (QStringList{"*.flv;*.mp4;*.webm", "*.*"}));
    EXPECT_EQ(choice->folder, folder);
    EXPECT_EQ(choice->patterns, "*.flv;*.mp4;*.webm");
    EXPECT_TRUE(choice->recursive);

    dialogtest::WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Cancelling the picker gives an empty optional.
    EXPECT_FALSE(ChooseMediaFolder(nullptr, QStringLiteral("Add Folder"), QString(), folder, false));
}
