/*
 * Runs the converter's start-up and shutdown around the main window, and keeps one process-wide
 * instance behind a global pointer. The constructor asserts that no other instance exists and
 * registers itself, and the destructor clears the pointer. Run loads the settings before the
 * catalogue hook and the command line. Once the window or the usage box is done, it writes the
 * catalogue before the settings.
 */
#include "converter_app.h"

#include "common/tools/served_tools.h"
#include "converter/app/converter_paths.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>

#include <cassert>
#include <memory>

namespace converter {

namespace {

ConverterApp* g_app = nullptr;

}  // namespace

ConverterApp::ConverterApp(Hooks hooks) : hooks_(std::move(hooks)), profile_(kRegistryRoot) {
    assert(!g_app);
    g_app = this;
}

ConverterApp::~ConverterApp() { g_app = nullptr; }

ConverterApp* ConverterApp::Instance() { return g_app; }

int ConverterApp::Run(const std::vector<std::string>& args) {
    profile_ = platform::RegistryProfile(kRegistryRoot);
    tools_.Init(GetAppFolder());
    // Adding files probes and thumbnails each one: served tools save a process start per file.
    tools::EnableServedTools();
    settings_.Load(profile_);
    settingsLoaded_ = true;
    if (hooks_.loadCatalogue)
        hooks_.loadCatalogue(*this);
    commandLine_.Parse(args);

    std::unique_ptr<platform::TerminationWatcher> watcher;
    // The watcher needs a running Qt application and a close hook. It lives only while the window
    // or the usage box runs and is reset before anything is saved.
    if (QCoreApplication::instance() && hooks_.requestClose)
        watcher = std::make_unique<platform::TerminationWatcher>([this](int) { hooks_.requestClose(); });

    int exitCode = 0;
    if (commandLine_.usageRequested) {
        if (hooks_.showMessage)
            hooks_.showMessage(kAppName, kUsageText);
    } else if (hooks_.runMainWindow) {
        exitCode = hooks_.runMainWindow(*this);
    }
    watcher.reset();

    if (hooks_.saveCatalogue)
        hooks_.saveCatalogue(*this);
    if (settingsLoaded_)
        settings_.Save(profile_);
    return exitCode;
}

// Each of these dereferences Instance(), so it may be called only while a ConverterApp exists.
ConverterSettings& Settings() { return ConverterApp::Instance()->Settings(); }
const ToolEnvironment& Tools() { return ConverterApp::Instance()->Tools(); }
const ConverterCommandLine& CommandLine() { return ConverterApp::Instance()->CommandLine(); }

}  // namespace converter
