/*
 * Builds and runs the converter's main window from the application's settings and tools.
 * AppServices turns the settings and tool paths into the window's service callbacks: those that
 * run on adding workers capture their own copies, while those read at each Start or each file keep
 * a reference to the live settings. MakeMainWindow then wires up several parts: the format
 * chooser, the Add Folder and Settings commands, the desktop notices, the hand-back of the window
 * state to the settings, and the queued command-line sources. RunMainWindow creates the message
 * window first so its handle can become the callback window, queues a warning box for each
 * salvaged catalogue or registry notice, and runs the dialog modally. MainWindowHooks gives one
 * shared catalogue to the load, save and run hooks.
 */
#include "converter/mainwindow/main_window_app.h"

#include "common/folderpicker/collect_matching_files.h"
#include "common/folderpicker/folder_picker_dialog.h"
#include "common/tools/formatters.h"
#include "common/tools/thumbnail.h"
#include "converter/app/converter_paths.h"
#include "converter/app/placeholder_window.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/catalog_upgrade.h"
#include "converter/catalog/format_catalog.h"
#include "converter/catalog/media_format.h"
#include "converter/mainwindow/action_commands.h"
#include "converter/mainwindow/format_chooser.h"
#include "converter/mainwindow/format_commands.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/update_command.h"
#include "converter/worker/batch_rows.h"
#include "converter/worker/batch_tally.h"
#include "converter/worker/conflict_dialog.h"
#include "converter/worker/convert_item.h"
#include "converter/worker/convert_thread.h"
#include "converter/worker/item_media.h"
#include "converter/worker/parallel_batch.h"
#include "converter/worker/source_tracks.h"
#include "converter/worker/tool_message_window.h"
#include "common/desktop/app_registration.h"
#include "common/desktop/desktop_notification.h"
#include "common/desktop/launcher_progress.h"
#include "platform/desktop.h"
#include "platform/registry_repair.h"
#include "common/playlist/path_list.h"
#include "shellext/shell_extension_registrar.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace converter {

namespace {

// A batch of the conversion worker.
class ConvertThreadWorker final : public BatchWorker {
public:
    ConvertThreadWorker(ConvertHost& host, WorkerTools tools) : thread_(host, std::move(tools)) {}
    // Both adapters forward StartBatch and Stop unchanged. makeWorker picks this one when at most
    // one conversion should run at a time.
    bool StartBatch() override { return thread_.StartBatch(); }
    void Stop() override { thread_.Stop(); }

private:
    CConvertThread thread_;
};

// A batch of several conversion workers side by side.
class ParallelWorker final : public BatchWorker {
public:
    // Chosen by makeWorker when SimultaneousConversions yields more than one worker, which is
    // passed on as the count.
    ParallelWorker(ConvertHost& host, WorkerTools tools, int workers) : batch_(host, std::move(tools), workers) {}
    bool StartBatch() override { return batch_.StartBatch(); }
    void Stop() override { batch_.Stop(); }

private:
    ParallelBatch batch_;
};

}  // namespace

MainWindowState WindowStateFromSettings(const ConverterSettings& s) {
    // Each nonzero setting becomes true, and sameAsInput maps to saveToInputFolders. The output
    // folder is not read from the settings: MakeMainWindow takes it from the command line.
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
    // The reverse of WindowStateFromSettings, except that the output folder is not stored back.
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

std::string CommandLineOutputFolder(const ConverterCommandLine& commandLine) {
    // With no folder given, the result is empty. For a relative folder typed in /home/u,
    // "out/../mp4" becomes /home/u/out/../mp4 and cleanPath reduces it to /home/u/mp4.
    if (commandLine.outputFolder.empty()) return {};
    // A relative folder means the one the user typed it in, not wherever the
    // program happens to run later.
    return QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(commandLine.outputFolder)))
        .toStdString();
}

GeneralSettings GeneralFromSettings(const ConverterSettings& s) {
    // Copies the Settings sheet's fields out of the stored settings, turning the integer switches
    // into bool. StoreGeneral writes them back only when the sheet is accepted.
    return GeneralSettings{s.defaultFilter,         s.checkForUpdates != 0, s.overwriteMode,
                           s.simultaneousConversions, s.keepMetadata != 0,    s.keepAllTracks != 0,
                           s.removePrivateTags != 0};
}

void StoreGeneral(const GeneralSettings& general, ConverterSettings& s) {
    s.defaultFilter = general.defaultFilter;
    s.checkForUpdates = general.checkForUpdates;
    s.overwriteMode = general.overwriteMode;
    s.simultaneousConversions = general.simultaneousConversions;
    s.keepMetadata = general.keepMetadata;
    s.keepAllTracks = general.keepAllTracks;
    s.removePrivateTags = general.removePrivateTags;
}


std::string AddFolderFilterChoices(const ConverterSettings& settings) {
    // Joins the recent filters with "|" in their stored order, so *.mp4 followed by *.flv gives
    // "*.mp4|*.flv". With no recent filter it falls back to the default filter, and when that is
    // empty too, to the built-in list.
    std::string choices;
    for (const std::string& filter : settings.recentFilters.Entries()) {
        if (!choices.empty()) choices += "|";
        choices += filter;
    }
    if (choices.empty()) choices = settings.defaultFilter;
    if (choices.empty()) choices = "*.*|*.flv|*.mp4|*.webm";
    return choices;
}

MainWindowServices AppServices(ConverterApp& app) {
    ConverterSettings& settings = app.Settings();
    const ToolEnvironment& tools = app.Tools();
    MainWindowServices s;
    // Runs on the adding workers: everything it uses is its own copy.
    s.probeSource = [thumbnail = tools::ThumbnailSettings{settings.thumbnailTime, settings.thumbnailWidth,
                                                          settings.thumbnailHeight},
                     prober = tools.ProberPath(),
                     grab = tools::MakeEncoderGrabber(tools.EncoderPath(), tools.PresetsFolder())](
                        const std::string& path, int32_t* cancel) {
        // The loader's cancel pointer is passed straight through; AddFile passes null.
        return PrepareSourceItem(path, prober, thumbnail, grab, cancel);
    };
    s.lengthCell = [](const ConvertItem& item) { return tools::FormatMicroseconds(item.sourceInfo.duration); };
    s.sizeCell = [](const ConvertItem& item) {
        return tools::FormatKilobytes(item.sourceInfo.size);
    };
    // The setting is read at each Start: a change on the Settings sheet counts from the next batch.
    s.makeWorker = [workerTools = WorkerTools{tools.EncoderPath(), tools.PresetsFolder(), tools.ProberPath()},
                    &settings](ConvertHost& host) -> std::unique_ptr<BatchWorker> {
        // The worker count takes into account whether the chosen preset's encoder uses every core,
        // and it is worked out afresh for each batch. A result of one or fewer gives a single
        // conversion thread.
        const std::shared_ptr<catalog::FormatPreset> preset = host.SelectedPreset();
        const int workers = SimultaneousConversions(settings.simultaneousConversions, UsableCores(),
                                                    preset && catalog::EncoderUsesEveryCore(*preset));
        if (workers <= 1) return std::make_unique<ConvertThreadWorker>(host, workerTools);
        return std::make_unique<ParallelWorker>(host, workerTools, workers);
    };
    s.readPlaylist = [](const std::string& path, std::vector<std::string>& entries) {
        // Always returns true, so the entries are whatever ReadPathList returns for the file.
        entries = playlist::ReadPathList(path);
        return true;
    };
    s.collectFiles = [](const std::string& folder, const std::string& filter, bool scanSubfolders,
                        const std::function<void(const std::string&)>& add) {
        folderpicker::CollectMatchingFiles(folder, filter, scanSubfolders, [&add](const std::string& path) {
            // Each matching path the walker reports is handed to the adding worker's callback, in
            // the walker's order.
            add(path);
            return 1;
        });
    };
    s.openFolder = [](const std::string& folder) { return platform::OpenWithDesktop(folder); };
    s.ensureFolder = [](const std::string& folder) { return EnsureFolder(folder); };
    s.defaultOutputFolder = [] { return GetDefaultOutputFolder(); };
    s.recentFolders = [&settings] { return settings.recentFolders.Entries(); };
    s.addRecentFolder = [&settings](const std::string& folder) { settings.recentFolders.Add(folder); };
    // Removes entry 0 repeatedly until the list is empty.
    s.clearRecentFolders = [&settings] {
        while (settings.recentFolders.Size() > 0) settings.recentFolders.Remove(0);
    };
    // Read at the start of each file, as the format and the output folder are.
    s.leaveOutFlags = [&settings] {
        return LeaveOutFlags(settings.keepMetadata != 0, settings.keepAllTracks != 0, settings.removePrivateTags != 0);
    };
    s.overwritePolicy = [&settings] { return settings.overwriteMode; };
    s.setOverwritePolicy = [&settings](int32_t policy) { settings.overwriteMode = policy; };
    s.askOverwrite = [](QWidget* parent, const std::string& existing, std::string& name, bool overwriteAllowed) {
        return ConflictDialog::Ask(parent, existing, name, overwriteAllowed);
    };
    s.currentRow = &CurrentConvertRow();
    s.thumbnailSize = QSize(settings.thumbnailWidth, settings.thumbnailHeight);
    s.iTunesInstalled = tools.ITunesInstalled();
    return s;
}

void AttachBatchReports(MainWindow& window) {
    // Batch reports take two routes. The end of a batch goes to a desktop notification; activating
    // it restores a minimised window and brings it forward. Progress goes to the launcher entry.
    const desktop::AppIdentity identity = desktop::CorvinaIdentity();
    const QString desktopId = QString::fromStdString(identity.desktopId);
    // The notification's name is the desktop id without its ".desktop" suffix. sizeof counts the
    // terminating zero, so sizeof ".desktop" - 1 is the 8 characters chopped, and "app.desktop"
    // becomes "app".
    auto* notice = new desktop::DesktopNotification(QString::fromUtf8(kAppName), QString::fromStdString(identity.iconName),
                                                    desktopId.chopped(int(sizeof ".desktop") - 1), &window);
    MainWindow* w = &window;
    QObject::connect(notice, &desktop::DesktopNotification::activated, w, [w] {
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
    });
    // Shared with the progress lambda so the launcher entry lives as long as the reports do. A
    // negative fraction clears it.
    auto launcher = std::make_shared<desktop::LauncherProgress>(desktopId);
    MainWindow::BatchReports reports;
    reports.progress = [launcher](double fraction) {
        if (fraction < 0)
            launcher->Clear();
        else
            launcher->Show(fraction);
    };
    reports.ended = [notice](int succeeded, int failed) {
        // NoticeForBatch turns the two counts into the notification's title and body.
        const BatchNotice text = NoticeForBatch(succeeded, failed);
        notice->Show(QString::fromStdString(text.summary), QString::fromStdString(text.body));
    };
    window.SetBatchReports(std::move(reports));
}

std::unique_ptr<MainWindow> MakeMainWindow(ConverterApp& app, catalog::FormatCatalog& catalog,
                                           ShellExtensionRegistrar& registrar) {
    ConverterSettings& settings = app.Settings();
    MainWindowState state = WindowStateFromSettings(settings);
    // The output folder comes only from the command line and is empty when none was given there.
    state.outputFolder = CommandLineOutputFolder(app.CommandLine());
    auto window = std::make_unique<MainWindow>(AppServices(app), state);
    MainWindow* w = window.get();
    w->SetDefaultFilter(settings.defaultFilter);
    w->SetFilterIndex(settings.addFilesFilterIndex);

    // The format list and the preset list, with the stored positions.
    auto* chooser = new FormatChooser(catalog, *w->FormatList(), *w->PresetList(), w);
    QObject::connect(chooser, &FormatChooser::formatChanged, w, &MainWindow::UpdateCommandStates);
    w->SetFormatSource([chooser] { return chooser->HasFormat(); }, [chooser] { return chooser->CurrentPreset(); });
    // The stored format position is first mapped through ListPositionAfterUpgrade for this
    // catalogue; the preset position is used as stored.
    chooser->Init(catalog::ListPositionAfterUpgrade(catalog, state.formatPosition), state.presetPosition);
    BindFormatCommands(*w, *chooser, catalog);

    w->SetCommandHandler(kCmdAddFolder, [&settings, w] {
        folderpicker::FolderPickerDialog picker(w);
        picker.SetCaption("Add Folder");
        picker.SetPrompt("Select a folder to convert");
        picker.SetInitialFolder(settings.lastFolder);
        picker.SetFilterChoicesText(AddFolderFilterChoices(settings));
        picker.SetScanSubfolders(settings.scanSubfolders != 0);
        if (picker.Run() != folderpicker::kIdOk) return;
        const std::string folder = picker.Folder();
        const std::string filter = picker.FilterText();
        const bool scan = picker.ScanSubfolders();
        // The settings change only after a folder is picked. The last folder and the subfolder
        // choice are always stored, but the filter joins the recent ones only when it is not
        // empty.
        w->AddFolder(folder, filter, scan);
        settings.lastFolder = folder;
        settings.scanSubfolders = scan;
        if (!filter.empty()) settings.recentFilters.Add(filter);
    });
    w->SetCommandHandler(kCmdAppSettings, [&settings, &registrar, w] {
        GeneralSettings general = GeneralFromSettings(settings);
        // Changes are stored only when the sheet is accepted. The default filter is passed on
        // again because AddPaths tags every dropped or passed path with it.
        if (RunSettingsSheet(general, registrar, w)) {
            StoreGeneral(general, settings);
            w->SetDefaultFilter(settings.defaultFilter);
        }
    });
    InstallActionCommands(*w, DesktopActionServices());
    AttachBatchReports(*w);
    // When the window closes, its state and the Add Files filter index go back into the live
    // settings.
    QObject::connect(w, &MainWindow::stateHandedBack, w, [&settings, w](const MainWindowState& handed) {
        StoreWindowState(handed, settings);
        settings.addFilesFilterIndex = w->FilterIndex();
    });
    w->UpdateCommandStates();

    // Sources from the command line join once the window runs; the list empties.
    ConverterCommandLine& commandLine = app.CommandLine();
    if (!commandLine.sourcePaths.empty()) {
        // The paths are moved out and the list is cleared, so they are queued only once. The
        // zero-delay timer runs AddPaths once exec has started the event loop, with the window as
        // its context object.
        std::vector<std::string> sources = std::move(commandLine.sourcePaths);
        commandLine.sourcePaths.clear();
        const bool scan = commandLine.scanSubfolders != 0;
        QTimer::singleShot(0, w, [w, sources, scan] { w->AddPaths(sources, scan); });
    }
    return window;
}

int RunMainWindow(ConverterApp& app, catalog::FormatCatalog& catalog) {
    // The window is the encoder's callback window: its records reach the running
    // Encoder through the router.
    std::unique_ptr<platform::MessageWindow> messages = MakeToolMessageWindow();
    shellext::ShellExtensionRegistrar registrar(shellext::kCorvinaShell, GetAppFolder());
    // The window is declared after messages and registrar, so it is destroyed before them. The
    // Settings handler's reference to the registrar relies on this order.
    std::unique_ptr<MainWindow> window = MakeMainWindow(app, catalog, registrar);
    AttachUpdateCheck(*window, app.Settings());
    // Set after MakeMainWindow has built the services, so the window's copy carries the handle
    // from here on.
    window->SetCallbackWindow(messages->Handle());
    // A damaged formats or settings file: the user hears what was salvaged before
    // anything is written over it.
    std::vector<std::string> notices = platform::TakeRegistryNotices();
    if (!catalog.userNotice.empty()) {
        // A catalogue notice is also written to standard error and joins the registry notices.
        // Each notice gets its own window-modal box, queued so it opens once exec runs and deleted
        // when it closes.
        std::fprintf(stderr, "Corvina: %s\n", catalog.userNotice.c_str());
        notices.push_back(catalog.userNotice);
    }
    for (const std::string& notice : notices) {
        QTimer::singleShot(0, window.get(), [w = window.get(), text = QString::fromStdString(notice)] {
            auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kAppName), text, QMessageBox::Ok, w);
            box->setObjectName(QStringLiteral("catalogueNotice"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
    }
    // exec's result is ignored, and RunMainWindow always returns 0.
    window->exec();
    return 0;
}

ConverterApp::Hooks MainWindowHooks() {
    ConverterApp::Hooks hooks = DesktopHooks();
    // One catalogue object is shared by the three hooks: it is loaded from the data folder, shown
    // in the main window, and saved back.
    auto catalog = std::make_shared<catalog::FormatCatalog>();
    hooks.loadCatalogue = [catalog](ConverterApp&) { catalog::LoadCatalogFromDataFolder(*catalog, GetDataFolder()); };
    hooks.saveCatalogue = [catalog](ConverterApp&) { catalog::SaveCatalog(*catalog); };
    hooks.runMainWindow = [catalog](ConverterApp& app) { return RunMainWindow(app, *catalog); };
    return hooks;
}

}  // namespace converter
