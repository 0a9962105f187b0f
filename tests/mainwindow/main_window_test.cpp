// The main window as a person meets it: its controls, menus and commands,
// the enabling rules on real rows, Remove, Start's checks, Open, the flags and
// closing. Batches with the real worker are in the end-to-end tests.
#include "common/widgets/control_id.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"
#include "converter/worker/convert_item.h"

#include "test_support.h"
#include "window_test_util.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace converter;
using windowtest::MessageBoxWatcher;
using windowtest::WaitUntil;

namespace {

// Stands in for a batch where no conversion is wanted: it starts (or refuses
// to) and reports its end when stopped.
class ScriptedWorker : public BatchWorker {
public:
    // StartBatch only returns the configured result and converts nothing. Stop reports the batch
    // end to the host at once, inside the call, so a Stop or Close returns the window to idle
    // before the call returns.
    ScriptedWorker(ConvertHost& host, bool starts) : host_(host), starts_(starts) {}
    bool StartBatch() override { return starts_; }
    void Stop() override { host_.ConvertDone(); }

private:
    ConvertHost& host_;
    bool starts_;
};

class MainWindowTest : public ::testing::Test {
protected:
    // Each hook records into the fixture. makeWorker counts creations and reads workerStarts at
    // the moment a worker is made. openFolder records the folder and reports success. Recent
    // folders live in `recent`, with each new one inserted at the front. The default output folder
    // is "Videos" under the temporary folder.
    MainWindowServices Services() {
        MainWindowServices s;
        s.makeWorker = [this](ConvertHost& host) -> std::unique_ptr<BatchWorker> {
            ++workersMade;
            return std::make_unique<ScriptedWorker>(host, workerStarts);
        };
        s.openFolder = [this](const std::string& folder) {
            opened.push_back(folder);
            return true;
        };
        s.recentFolders = [this] { return recent; };
        s.addRecentFolder = [this](const std::string& f) { recent.insert(recent.begin(), f); };
        s.clearRecentFolders = [this] { recent.clear(); };
        s.defaultOutputFolder = [this] { return dir.file("Videos"); };
        return s;
    }

    // The window is shown and the call waits until it is exposed, because the visibility, geometry
    // and key-click checks need a window on screen.
    std::unique_ptr<MainWindow> Make(MainWindowState state = {}) {
        auto window = std::make_unique<MainWindow>(Services(), std::move(state));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // The source path points into the temporary folder; the file itself is never written. The name
    // goes into the input column, which Names reads back. Returns the new row's index.
    int AddRow(MainWindow& w, const std::string& name, int32_t status = kStatusNone) {
        auto item = std::make_unique<ConvertItem>();
        item->sourcePath = dir.file(name);
        item->status = status;
        const int row = w.Rows()->AppendRow(std::move(item));
        w.Rows()->SetCellText(row, filelist::kColumnInput, QString::fromStdString(name));
        return row;
    }

    std::vector<QString> Names(MainWindow& w) {
        std::vector<QString> out;
        for (int i = 0; i < w.Rows()->Count(); ++i) out.push_back(w.Rows()->CellText(i, filelist::kColumnInput));
        return out;
    }

    // Command states are refreshed first, so the answer reflects the current rows and selection.
    // Ids with an action are answered from the action; the others fall back to the control with
    // that id.
    bool Enabled(MainWindow& w, int id) {
        w.UpdateCommandStates();
        if (QAction* a = w.Command(id)) return a->isEnabled();
        return w.Control(id)->isEnabled();
    }

    MessageBoxWatcher boxes;  // no test ever waits on a message box
    testsupport::TempDir dir;
    std::vector<std::string> recent;
    std::vector<std::string> opened;
    int workersMade = 0;
    bool workerStarts = true;
};

}  // namespace

// Checks each control id against its widget type and text, the bold fonts, the tooltips, the
// hidden iTunes parts, and the file toolbar's order. The list's top of 48 matches the rectangle
// checked in the layout test.
TEST_F(MainWindowTest, ControlsCarryTheirNumbersAndTexts) {
    auto w = Make();
    EXPECT_EQ(w->windowTitle(), "Corvina");
    struct Case {
        int id;
        const char* text;
    };
    const Case labels[] = {{kIdFormatLabel, "Convert to Format:"}, {kIdFolderLabel, "Save to Folder:"}};
    for (const Case& c : labels) EXPECT_EQ(qobject_cast<QLabel*>(w->Control(c.id))->text(), c.text);
    const Case buttons[] = {{kIdFormatSettings, "Settings..."}, {kIdBrowseFolder, "..."}, {kIdOpenFolder, "Open"},
                            {kIdStart, "Start"},   {kIdStop, "Stop"},         {kIdClose, "Close"}};
    for (const Case& c : buttons) EXPECT_EQ(qobject_cast<QPushButton*>(w->Control(c.id))->text(), c.text);
    // This local `boxes` shadows the fixture's message box watcher for the rest of this test; it
    // only lists check box texts.
    const Case boxes[] = {{kIdSaveToInputFolders, "Save to input folders"},
                          {kIdAutoAddToITunes, "Auto add converted videos/audios to iTunes"},
                          {kIdAutoClose, "Auto close this window when done"},
                          {kIdAlwaysOnTop, "Keep this window on top"}};
    for (const Case& c : boxes) EXPECT_EQ(qobject_cast<QCheckBox*>(w->Control(c.id))->text(), c.text);
    for (int id : {kIdFileList, kIdFormatList, kIdPresetList, kIdOutputFolder, kIdFileToolbar, kIdOptionsToolbar})
        EXPECT_NE(w->Control(id), nullptr) << id;
    EXPECT_EQ(w->Control(kIdFileList), w->FileList());
    EXPECT_TRUE(w->Control(kIdFormatLabel)->font().bold());
    EXPECT_TRUE(w->Control(kIdStart)->font().bold());
    EXPECT_TRUE(w->Control(kIdStop)->font().bold());
    EXPECT_EQ(w->Control(kIdStart)->toolTip(), "Start converting");
    EXPECT_EQ(w->Control(kIdClose)->toolTip(), "Stop converting and exit the program");
    EXPECT_TRUE(qobject_cast<QPushButton*>(w->Control(kIdStart))->isDefault());
    EXPECT_FALSE(w->Control(kIdStop)->isVisible());
    EXPECT_TRUE(w->Control(kIdStart)->isVisible());

    // No iTunes here: neither the check box, the button nor the menu items.
    EXPECT_FALSE(w->Control(kIdAutoAddToITunes)->isVisible());
    EXPECT_FALSE(w->Command(kCmdAddToITunes)->isVisible());
    for (QAction* a : w->Popup(kPopupList)->actions()) {
        EXPECT_NE(widgets::CommandIdOf(a), kCmdAddToITunes);
        EXPECT_NE(widgets::CommandIdOf(a), kCmdAddAllToITunes);
    }
    // The file toolbar's buttons in order, with their tooltips.
    auto* toolbar = qobject_cast<QToolBar*>(w->Control(kIdFileToolbar));
    std::vector<int> ids;
    for (QAction* a : toolbar->actions()) ids.push_back(widgets::CommandIdOf(a));
    // The toolbar is compared by raw ids. The first one, 32781, is kCmdAddFiles: the accelerator
    // table maps both Ctrl+N and Ins to 32781, and those are exactly the shortcuts checked on
    // kCmdAddFiles below.
    EXPECT_EQ(ids, (std::vector<int>{32781, 32786, 32791, 32801, 32808, 32805}));
    EXPECT_EQ(w->Command(kCmdAddFiles)->toolTip(), "Add video files to convert (Insert)");
    EXPECT_EQ(w->Command(kCmdAddFiles)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+N"), QKeySequence("Ins")}));
    EXPECT_EQ(w->Command(kCmdRename)->shortcut(), QKeySequence("F2"));
    EXPECT_EQ(w->Popup(kPopupOptions)->title(), "_OPTIONS_");
    // The list's layout sits between the bands.
    EXPECT_EQ(w->FileList()->geometry().top(), 48);
}

// The list menu's default command follows the selection. With nothing selected it is Add Files,
// with an unconverted row selected it is Conversion Properties, and with a succeeded row selected
// it is Play.
TEST_F(MainWindowTest, ListCommandsFollowTheRows) {
    auto w = Make();
    EXPECT_TRUE(Enabled(*w, kCmdAddFiles));
    EXPECT_FALSE(Enabled(*w, kCmdRemove));
    EXPECT_FALSE(Enabled(*w, kCmdRemoveAll));
    EXPECT_EQ(w->ListMenuDefaultCommand(), kCmdAddFiles);
    AddRow(*w, "a.mp4");
    AddRow(*w, "b.mp4", kStatusSucceeded);
    // With rows but no selection, Remove is off while Remove All is on. Rename needs the selected
    // row to have succeeded, so it turns on only when row 1 is selected.
    EXPECT_FALSE(Enabled(*w, kCmdRemove));
    EXPECT_TRUE(Enabled(*w, kCmdRemoveAll));
    w->FileList()->SelectRow(0);
    EXPECT_TRUE(Enabled(*w, kCmdRemove));
    EXPECT_FALSE(Enabled(*w, kCmdRename));
    EXPECT_EQ(w->ListMenuDefaultCommand(), kCmdConversionProperties);
    w->FileList()->SelectRow(1);
    EXPECT_TRUE(Enabled(*w, kCmdRename));
    EXPECT_EQ(w->ListMenuDefaultCommand(), kCmdPlay);
    // Actions of later parts stay unavailable although their rules hold.
    for (int id : {kCmdPlay, kCmdPlayAll, kCmdPlaySource, kCmdCopyToFolder, kCmdCopyAllToFolder,
                   kCmdConversionProperties, kCmdFormatsManager, kCmdCheckForUpdates, kCmdAutoPlay,
                   kCmdAutoShutdown})
        EXPECT_FALSE(Enabled(*w, id)) << id;
    EXPECT_FALSE(Enabled(*w, kIdFormatSettings));
    // Until a handler comes.
    int played = 0;
    // Installing a handler enables Play. ExecuteCommand still checks the rule, though: once the
    // unconverted row 0 is selected the handler does not run, and played stays 1.
    w->SetCommandHandler(kCmdPlay, [&] { ++played; });
    EXPECT_TRUE(Enabled(*w, kCmdPlay));
    w->ExecuteCommand(kCmdPlay);
    EXPECT_EQ(played, 1);
    w->FileList()->SelectRow(0);
    w->ExecuteCommand(kCmdPlay);  // the rule no longer holds
    EXPECT_EQ(played, 1);
    // The menus show the state when they open.
    emit w->Popup(kPopupList)->aboutToShow();
    // Emitting aboutToShow refreshes the states without calling UpdateCommandStates. Row 0 is
    // still selected, so Remove is enabled.
    EXPECT_TRUE(w->Command(kCmdRemove)->isEnabled());
}

// The model's column-0 header shows the row count and is empty when there are no rows. Rows 1 and
// 3 (b and d) are selected together, so one Remove leaves a and c.
TEST_F(MainWindowTest, RemoveAndRemoveAll) {
    auto w = Make();
    for (const char* n : {"a", "b", "c", "d"}) AddRow(*w, n);
    auto* heading = w->Rows();
    EXPECT_EQ(heading->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "4");
    w->FileList()->selectionModel()->select(heading->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->FileList()->selectionModel()->select(heading->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->ExecuteCommand(kCmdRemove);
    EXPECT_EQ(Names(*w), (std::vector<QString>{"a", "c"}));
    EXPECT_EQ(heading->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
    // Delete in the list removes too.
    w->FileList()->SelectRow(0);
    // The list gets focus and the states are refreshed before the key press, so Delete reaches the
    // list while Remove is enabled for the new selection.
    w->FileList()->setFocus();
    w->UpdateCommandStates();
    QTest::keyClick(w->FileList(), Qt::Key_Delete);
    EXPECT_EQ(Names(*w), (std::vector<QString>{"c"}));
    AddRow(*w, "e");
    w->UpdateCommandStates();
    // Ctrl+Delete removes every row, which also empties the count header.
    QTest::keyClick(w->FileList(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->Rows()->Count(), 0);
    EXPECT_EQ(heading->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    // Ctrl+A selects every row.
    for (const char* n : {"x", "y"}) AddRow(*w, n);
    w->UpdateCommandStates();
    // Ctrl+A is sent to the window rather than to the list, and it still selects both rows.
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->FileList()->SelectedRows(), (std::vector<int>{0, 1}));
}

// Start's checks run in this order. An empty list does nothing and shows no message. An empty
// folder text gives a message. A folder that cannot be created gives a message with the path
// appended. With save-to-input-folders on, the folder check is skipped. No failed check creates a
// worker.
TEST_F(MainWindowTest, StartChecksBeforeItConverts) {
    auto w = Make();
    auto* folder = qobject_cast<QComboBox*>(w->Control(kIdOutputFolder));
    // The default output folder when nothing was used before.
    EXPECT_EQ(folder->currentText().toStdString(), dir.file("Videos"));

    // An empty list: nothing happens, not even a message.
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(workersMade, 0);
    EXPECT_TRUE(boxes.texts.empty());

    AddRow(*w, "a.mp4");
    folder->setEditText("");
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"You must select an output folder!"});
    EXPECT_EQ(w->State(), BatchState::Idle);
    EXPECT_EQ(workersMade, 0);

    // A folder that cannot be made (below a plain file).
    std::ofstream(dir.file("plain")) << "x";
    // "plain" is a regular file, so no directory can be created below it.
    const std::string impossible = dir.file("plain") + "/out";
    folder->setEditText(QString::fromStdString(impossible));
    w->ExecuteCommand(kIdStart);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "Cannot find or create folder:\n" + impossible);
    EXPECT_EQ(w->State(), BatchState::Idle);

    // "Save to input folders" needs no output folder.
    folder->setEditText("");
    qobject_cast<QCheckBox*>(w->Control(kIdSaveToInputFolders))->click();
    EXPECT_FALSE(Enabled(*w, kIdOutputFolder));
    EXPECT_FALSE(Enabled(*w, kIdBrowseFolder));
    // This Start succeeds: one worker is made, the state is Converting, Stop replaces Start, and
    // the format, preset and folder controls are disabled.
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(w->State(), BatchState::Converting);
    EXPECT_FALSE(w->Control(kIdStart)->isVisible());
    EXPECT_TRUE(w->Control(kIdStop)->isVisible());
    for (int id : {kIdFormatList, kIdPresetList, kIdFormatSettings, kIdOutputFolder, kIdBrowseFolder,
                   kIdSaveToInputFolders})
        EXPECT_FALSE(Enabled(*w, id)) << id;
    EXPECT_TRUE(Enabled(*w, kCmdAddFiles));  // the list and the toolbars stay usable
    // Start while a batch runs does nothing.
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(workersMade, 1);
    // ScriptedWorker::Stop calls ConvertDone directly, so the window is already idle when
    // ExecuteCommand returns.
    w->ExecuteCommand(kIdStop);
    EXPECT_EQ(w->State(), BatchState::Idle);
    EXPECT_TRUE(w->Control(kIdStart)->isVisible());
    EXPECT_FALSE(w->Control(kIdStop)->isVisible());
    EXPECT_EQ(qobject_cast<QPushButton*>(w->Control(kIdStop))->text(), "Stop");
    // Saving to input folders adds no recent folder.
    EXPECT_TRUE(recent.empty());
}

// A worker whose StartBatch fails is still created once, but the window stays idle and keeps Start
// and the format list enabled.
TEST_F(MainWindowTest, AWorkerThatCannotStartLeavesTheWindowIdle) {
    workerStarts = false;
    auto w = Make();
    AddRow(*w, "a.mp4");
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(workersMade, 1);
    EXPECT_EQ(w->State(), BatchState::Idle);
    EXPECT_TRUE(w->Control(kIdStart)->isEnabled());
    EXPECT_TRUE(w->Control(kIdFormatList)->isEnabled());
}

// The output folder does not exist before Start. The window starts with auto open and auto close
// on, so ending the batch should record the folder as recent, open it, and close the window.
TEST_F(MainWindowTest, BatchEndKeepsTheFolderAndRunsTheAfterSteps) {
    MainWindowState state;
    state.autoOpen = true;
    state.autoClose = true;
    const std::string out = dir.file("out");
    state.outputFolder = out;
    auto w = Make(state);
    EXPECT_TRUE(w->Command(kCmdAutoOpen)->isChecked());
    AddRow(*w, "a.mp4");
    w->ExecuteCommand(kIdStart);
    ASSERT_EQ(w->State(), BatchState::Converting);
    EXPECT_TRUE(std::filesystem::is_directory(out));  // made by Start
    // With one row, item 0 shows as "1/1", after the 40 percent. Passing -1 as the percentage
    // drops the percent part and leaves "1/1".
    w->ConversionHost().ShowBatchProgress(0, 40);
    EXPECT_EQ(w->windowTitle(), "40% - 1/1");
    w->ConversionHost().ShowBatchProgress(0, -1);
    EXPECT_EQ(w->windowTitle(), "1/1");
    w->ConversionHost().ConvertDone();
    EXPECT_EQ(w->State(), BatchState::Idle);
    EXPECT_EQ(w->windowTitle(), "Corvina");
    EXPECT_EQ(recent, std::vector<std::string>{out});
    EXPECT_EQ(opened, std::vector<std::string>{out});  // auto open
    // The auto close happens after ConvertDone returns, so it is polled with WaitUntil.
    EXPECT_TRUE(WaitUntil([&] { return w->Finished(); }));  // auto close
    EXPECT_TRUE(boxes.texts.empty());
}

// Open with a folder that does not exist shows a message and calls no hook. With an existing
// folder, the text as typed goes to openFolder. An empty folder text disables Open.
TEST_F(MainWindowTest, OpenShowsTheFolderOrSaysItIsMissing) {
    auto w = Make();
    auto* folder = qobject_cast<QComboBox*>(w->Control(kIdOutputFolder));
    folder->setEditText(QString::fromStdString(dir.file("missing")));
    w->ExecuteCommand(kIdOpenFolder);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Folder doesn't exist!"});
    EXPECT_TRUE(opened.empty());
    folder->setEditText(QString::fromStdString(dir.path().string()));
    w->ExecuteCommand(kIdOpenFolder);
    EXPECT_EQ(opened, std::vector<std::string>{dir.path().string()});
    folder->setEditText("");
    EXPECT_FALSE(Enabled(*w, kIdOpenFolder));
}

// Auto close starts checked and is clicked off. Auto open is turned on by command, and
// always-on-top is clicked on, which sets WindowStaysOnTopHint. Escape closes the window, and the
// state handed back carries these flags and the typed folder.
TEST_F(MainWindowTest, FlagsAreHandedBackWhenTheWindowCloses) {
    MainWindowState state;
    state.autoClose = true;
    auto w = Make(state);
    std::optional<MainWindowState> handed;
    // The connection is made before Escape; if the signal never comes, `handed` stays empty and
    // the ASSERT stops the test.
    QObject::connect(w.get(), &MainWindow::stateHandedBack, [&](const MainWindowState& s) { handed = s; });
    EXPECT_TRUE(qobject_cast<QCheckBox*>(w->Control(kIdAutoClose))->isChecked());
    w->ExecuteCommand(kCmdAutoOpen);
    EXPECT_TRUE(w->Command(kCmdAutoOpen)->isChecked());
    qobject_cast<QCheckBox*>(w->Control(kIdAutoClose))->click();
    qobject_cast<QCheckBox*>(w->Control(kIdAlwaysOnTop))->click();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    qobject_cast<QComboBox*>(w->Control(kIdOutputFolder))->setEditText("/some/folder");
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_TRUE(handed.has_value());
    EXPECT_TRUE(w->Finished());
    EXPECT_TRUE(handed->autoOpen);
    EXPECT_FALSE(handed->autoClose);
    EXPECT_TRUE(handed->alwaysOnTop);
    EXPECT_EQ(handed->outputFolder, "/some/folder");
}

// Close during a batch first stops it. ScriptedWorker::Stop calls ConvertDone, batchFinished is
// emitted exactly once, and then the window finishes and hides, all within the click.
TEST_F(MainWindowTest, ClosingWhileConvertingStopsFirst) {
    auto w = Make();
    AddRow(*w, "a.mp4");
    w->ExecuteCommand(kIdStart);
    ASSERT_EQ(w->State(), BatchState::Converting);
    int finished = 0;
    QObject::connect(w.get(), &MainWindow::batchFinished, [&] { ++finished; });
    qobject_cast<QPushButton*>(w->Control(kIdClose))->click();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(w->Finished());
    EXPECT_FALSE(w->isVisible());
}

// F2 edits the output column of a succeeded row. Committing a name renames the file on disk and
// updates both outputPath and the cell. The row's outputPath and output cell are set by hand here.
TEST_F(MainWindowTest, RenameGivesTheConvertedFileANewName) {
    auto w = Make();
    const std::string output = dir.file("clip.mp4");
    std::ofstream(output) << "converted";
    std::ofstream(dir.file("taken.mp4")) << "keep";
    const int row = AddRow(*w, "clip.mkv", kStatusSucceeded);
    w->Rows()->Item(row)->outputPath = output;
    w->Rows()->SetCellText(row, filelist::kColumnOutput, "clip.mp4");
    w->FileList()->SelectRow(row);

    // Refreshes the states so F2 is enabled, presses it, and looks for a line edit in the
    // viewport; it returns false when no editor opens. The editor must start with the current cell
    // text. After typing the name and pressing Return, it waits until the editor is gone or
    // hidden.
    auto renameTo = [&](const QString& name) {
        w->UpdateCommandStates();
        QTest::keyClick(w->FileList(), Qt::Key_F2);
        auto* editor = w->FileList()->viewport()->findChild<QLineEdit*>();
        if (!editor) return false;
        EXPECT_EQ(editor->text(), w->Rows()->CellText(row, filelist::kColumnOutput));
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        return WaitUntil([&] { return w->FileList()->viewport()->findChild<QLineEdit*>() == nullptr ||
                                      !w->FileList()->viewport()->findChild<QLineEdit*>()->isVisible(); });
    };
    ASSERT_TRUE(renameTo("renamed.mp4"));
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.file("renamed.mp4")); }));
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(w->Rows()->Item(row)->outputPath, dir.file("renamed.mp4"));
    EXPECT_EQ(w->Rows()->CellText(row, filelist::kColumnOutput), "renamed.mp4");

    // A name that is taken, or that points elsewhere, leaves everything as it was.
    for (const char* refused : {"taken.mp4", "../escape.mp4", "RENAMED.MP4"}) {
        ASSERT_TRUE(renameTo(refused)) << refused;
        // The short wait gives any deferred rename time to run before the test checks that nothing
        // changed.
        QTest::qWait(20);
        EXPECT_EQ(w->Rows()->CellText(row, filelist::kColumnOutput), "renamed.mp4") << refused;
        EXPECT_TRUE(std::filesystem::exists(dir.file("renamed.mp4"))) << refused;
    }
    EXPECT_EQ(testsupport::ReadFile(dir.file("taken.mp4")), "keep");

    // Once the file is gone, Rename does nothing.
    std::filesystem::remove(dir.file("renamed.mp4"));
    // With the output file removed, F2 opens no editor, so renameTo returns false.
    EXPECT_FALSE(renameTo("again.mp4"));
}

// The status column takes the list's remaining width, never less than 64: client width minus the
// thumbnail width minus 568. For instance, a 1040 px viewport with a 120 px thumbnail gives 1040 -
// 120 - 568 = 352.
TEST_F(MainWindowTest, StatusColumnFillsTheListOnceShown) {
    MainWindow w(Services(), {});
    w.resize(1066, 666);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = qobject_cast<filelist::FileListView*>(w.Control(filelist::kFileListId));
    ASSERT_NE(list, nullptr);
    const QHeaderView* header = list->horizontalHeader();
    const int client = list->viewport()->width();
    EXPECT_GT(client, 800);
    EXPECT_EQ(header->sectionSize(filelist::kColumnStatus),
              std::max(64, client - list->ThumbnailSize().width() - 568));
    // The columns end within the state column's width of the list's right edge.
    EXPECT_GE(header->length(), client - 24);
}
