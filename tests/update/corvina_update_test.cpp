// The update check inside Corvina: the start-up check offers a newer version
// once, and "Check for Updates..." always answers.
#include "common/update/dialog_prompts.h"
#include "common/update/new_version_dialog.h"
#include "common/update/update_checker.h"
#include "common/update/update_dialog_ids.h"
#include "common/widgets/control_id.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/update_command.h"
#include "shellext/shell_extension_registrar.h"

#include "loopback_server.h"
#include "test_support.h"
#include "tests/mainwindow/app_test_util.h"
#include "tests/mainwindow/window_test_util.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace converter;
using updatetest::LoopbackServer;
using updatetest::Response;

namespace {

// Builds the update list the checker downloads; only the version changes between tests. The
// description holds a backslash followed by n as text, not a line break.
std::string UpdateXml(const std::string& version) {
    return "<?xml version=\"1.0\"?>\n<Updates>\n <Application Version=\"" + version +
           "\" Level=\"1\">\n  <URL>https://www.vantrel.example/download</URL>\n"
           "  <Description>Faster start.\\nNew formats.</Description>\n </Application>\n</Updates>\n";
}

// Settings go into the registry profile before the app starts, so the app reads them at start-up.
void StoreSetting(const char* name, int32_t value) {
    platform::RegistryProfile(kRegistryRoot).WriteInt(kSettingsSection, name, value);
}
void StoreSetting(const char* name, const std::string& value) {
    platform::RegistryProfile(kRegistryRoot).WriteString(kSettingsSection, name, value);
}

// Runs Corvina's window as the program does, its update check included; links
// and downloads are recorded instead of opened.
void RunCorvina(std::vector<std::string>& opened, const std::function<void(MainWindow&)>& body) {
    // The catalogue lives outside the hooks, so loading and saving work on the same object.
    catalog::FormatCatalog formats;
    ConverterApp::Hooks hooks;
    hooks.loadCatalogue = [&](ConverterApp&) { catalog::LoadCatalogFromDataFolder(formats, GetDataFolder()); };
    hooks.saveCatalogue = [&](ConverterApp&) { catalog::SaveCatalog(formats); };
    // Builds the main window with the real update check attached. The prompt records each link it
    // is asked to open instead of opening it. After the test body runs, the window is closed
    // unless it has already finished.
    hooks.runMainWindow = [&](ConverterApp& app) {
        shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
        std::unique_ptr<MainWindow> window = MakeMainWindow(app, formats, registrar);
        AttachUpdateCheck(*window, app.Settings(),
                          std::make_unique<update::DialogPrompts>(
                              window.get(), [&](const std::string& url) { opened.push_back(url); }));
        window->show();
        body(*window);
        if (!window->Finished()) window->close();
        return 0;
    };
    ConverterApp app(std::move(hooks));
    app.Run({"Corvina"});
}

}  // namespace

TEST(CorvinaUpdate, StartupCheckOffersTheNewVersionOnce) {
    testsupport::IsolatedHome home;
    LoopbackServer server;
    // The offered 3.0.1 is newer than the installed 3.0.0 shown in the dialog's version text.
    server.Serve("/update.xml", Response(200, UpdateXml("3.0.1")));
    StoreSetting("UpdateURL", server.Url("/update.xml"));
    StoreSetting("AutoCheckUpdate", 1);
    std::vector<std::string> opened;
    int shown = 0;
    // Two starts share one isolated home. The first start checks and stores LastUpdateCheck. The
    // second start, within the week, must skip the check.
    for (int start = 0; start < 2; ++start) {
        RunCorvina(opened, [&](MainWindow&) {
            QTimer watch;
            // Every 20 ms, any visible new-version dialog is counted, its version text is checked,
            // and it is accepted with OK. Accepting hands the download link to the recording
            // prompt.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    auto* dialog = qobject_cast<update::CNewVersionDialog*>(top);
                    if (!dialog || !dialog->isVisible()) continue;
                    ++shown;
                    EXPECT_EQ(widgets::FindControl(dialog, update::kIdOwnVersion)->property("text").toString(),
                              "Your version is 3.0.0.");
                    qobject_cast<QPushButton*>(widgets::FindControl(dialog, update::kIdOk))->click();
                }
            });
            watch.start(20);
            // The second start is within the week: no check, no dialog.
            if (start == 0) {
                EXPECT_TRUE(windowtest::WaitUntil([&] { return shown == 1; }, 15000));
            }
            // After the dialog, a short wait lets its action finish. The second start waits a full
            // second, so a check it should not make would have time to show up.
            QTest::qWait(start == 0 ? 300 : 1000);
        });
    }
    // Only one request reaches the server across both starts.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.vantrel.example/download"});
    // The first start records the time of the check and keeps automatic checking turned on.
    EXPECT_GT(platform::RegistryProfile(kRegistryRoot).GetInt(kSettingsSection, "LastUpdateCheck", 0), 0);
    EXPECT_EQ(windowtest::StoredSettings().checkForUpdates, 1);
}

TEST(CorvinaUpdate, CheckForUpdatesAlwaysAnswers) {
    testsupport::IsolatedHome home;
    LoopbackServer server;
    server.Serve("/update.xml", Response(200, UpdateXml("3.0.0")));
    // Automatic checking is off, so only the menu command contacts the server.
    StoreSetting("AutoCheckUpdate", 0);
    std::vector<std::string> opened;
    windowtest::MessageBoxWatcher boxes;
    RunCorvina(opened, [&](MainWindow& w) {
        QTest::qWait(200);
        EXPECT_EQ(server.Connections(), 0);  // no automatic check
        // Command states are refreshed before reading whether Check for Updates is enabled.
        w.UpdateCommandStates();
        ASSERT_TRUE(w.Command(kCmdCheckForUpdates)->isEnabled());

        // The URL is stored after start-up, so each run of the command reads the setting when it
        // executes.
        StoreSetting("UpdateURL", server.Url("/update.xml"));
        w.ExecuteCommand(kCmdCheckForUpdates);
        EXPECT_TRUE(windowtest::WaitUntil([&] { return boxes.texts.size() == 1; }, 10000));

        // Nothing answers on this port, so the check fails and must still answer with a message
        // box.
        StoreSetting("UpdateURL", "http://127.0.0.1:" + std::to_string(updatetest::DeadPort()) + "/update.xml");
        w.ExecuteCommand(kCmdCheckForUpdates);
        EXPECT_TRUE(windowtest::WaitUntil([&] { return boxes.texts.size() == 2; }, 10000));
    });
    // The same version gives the up-to-date box, and the failed request gives the failure box;
    // neither opens a link.
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{update::kNewestVersionText, update::kCheckFailedText}));
    EXPECT_TRUE(opened.empty());
}
