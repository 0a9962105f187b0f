// The converter's start-up sequence, in process with its hooks and as the real
// program on the offscreen platform.
#include "common/desktop/desktop_entry.h"
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/app/placeholder_window.h"
#include "platform/registry.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using converter::ConverterApp;
using platform::RegRoot;

namespace {

// Registry path under the current user where the converter keeps its settings; the tests seed
// values here and read back what the app wrote when it ended.
const char* kSettingsKey = "Software\\Vantrel\\Corvina\\Settings";

// Collects a label for each hook the app calls, in call order, plus the last message's title and
// text, so a whole start-up order can be compared as one vector.
struct Recorder {
    std::vector<std::string> steps;
    std::string messageTitle, messageText;
    // The hooks capture `this`, so the Recorder must outlive any app built with them.
    // runMainWindow calls `window` when one is given, and otherwise returns 0 at once, so Run goes
    // straight on to shut-down.
    ConverterApp::Hooks Hooks(std::function<int(ConverterApp&)> window = {}) {
        ConverterApp::Hooks h;
        // The label is "catalogue:<formatIndex>:<number of source paths>". With MediaCodec stored
        // as 9 and two sources on the command line, the first test expects "catalogue:9:0".
        h.loadCatalogue = [this](ConverterApp& app) {
            // The settings are loaded by now, the command line is not parsed yet.
            steps.push_back("catalogue:" + std::to_string(app.Settings().formatIndex) + ":" +
                            std::to_string(app.CommandLine().sourcePaths.size()));
        };
        h.saveCatalogue = [this](ConverterApp&) { steps.push_back("save catalogue"); };
        h.showMessage = [this](const std::string& title, const std::string& text) {
            steps.push_back("message");
            messageTitle = title;
            messageText = text;
        };
        h.runMainWindow = [this, window](ConverterApp& app) {
            steps.push_back("window");
            return window ? window(app) : 0;
        };
        return h;
    }
};

}  // namespace

// Seeds MediaCodec as 9 and checks that the catalogue loads first, then the window runs, then the
// catalogue is saved. A toggle changed inside the window reaches the registry only after Run
// returns.
TEST(ConverterStartup, MainWindowGetsTheParsedCommandLineAndSettingsAreWrittenAfter) {
    testsupport::IsolatedHome home;
    platform::Registry reg;
    reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "MediaCodec", 9);
    Recorder rec;
    ConverterApp app(rec.Hooks([&](ConverterApp& a) {
        // While the window runs, the global accessors must point at this app's objects; Settings
        // is compared by address, so it must be the very same object.
        EXPECT_EQ(&converter::Settings(), &a.Settings());
        EXPECT_EQ(converter::CommandLine().sourcePaths, (std::vector<std::string>{"a.mp4", "b.mkv"}));
        EXPECT_EQ(converter::CommandLine().outputFolder, "/tmp/out");
        EXPECT_EQ(converter::Tools().AppFolder(), converter::GetAppFolder());
        a.Settings().autoClose = 1;  // the window copies its toggles back
        // Nothing is written while the window runs.
        EXPECT_FALSE(platform::Registry().GetDword(RegRoot::CurrentUser, kSettingsKey, "AutoClose"));
        return 0;
    }));
    // "/o" takes the next argument as the output folder, and the remaining arguments become source
    // paths in order.
    EXPECT_EQ(app.Run({"Corvina", "/o", "/tmp/out", "a.mp4", "b.mkv"}), 0);
    EXPECT_EQ(rec.steps, (std::vector<std::string>{"catalogue:9:0", "window", "save catalogue"}));
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "AutoClose"), 1u);
    // MediaCodec still reads 9, so saving keeps the value that was loaded.
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "MediaCodec"), 9u);
}

// Every help option, even one placed between source files, replaces the window with the usage
// message, while the catalogue is still loaded and saved. Each pass gets a fresh home, so the
// default format index 1 is seen every time.
TEST(ConverterStartup, UsageBoxInsteadOfTheWindow) {
    for (const char* option : {"/?", "-h", "/h", "-?"}) {
        testsupport::IsolatedHome home;
        Recorder rec;
        ConverterApp app(rec.Hooks());
        EXPECT_EQ(app.Run({"Corvina", "a.mp4", option, "b.mp4"}), 0);
        EXPECT_EQ(rec.steps, (std::vector<std::string>{"catalogue:1:0", "message", "save catalogue"})) << option;
        EXPECT_EQ(rec.messageTitle, "Corvina");
        EXPECT_EQ(rec.messageText,
                  "Usage: Corvina <source file1> [<source file2> <source file3> ...] [/o <output folder>]");
    }
}

// The AppFolder string decides where the tools are looked for: the encoder is expected under
// AppFolder/Orvane, and so is a Presets folder that the test never creates. The prober stays a
// bare name.
TEST(ConverterStartup, ToolEnvironmentFollowsAppFolder) {
    testsupport::IsolatedHome home;
    testsupport::TempDir install;
    std::filesystem::create_directories(install.path() / "Orvane");
    testsupport::WriteFile((install.path() / "Orvane" / "Tulmek").string(), "");
    platform::Registry().SetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder",
                                   install.path().string());
    Recorder rec;
    ConverterApp app(rec.Hooks());
    // Run's result is not checked here; only the tool paths it leaves behind are.
    app.Run({"Corvina"});
    EXPECT_EQ(app.Tools().EncoderPath(), install.file("Orvane/Tulmek"));
    EXPECT_EQ(app.Tools().PresetsFolder(), install.file("Orvane/Presets"));
    EXPECT_EQ(app.Tools().ProberPath(), "Sarvit");
    EXPECT_FALSE(app.Tools().ITunesInstalled());
}

// The widgets are found by their object names, so renaming "sources", "outputFolder" or
// "scanSubfolders" breaks this test. The "/s" option shows up as "yes".
TEST(PlaceholderWindow, ShowsWhatWasParsed) {
    converter::ConverterCommandLine cl;
    cl.Parse({"Corvina", "/o", "/tmp/out", "a.mp4", "b.mkv", "/s"});
    converter::PlaceholderWindow window(cl);
    window.show();
    auto* list = window.findChild<QListWidget*>("sources");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "a.mp4");
    EXPECT_EQ(list->item(1)->text(), "b.mkv");
    EXPECT_TRUE(window.findChild<QLabel*>("outputFolder")->text().contains("/tmp/out"));
    EXPECT_TRUE(window.findChild<QLabel*>("scanSubfolders")->text().contains("yes"));
    EXPECT_EQ(window.windowTitle(), "Corvina");
}

namespace {

// Starts Corvina, ends it with a signal once it handles them, returns its exit status.
int RunCorvinaAndSignal(const std::vector<std::string>& args, int sig) {
    // Runs the built binary from the build root, with `args` after the program path.
    std::vector<std::string> argv = {testsupport::BuildRoot() + "/Corvina"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Give the window time to come up; the signal is kept until it does anyway.
    return testsupport::RunUntilSignalled(argv, sig, 300);
}

}  // namespace

// Runs the real program and signals it. An exit status of 0 shows that the signal ends it
// normally. Thumbnail.cx seeded as 30 comes back as 160, and MediaCodec is written as 1 although
// it was never seeded.
TEST(CorvinaProgram, TerminationSignalsCloseTheWindowAndWriteTheSettings) {
    for (int sig : {SIGTERM, SIGINT}) {
        testsupport::IsolatedHome home;  // the child inherits it
        platform::Registry reg;
        reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "Thumbnail.cx", 30);  // corrected on load
        EXPECT_EQ(RunCorvinaAndSignal({"/o", "/tmp/out", "a.mp4", "b.mkv"}, sig), 0) << sig;
        EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "Thumbnail.cx"), 160u);
        EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "MediaCodec"), 1u);
        // Every start refreshes the program's desktop entry and icon.
        std::ifstream entry(home.path() / "data/applications/org.vantrel.Corvina.desktop");
        const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
        const std::string exec = desktop::QuoteExecArgument(testsupport::BuildRoot() + "/Corvina");
        // The Exec line is the quoted binary path followed by %F, so the desktop passes the chosen
        // files as separate arguments.
        EXPECT_NE(text.find("Exec=" + exec + " %F\n"), std::string::npos) << text;
        EXPECT_NE(text.find("video/mp4;"), std::string::npos) << text;
        EXPECT_TRUE(std::filesystem::exists(home.path() / "data/icons/hicolor/scalable/apps/org.vantrel.Corvina.svg"));
    }
    // The usage box ends the same way.
    testsupport::IsolatedHome home;
    EXPECT_EQ(RunCorvinaAndSignal({"/?"}, SIGTERM), 0);
    // With a fresh home, AutoCheckUpdate reads 1 afterwards, which shows the settings are written
    // on the usage path too.
    EXPECT_EQ(platform::Registry().GetDword(RegRoot::CurrentUser, kSettingsKey, "AutoCheckUpdate"), 1u);
}

int main(int argc, char** argv) {
    // Test discovery runs this program without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any test builds a widget. The offscreen platform is set
    // only when the caller has not chosen one.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
