// The main window inside the application object: its switches come from the
// stored settings and go back into the registry store when it closes; the
// "Settings" sheet changes the stored values.
#include "common/widgets/control_id.h"
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/filelist/file_list_model.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window_app.h"
#include "converter/mainwindow/settings_sheet.h"
#include "converter/worker/convert_item.h"
#include "platform/registry_profile.h"

#include "app_test_util.h"
#include "test_support.h"
#include "window_test_util.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace converter;
using windowtest::RunApp;
using windowtest::StoredSettings;

// The private registry is seeded before the window exists, so every switch checked below must come
// from these stored values.
TEST(AppWindow, SwitchesComeFromAndGoBackToTheRegistry) {
    // Declared outside the RunApp body so it outlives both the run and the StoredSettings read at
    // the end.
    testsupport::IsolatedHome home;
    {
        // The profile lives in its own block, so it is gone before the application opens the same
        // registry root.
        platform::RegistryProfile profile(kRegistryRoot);
        profile.WriteInt(kSettingsSection, "AutoClose", 1);
        profile.WriteInt(kSettingsSection, "AutoOpen", 1);
        profile.WriteInt(kSettingsSection, "SameAsInput", 1);
        // Entry "01" of the recent folders section is what the window must show as its output
        // folder.
        profile.WriteString("Recent\\Folders", "01", "/stored/out");
        profile.WriteInt(kSettingsSection, "FolderDialog.FilterIndex", 3);
    }
    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.Control(kIdAutoClose))->isChecked());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.Control(kIdSaveToInputFolders))->isChecked());
        EXPECT_TRUE(w.Command(kCmdAutoOpen)->isChecked());
        // With SameAsInput stored as 1, the output folder combo is disabled, because outputs go
        // beside the sources.
        EXPECT_FALSE(w.Control(kIdOutputFolder)->isEnabled());
        // The first recent folder is the output folder.
        EXPECT_EQ(qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->currentText(), "/stored/out");
        EXPECT_EQ(w.FilterIndex(), 3);
        // Each of these steps flips one switch: auto-close and save-to-input-folders go off,
        // auto-open goes off through its command, and always-on-top goes on.
        qobject_cast<QCheckBox*>(w.Control(kIdAutoClose))->click();
        qobject_cast<QCheckBox*>(w.Control(kIdSaveToInputFolders))->click();
        w.ExecuteCommand(kCmdAutoOpen);
        qobject_cast<QCheckBox*>(w.Control(kIdAlwaysOnTop))->click();
        // The flipped values are expected in the store only after this close; they are read back
        // once RunApp has returned.
        w.close();
    });
    const ConverterSettings stored = StoredSettings();
    EXPECT_EQ(stored.autoClose, 0);
    EXPECT_EQ(stored.sameAsInput, 0);
    EXPECT_EQ(stored.autoOpen, 0);
    EXPECT_EQ(stored.alwaysOnTop, 1);
    // The filter index was never touched, so the stored 3 passes through the window unchanged.
    EXPECT_EQ(stored.addFilesFilterIndex, 3);
    // The output folder was not changed, so the recent list still holds only the one folder stored
    // before the start.
    EXPECT_EQ(stored.recentFolders.Entries(), std::vector<std::string>{"/stored/out"});
}

// The registry starts empty, so the sheet opens on its defaults; the results below show that
// always-overwrite was off and update checking was on before the clicks.
TEST(AppWindow, SettingsSheetChangesTheStoredValues) {
    testsupport::IsolatedHome home;
    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        // Drive the modal sheet as a person: tick "Always overwrite", type a filter, OK.
        QTimer::singleShot(50, [] {
            auto* sheet = qobject_cast<CSettingsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            qobject_cast<QCheckBox*>(widgets::FindControl(sheet, kIdAlwaysOverwrite))->click();
            qobject_cast<QCheckBox*>(widgets::FindControl(sheet, kIdCheckForUpdates))->click();
            qobject_cast<QLineEdit*>(widgets::FindControl(sheet, kIdDefaultFilter))->setText("*.mkv");
            sheet->accept();
        });
        // Blocks until the timer's accept closes the sheet.
        w.ExecuteCommand(kCmdAppSettings);
        w.close();
    });
    const ConverterSettings stored = StoredSettings();
    // Ticking "Always overwrite" stores overwrite mode 2; in dialogs_test the rename box stores 4
    // and neither box stores 0.
    EXPECT_EQ(stored.overwriteMode, 2);
    EXPECT_EQ(stored.checkForUpdates, 0);
    EXPECT_EQ(stored.defaultFilter, "*.mkv");
}

// A mapping test with no window and no registry: the integers in the settings become the window
// state's booleans and positions, and StoreWindowState writes them back.
TEST(AppWindow, WindowStateMapsBothWays) {
    ConverterSettings s;
    s.autoPlay = 1;
    s.autoShutdown = 1;
    s.autoAddToiTunes = 1;
    s.formatIndex = 7;
    s.presetIndex = 2;
    MainWindowState state = WindowStateFromSettings(s);
    EXPECT_TRUE(state.autoPlay);
    EXPECT_TRUE(state.autoShutdown);
    EXPECT_TRUE(state.autoAddToITunes);
    // autoOpen was left at its default in s, so it maps to false.
    EXPECT_FALSE(state.autoOpen);
    EXPECT_EQ(state.formatPosition, 7);
    EXPECT_EQ(state.presetPosition, 2);
    state.autoPlay = false;
    state.formatPosition = 3;
    // A negative position must come back exactly as it is, not clamped.
    state.presetPosition = -1;
    ConverterSettings back;
    // back starts from defaults, so every value checked below comes from state; autoShutdown 1 is
    // the one carried over unchanged from s.
    StoreWindowState(state, back);
    EXPECT_EQ(back.autoPlay, 0);
    EXPECT_EQ(back.autoShutdown, 1);
    EXPECT_EQ(back.formatIndex, 3);
    EXPECT_EQ(back.presetIndex, -1);
}

// Both stored values lie past the end of their lists, so the window has to fall back to a valid
// selection.
TEST(AppWindow, StoredPositionsOutOfRangeSelectTheFirstFormat) {
    testsupport::IsolatedHome home;
    {
        platform::RegistryProfile profile(kRegistryRoot);
        profile.WriteInt(kSettingsSection, "MediaCodec", 57000);
        profile.WriteInt(kSettingsSection, "MediaFormat", 999);
    }
    RunApp({"Corvina"}, [](ConverterApp&, MainWindow& w) {
        // Position 0 is the "Video" heading: the first format after it is chosen.
        EXPECT_EQ(w.FormatList()->currentIndex(), 1);
        EXPECT_TRUE(w.FormatList()->IsHeading(0));
        // The preset list falls back to position 0, while the format list skips its heading at 0.
        EXPECT_EQ(w.PresetList()->currentIndex(), 0);
        // Command states are refreshed by hand so that isEnabled reflects the fallback selection.
        w.UpdateCommandStates();
        EXPECT_TRUE(w.Control(kIdPresetList)->isEnabled());
    });
    const ConverterSettings stored = StoredSettings();
    // The corrected positions, not the stored out-of-range ones, are written back when RunApp
    // closes the window.
    EXPECT_EQ(stored.formatIndex, 1);
    EXPECT_EQ(stored.presetIndex, 0);
}

// A recent folder is stored, so each case shows whether /o on the command line replaces it.
TEST(AppWindow, OutputFolderFromTheCommandLineWinsOverTheRecentFolders) {
    testsupport::IsolatedHome home;
    platform::RegistryProfile(kRegistryRoot).WriteString("Recent\\Folders", "01", "/stored/out");
    const QString cwd = QDir::currentPath();
    struct Case {
        std::vector<std::string> args;
        QString expected;
    } cases[] = {
        {{"Corvina", "/o", "/first", "/o", "/tmp/chosen out"}, "/tmp/chosen out"},
        {{"Corvina", "/o", "rel/../out"}, QDir::cleanPath(cwd + "/out")},
        {{"Corvina"}, "/stored/out"},
    };
    for (const Case& c : cases) {
        // Each case starts its own application object, and all the cases share one private
        // registry.
        RunApp(c.args, [&c](ConverterApp&, MainWindow& w) {
            EXPECT_EQ(qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->currentText(), c.expected);
            // Neither /o nor its argument may be taken for a file to add.
            EXPECT_EQ(w.Rows()->rowCount(), 0) << "options add no rows";
            w.close();
        });
    }
}

// "Keep tags, cover art and chapters", "Keep every audio and subtitle track" and
// "Remove location and device tags": on, on and off at first, stored beside the
// other settings, and what the worker leaves out from the next file on.
TEST(AppWindow, KeepChoicesOfTheSettingsSheetReachTheWorkerAndTheRegistry) {
    testsupport::IsolatedHome home;
    // Finds a sheet check box by control id; it is captured by reference in the timer lambdas,
    // which all run while RunApp is still on the stack.
    auto box = [](QWidget* sheet, int id) { return qobject_cast<QCheckBox*>(widgets::FindControl(sheet, id)); };
    RunApp({"Corvina"}, [&box](ConverterApp&, MainWindow& w) {
        // With the defaults (keep tags, keep tracks, don't remove private tags), the worker leaves
        // nothing out.
        EXPECT_EQ(w.ConversionHost().LeaveOutFlags(), 0u);
        QTimer::singleShot(50, [&box] {
            auto* sheet = qobject_cast<CSettingsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(box(sheet, kIdKeepMetadata)->isChecked());
            EXPECT_TRUE(box(sheet, kIdKeepAllTracks)->isChecked());
            EXPECT_FALSE(box(sheet, kIdRemovePrivateTags)->isChecked());
            EXPECT_EQ(box(sheet, kIdKeepMetadata)->text(), "Keep tags, cover art and chapters");
            EXPECT_EQ(box(sheet, kIdKeepAllTracks)->text(), "Keep every audio and subtitle track");
            EXPECT_EQ(box(sheet, kIdRemovePrivateTags)->text(), "Remove location and device tags");
            // Unticking keep-metadata and ticking remove-private-tags should produce two leave-out
            // flags.
            box(sheet, kIdKeepMetadata)->click();
            box(sheet, kIdRemovePrivateTags)->click();
            sheet->accept();
        });
        w.ExecuteCommand(kCmdAppSettings);
        // ExecuteCommand has returned, so the values of the accepted sheet have already reached
        // the conversion host.
        EXPECT_EQ(w.ConversionHost().LeaveOutFlags(), kJobNoMetadata | kJobNoPrivateTags);
        // Cancel changes nothing.
        QTimer::singleShot(50, [&box] {
            auto* sheet = qobject_cast<CSettingsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            // This click is made and then thrown away by the reject.
            box(sheet, kIdKeepAllTracks)->click();
            sheet->reject();
        });
        w.ExecuteCommand(kCmdAppSettings);
        EXPECT_EQ(w.ConversionHost().LeaveOutFlags(), kJobNoMetadata | kJobNoPrivateTags);
        w.close();
    });
    {
        const platform::RegistryProfile profile(kRegistryRoot);
        // -1 as the default tells an absent key apart from a stored 0.
        EXPECT_EQ(profile.GetInt(kSettingsSection, "KeepMetadata", -1), 0);
        // KeepAllTracks stays 1 because the reject discarded its click.
        EXPECT_EQ(profile.GetInt(kSettingsSection, "KeepAllTracks", -1), 1);
        EXPECT_EQ(profile.GetInt(kSettingsSection, "RemovePrivateTags", -1), 1);
    }
    // The next start shows what was stored; both keep boxes off leave out tracks too.
    RunApp({"Corvina"}, [&box](ConverterApp&, MainWindow& w) {
        QTimer::singleShot(50, [&box] {
            auto* sheet = qobject_cast<CSettingsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            EXPECT_FALSE(box(sheet, kIdKeepMetadata)->isChecked());
            EXPECT_TRUE(box(sheet, kIdKeepAllTracks)->isChecked());
            EXPECT_TRUE(box(sheet, kIdRemovePrivateTags)->isChecked());
            // Unticks keep-all-tracks while keep-metadata is already off, and unticks
            // remove-private-tags.
            box(sheet, kIdKeepAllTracks)->click();
            box(sheet, kIdRemovePrivateTags)->click();
            sheet->accept();
        });
        w.ExecuteCommand(kCmdAppSettings);
        // kJobNoPrivateTags is gone, and kJobFirstTracksOnly appears because both keep boxes are
        // now off.
        EXPECT_EQ(w.ConversionHost().LeaveOutFlags(), kJobNoMetadata | kJobFirstTracksOnly);
        w.close();
    });
}
