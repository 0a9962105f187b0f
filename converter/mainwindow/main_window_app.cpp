#include "converter/mainwindow/main_window_app.h"

#include "common/tools/formatters.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "common/tools/tool_message_router.h"
#include "converter/app/converter_paths.h"
#include "converter/app/placeholder_window.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/shell_extension_registrar.h"
#include "converter/worker/convert_item.h"
#include "platform/desktop.h"
#include "platform/message_window.h"

#include <QApplication>
#include <QTimer>

namespace converter {

MainWindowState WindowStateFromSettings(const ConverterSettings& s) {
    MainWindowState state;
    state.autoPlay = s.autoPlay != 0;
    state.autoOpen = s.autoOpen != 0;
    state.autoShutdown = s.autoShutdown != 0;
    state.autoClose = s.autoClose != 0;
    state.alwaysOnTop = s.alwaysOnTop != 0;
    state.saveToInputFolders = s.sameAsInput != 0;
    state.autoAddToITunes = s.autoAddToiTunes != 0;
    state.formatPosition = s.formatIndex;
    state.presetPosition = s.presetIndex;
    return state;
}

void StoreWindowState(const MainWindowState& state, ConverterSettings& s) {
    s.autoAddToiTunes = state.autoAddToITunes;
    s.sameAsInput = state.saveToInputFolders;
    s.alwaysOnTop = state.alwaysOnTop;
    s.autoClose = state.autoClose;
    s.autoShutdown = state.autoShutdown;
    s.autoPlay = state.autoPlay;
    s.autoOpen = state.autoOpen;
    s.formatIndex = state.formatPosition;
    s.presetIndex = state.presetPosition;
}

GeneralSettings GeneralFromSettings(const ConverterSettings& s) {
    return GeneralSettings{s.defaultFilter, s.checkForUpdates != 0, s.overwriteMode};
}

void StoreGeneral(const GeneralSettings& general, ConverterSettings& s) {
    s.defaultFilter = general.defaultFilter;
    s.checkForUpdates = general.checkForUpdates;
    s.overwriteMode = general.overwriteMode;
}

std::unique_ptr<ConvertItem> ProbeSource(const std::string& path, const std::string& proberPath) {
    auto item = std::make_unique<ConvertItem>();
    item->sourcePath = path;
    if (tools::ProbeMediaFile(proberPath, path, item->sourceInfo, nullptr) != 0) return nullptr;
    if (tools::IsSingleStillPicture(item->sourceInfo)) return nullptr;
    item->flags |= kItemSourceProbed;
    if (!item->sourceInfo.videoStreams.empty())
        item->kind = kKindVideo;
    else if (tools::HasOnlyAudio(item->sourceInfo))
        item->kind = kKindAudioOnly;
    return item;
}

MainWindowServices AppServices(ConverterApp& app) {
    ConverterSettings& settings = app.Settings();
    MainWindowServices s;
    s.probeSource = [prober = app.Tools().ProberPath()](const std::string& path) { return ProbeSource(path, prober); };
    s.lengthCell = [](const ConvertItem& item) { return tools::FormatMicroseconds(item.sourceInfo.duration); };
    s.sizeCell = [](const ConvertItem& item) {
        return tools::FormatGroupedNumber(item.sourceInfo.size / 1024) + " KB";
    };
    s.openFolder = [](const std::string& folder) { return platform::OpenWithDesktop(folder); };
    s.ensureFolder = [](const std::string& folder) { return EnsureFolder(folder); };
    s.defaultOutputFolder = [] { return GetDefaultOutputFolder(); };
    s.recentFolders = [&settings] { return settings.recentFolders.Entries(); };
    s.addRecentFolder = [&settings](const std::string& folder) { settings.recentFolders.Add(folder); };
    s.clearRecentFolders = [&settings] {
        while (settings.recentFolders.Size() > 0) settings.recentFolders.Remove(0);
    };
    s.overwritePolicy = [&settings] { return settings.overwriteMode; };
    s.setOverwritePolicy = [&settings](int32_t policy) { settings.overwriteMode = policy; };
    s.thumbnailSize = QSize(settings.thumbnailWidth, settings.thumbnailHeight);
    s.iTunesInstalled = app.Tools().ITunesInstalled();
    return s;
}

std::unique_ptr<MainWindow> MakeMainWindow(ConverterApp& app, ShellExtensionRegistrar& registrar) {
    ConverterSettings& settings = app.Settings();
    auto window = std::make_unique<MainWindow>(AppServices(app), WindowStateFromSettings(settings));
    window->SetDefaultFilter(settings.defaultFilter);
    window->SetFilterIndex(settings.addFilesFilterIndex);
    MainWindow* w = window.get();
    window->SetCommandHandler(kCmdAppSettings, [&settings, &registrar, w] {
        GeneralSettings general = GeneralFromSettings(settings);
        if (RunSettingsSheet(general, registrar, w)) {
            StoreGeneral(general, settings);
            w->SetDefaultFilter(settings.defaultFilter);
        }
    });
    QObject::connect(window.get(), &MainWindow::stateHandedBack, window.get(),
                     [&settings, w](const MainWindowState& state) {
                         StoreWindowState(state, settings);
                         settings.addFilesFilterIndex = w->FilterIndex();
                     });
    // Sources from the command line join once the window runs.
    const ConverterCommandLine& commandLine = app.CommandLine();
    if (!commandLine.sourcePaths.empty()) {
        std::vector<std::string> sources = commandLine.sourcePaths;
        const bool scan = commandLine.scanSubfolders != 0;
        QTimer::singleShot(0, w, [w, sources, scan] { w->AddPaths(sources, scan); });
        app.CommandLine().sourcePaths.clear();
    }
    return window;
}

int RunMainWindow(ConverterApp& app) {
    // The window is the encoder's callback window: its records reach the running
    // Encoder through the router.
    platform::MessageWindow messages;
    messages.SetHandler([](uint32_t, int64_t dwData, const void* data, uint32_t size) -> std::optional<int64_t> {
        int64_t result = 0;
        if (tools::RouteToolMessage(dwData, data, size, &result)) return result;
        return std::nullopt;
    });
    tools::AllowToolMessages();
    UnavailableShellExtension registrar;
    std::unique_ptr<MainWindow> window = MakeMainWindow(app, registrar);
    window->SetCallbackWindow(messages.Handle());
    window->exec();
    return 0;
}

ConverterApp::Hooks MainWindowHooks() {
    ConverterApp::Hooks hooks = DesktopHooks();
    hooks.runMainWindow = [](ConverterApp& app) { return RunMainWindow(app); };
    return hooks;
}

}  // namespace converter
