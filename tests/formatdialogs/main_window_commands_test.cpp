// "Settings..." and "Video/Audio Formats..." in the running converter: the
// dialogs open on the live catalogue, the main window's lists are refilled
// afterwards, and what changed is in MediaFormats.xml at the next start.
#include "common/widgets/tab_columns_combo.h"
#include "converter/app/converter_paths.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/format_settings_dialog.h"
#include "converter/formatdialogs/preset_dialog.h"
#include "converter/formatdialogs/presets_manager_dialog.h"
#include "converter/mainwindow/main_ids.h"

#include "app_test_util.h"
#include "dialog_test_util.h"
#include "test_support.h"
#include "window_test_util.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace converter;
using dialogtest::Choose;
using dialogtest::Control;
using dialogtest::TypeInto;
using windowtest::RunApp;
using windowtest::WhenDialogShows;

namespace {

// Returns the first item whose text starts with start, or -1. Callers end the prefix with a tab,
// as in "MP4\t", so a longer name that only begins the same way is not taken.
int FindText(QComboBox* list, const QString& start) {
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).startsWith(start)) return i;
    return -1;
}

// Path of the catalogue file in the converter's data folder; the tests read it once the window has
// closed.
std::string CatalogFile() { return GetDataFolder() + "/MediaFormats.xml"; }

}  // namespace

TEST(FormatCommands, SettingsStoreCustomAndTheWindowSelectsIt) {
    testsupport::IsolatedHome home;
    // The callback runs against the live main window; what it changes is checked in the file after
    // RunApp returns.
    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        ASSERT_TRUE(w.Control(kIdFormatSettings)->isEnabled());
        Choose(w.FormatList(), FindText(w.FormatList(), "MP4\t"));
        Choose(w.PresetList(), FindText(w.PresetList(), "H.264 video - HD 720p\t"));
        int openedOn = -1;
        // The handler is registered before the command, because ExecuteCommand returns only once
        // the modal dialog has closed. It records the position the dialog opened on and types a
        // bit rate that no preset has.
        WhenDialogShows<formatdialogs::FormatSettingsDialog>([&](formatdialogs::FormatSettingsDialog* d) {
            openedOn = d->PresetPosition();
            TypeInto(Control<QComboBox>(d, formatdialogs::kIdVideoBitRateBox), "777");
            d->accept();
        });
        w.ExecuteCommand(kIdFormatSettings);
        // The dialog opens on the window's chosen preset, at the same position as in the window's
        // own list.
        EXPECT_EQ(openedOn, FindText(w.PresetList(), "H.264 video - HD 720p\t"));
        EXPECT_EQ(w.FormatList()->currentText(), "MP4\t.mp4");
        // Back in the window the preset list is refilled and Custom is chosen, since 777 matched
        // nothing.
        EXPECT_EQ(w.PresetList()->currentText(), "Custom");
        // Cancel leaves the window's choice alone.
        Choose(w.PresetList(), 0);
        WhenDialogShows<formatdialogs::FormatSettingsDialog>([](formatdialogs::FormatSettingsDialog* d) {
            // Picking another preset and then cancelling must not move the window's choice from
            // row 0.
            d->PickPreset(3);
            d->reject();
        });
        w.ExecuteCommand(kIdFormatSettings);
        EXPECT_EQ(w.PresetList()->currentIndex(), 0);
        w.close();
    });
    const std::string file = testsupport::ReadFile(CatalogFile());
    // 777, typed in thousands, is written as 777000.
    EXPECT_NE(file.find("BitRate=\"777000\""), std::string::npos);
}

TEST(FormatCommands, ManagerChangesReachTheWindowAndTheNextStart) {
    testsupport::IsolatedHome home;
    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        ASSERT_TRUE(w.Command(kCmdFormatsManager)->isEnabled());
        ASSERT_GE(FindText(w.FormatList(), "MKV\t"), 0);
        Choose(w.FormatList(), FindText(w.FormatList(), "MP4\t"));
        Choose(w.PresetList(), 4);  // MPEG-4 video
        WhenDialogShows<formatdialogs::PresetsManagerDialog>([](formatdialogs::PresetsManagerDialog* d) {
            catalog::MediaFormat* mp4 = nullptr;
            // Each match is made current and its format taken from the work list, so mp4 ends as
            // the format of the last match.
            for (QTreeWidgetItem* item : d->Tree()->findItems("MP4 (.mp4)", Qt::MatchExactly | Qt::MatchRecursive))
                d->Tree()->setCurrentItem(item), mp4 = d->WorkList().Format();
            ASSERT_NE(mp4, nullptr);
            d->Tree()->findItems("MKV (.mkv)", Qt::MatchExactly | Qt::MatchRecursive).front()->setCheckState(0, Qt::Unchecked);
            d->SelectRows({3});  // after "H.264 video - HD 1080p"
            WhenDialogShows<formatdialogs::PresetDialog>([](formatdialogs::PresetDialog* p) {
                p->NameBox()->setText("Mine");
                p->accept();
            });
            // Mine is added after row 3, at row 4; two moves up bring it to row 2, after "Auto"
            // and "H.264 video".
            d->Press(formatdialogs::kIdAddPreset);
            d->Press(formatdialogs::kIdMoveUp);
            d->Press(formatdialogs::kIdMoveUp);
            d->SelectRows({0, 1});
            d->Press(formatdialogs::kIdDeletePreset);  // "Auto" and "H.264 video" go
            // Escape closes the manager, which stores the list and the check states.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w.ExecuteCommand(kCmdFormatsManager);
        // MKV's unchecked box hides it from the window's format list.
        EXPECT_EQ(FindText(w.FormatList(), "MKV\t"), -1);
        EXPECT_EQ(w.FormatList()->currentText(), "MP4\t.mp4");
        EXPECT_EQ(w.PresetList()->count(), 36);  // 36 - 2 + Mine, and Custom
        // MPEG-4 video was row 4; Mine inserted before it and two deletions leave it at row 3, yet
        // the window keeps it selected.
        EXPECT_TRUE(w.PresetList()->itemText(0).startsWith("Mine\t"));
        // The chosen format and preset stay chosen although MKV before MP4 went
        // and presets before the chosen one moved.
        EXPECT_EQ(w.PresetList()->currentText(), "MPEG-4 video");
        w.close();
    });
    const std::string file = testsupport::ReadFile(CatalogFile());
    // The hidden MKV is written with its flags, and the second run below reads the file back.
    EXPECT_NE(file.find("<MC_mkv Name=\"MKV\" Flags=\"65539\""), std::string::npos);

    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        EXPECT_EQ(FindText(w.FormatList(), "MKV\t"), -1);
        Choose(w.FormatList(), FindText(w.FormatList(), "MP4\t"));
        // The second run shows the list the first one ended with.
        ASSERT_EQ(w.PresetList()->count(), 36);
        EXPECT_TRUE(w.PresetList()->itemText(0).startsWith("Mine\t"));
        EXPECT_TRUE(w.PresetList()->itemText(1).startsWith("H.264 video - HD 720p\t"));
        w.close();
    });
}
