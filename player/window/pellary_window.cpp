/*
 * Builds the player's main window from its parts, wires them together and supplies the start-up
 * hooks that run it. Parts holds the model marks, the display and playlist views, the frame, the
 * FrameHost through which playback moves between panes, the controller and the command targets.
 * Members are built in declaration order, so each may take references to those above it. The
 * PellaryWindow constructor connects hooks and signals among views, frame and controller, and
 * StoreSettings copies live settings back. WindowHooks claims the single-window bus name,
 * registers the program on the desktop and runs the event loop.
 */
#include "player/window/pellary_window.h"

#include "common/desktop/app_registration.h"
#include "common/desktop/desktop_entry.h"
#include "common/desktop/mime_defaults.h"
#include "common/desktop/power_off.h"
#include "common/desktop/screen_saver.h"
#include "common/update/dialog_prompts.h"
#include "common/update/update_checker.h"
#include "player/app/display_platform.h"
#include "player/app/player_command_line.h"
#include "player/app/player_paths.h"
#include "player/frame/control_bar.h"
#include "player/frame/main_frame.h"
#include "player/frame/pane_host.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_host.h"
#include "player/playback/playback_window.h"
#include "common/playlist/playlist_text.h"
#include "player/settings/settings_sheet.h"
#include "player/views/entry_properties_dialog.h"
#include "player/views/media_file_dialogs.h"
#include "player/views/model_playlist.h"
#include "player/views/play_view.h"
#include "player/views/playlist_file_commands.h"
#include "player/views/playlist_view.h"
#include "player/views/url_dialogs.h"
#include "player/window/window_bus.h"
#include "player/window/track_wiring.h"
#include "platform/paths.h"
#include "shellext/shell_extension_registrar.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>

#include <cstdio>

namespace player {
namespace {

// How long "Cannot play ..." stays in the menu bar.
constexpr int kFailureMessageMs = 6000;
// How long the menu bar shows that files will play without their picture.
constexpr int kNoVideoMessageMs = 20000;

// What the playback asks of the windows around it. The playback window lives
// in the display view and moves over the playing cell of the playlist view
// while an entry plays there.
class FrameHost : public playback::PlaybackHost {
public:
    FrameHost(CMainFrame& frame, CPlayView& display, CPlaylistView& playlist, PlayerSettings& settings)
        : frame_(frame), display_(display), playlist_(playlist), settings_(settings) {}
    void SetTitle(const std::string& title) override { frame_.setWindowTitle(QString::fromStdString(title)); }
    // The display view counts as active only when the frame's pane host reports it as the active
    // pane.
    bool IsDisplayViewActive() const override { return frame_.Host()->ActivePane() == kDisplayPane; }
    void ShowDisplayView() override { frame_.Host()->ActivatePane(kDisplayPane); }
    void ShowPlaylistView() override { frame_.Host()->ActivatePane(kPlaylistPane); }
    // This only takes the playback out of the playlist cell. Showing the display pane is left to
    // ShowDisplayView, which is why movePlaybackToDisplay calls both.
    void PlaceInDisplayView() override { playlist_.ReleasePlayback(); }
    // The playlist is handed the display view's playback window and the cell index to lay it over.
    void PlaceOverCell(int index) override { playlist_.HostPlayback(display_.Window(), index); }
    bool IsPlacedOverCell() const override { return playlist_.HostsPlayback(); }
    // Queued, so the frame closes after the playback's current call has returned rather than
    // inside it.
    void CloseMainFrame() override { QMetaObject::invokeMethod(&frame_, &QWidget::close, Qt::QueuedConnection); }
    void OpenFiles() override { playlist_.Execute(kCmdOpenFiles); }
    void AddRecentFile(const std::string& path) override { settings_.recentFiles.Add(path); }
    std::string ChooseSubtitleFile(const std::string& mediaPath) override {
        return player::ChooseSubtitleFile(&frame_, mediaPath);
    }

private:
    CMainFrame& frame_;
    CPlayView& display_;
    CPlaylistView& playlist_;
    PlayerSettings& settings_;
};

// The playlist view's dialogs: the player's own, on the example address of the settings.
PlaylistViewDialogs PlayerDialogs(const PlayerSettings& settings) {
    PlaylistViewDialogs dialogs;
    dialogs.chooseFiles = ChooseMediaFiles;
    dialogs.chooseFolder = ChooseMediaFolder;
    dialogs.openUrl = [&settings](QWidget* parent) {
        return RunOpenUrlDialog(parent, QString::fromStdString(settings.exampleUrl));
    };
    dialogs.addUrls = [&settings](QWidget* parent) {
        return RunAddUrlsDialog(parent, QString::fromStdString(settings.exampleUrl));
    };
    dialogs.properties = RunEntryPropertiesDialog;
    return dialogs;
}

// The application's commands: the settings sheet, and the playlist files and
// recent lists through `files`.
class AppCommands : public CommandTarget {
public:
    AppCommands(PlayerApp& app, QWidget* parent, CommandTarget& files)
        : app_(app), parent_(parent), files_(files), registrar_(shellext::kPellaryShell, GetAppFolder()) {}
    // The settings command is handled here, and every other id exactly as the files target
    // decides.
    bool Handles(int id) const override { return id == kCmdSettings || files_.Handles(id); }
    CommandState State(int id) const override { return id == kCmdSettings ? CommandState{} : files_.State(id); }
    void Execute(int id) override {
        if (id != kCmdSettings) {
            files_.Execute(id);
            return;
        }
        PlayerSettings& settings = app_.Settings();
        // Built anew on each opening from the profile, the running program's path and the
        // environment's XDG directories.
        AssociationContext context{app_.Profile(), platform::RunningProgramPath(), desktop::XdgDirs::FromEnvironment(),
                                   desktop::kPellaryDesktopId};
        // The registrar's count of registrations counts as on when it is positive.
        const ExtensionSwitch extension{[this] { return registrar_.IsExtensionRegistered() > 0; },
                                        [this](bool on) { registrar_.SetExtensionRegistered(on); }};
        // Each recent list is emptied by removing its first entry until its size is 0; the
        // positions go through the hook the window sets.
        const RecentListClearers clearers{
            [&settings] { while (settings.recentFiles.Size() > 0) settings.recentFiles.Remove(0); },
            [&settings] { while (settings.recentPlaylists.Size() > 0) settings.recentPlaylists.Remove(0); },
            clearPositions};
        // settingsApplied runs only when the sheet returns true and the hook has been set.
        if (RunSettingsSheet(settings, context, extension, clearers, parent_) && settingsApplied)
            settingsApplied();
    }

    // The playback's part of the sheet: emptying the resume positions, and the changed settings.
    std::function<void()> clearPositions;
    // Both are set by the window's constructor after Parts is built, because the TrackWiring they
    // call is created later.
    std::function<void()> settingsApplied;

private:
    PlayerApp& app_;
    QWidget* parent_;
    CommandTarget& files_;
    shellext::ShellExtensionRegistrar registrar_;
};

// The controller's starting settings. StoreSettings later copies Repeat, AutoClose, AutoShutdown,
// Zoom, Volume and Mute back from the controller.
playback::PlaybackSettings PlaybackFromSettings(const PlayerSettings& s) {
    playback::PlaybackSettings p;
    p.Repeat = s.repeat;
    p.AutoClose = s.autoClose;
    p.AutoShutdown = s.autoShutdown;
    p.DisableScreenSaver = s.disableScreenSaver;
    p.Zoom = s.zoom;
    p.Volume = s.volume;
    p.Mute = s.mute;
    return p;
}

// The stored layout and window options, plus the fixed name and contact strings for the frame.
FrameSettings FrameFromSettings(const PlayerSettings& s) {
    FrameSettings f;
    f.layout = s.layout;
    f.alwaysOnTop = s.alwaysOnTop;
    f.transparent = s.transparent;
    f.showControlBarsInFullScreen = s.showControlBarsInFullScreen;
    f.thumbnailWidth = s.thumbnailWidth;
    f.appName = QString::fromUtf8(kAppName);
    f.webSite = QStringLiteral("https://www.vantrel.example/pellary");
    f.supportMail = QStringLiteral("support@vantrel.example");
    return f;
}

// Where the tool cannot draw into our window (a Wayland platform), files play
// without their picture, and the window and standard error say why.
void SayWhenNoVideo(CMainFrame& frame, playback::PlaybackWindow& video) {
    // The Qt platform name alone decides; on a platform that can show video, nothing changes.
    const std::string platform = QGuiApplication::platformName().toStdString();
    if (CanShowVideo(platform))
        return;
    // This runs from the window's constructor, so the engine gets DisplayWindow 0 before any
    // playback starts.
    video.Engine().DisplayWindow = 0;
    const std::string text = NoVideoText(platform, qEnvironmentVariable("DISPLAY").toStdString());
    video.SetStandingNotice(QString::fromStdString(text));
    // The playlist shows first: its menu bar says it too, for a while.
    frame.ShowStatusMessage(QString::fromStdString(text), kNoVideoMessageMs);
    std::fprintf(stderr, "Pellary: %s\n", text.c_str());
}

}  // namespace

// Member order is construction order. View and playlist are created with new and handed to the
// frame, and host refers to the frame and both views. The controller takes raw pointers to power
// and screenSaver, which are declared before it and so destroyed after it. Files comes before
// commands, which wraps it.
struct PellaryWindow::Parts {
    explicit Parts(PlayerApp& app)
        : app(app),
          marks(app.Model()),
          view(new CPlayView),
          playlist(new CPlaylistView(app.Document(), app.Threads(), app.Thumbnails(), marks, app.Settings())),
          frame(FrameFromSettings(app.Settings()), view, playlist),
          host(frame, *view, *playlist, app.Settings()),
          power(desktop::CreateSystemPowerOff()),
          screenSaver(desktop::CreateSessionScreenSaver()),
          controller(*view->Window(), marks, host, PlaybackFromSettings(app.Settings()), power.get(),
                     screenSaver.get()),
          files(app.Document(), app.Settings(), FileHooks(frame, *playlist)),
          commands(app, &frame, files) {}

    static PlaylistFileHooks FileHooks(QWidget& parent, CPlaylistView& playlist) {
        PlaylistFileHooks hooks = InteractivePlaylistFileHooks(&parent);
        // A recent file is opened as the document: it replaces the playlist and plays.
        hooks.openDocument = [&playlist](const std::string& path) {
            // A local path that no longer exists returns false without touching the playlist; an
            // address is passed on unchecked.
            if (!playlist::IsUrl(path) && !QFileInfo::exists(QString::fromStdString(path)))
                return false;
            playlist.OpenPaths({QString::fromStdString(path)});
            return true;
        };
        return hooks;
    }

    PlayerApp& app;
    ModelPlaylist marks;
    CPlayView* view;      // owned by the frame
    CPlaylistView* playlist;  // owned by the frame
    CMainFrame frame;
    FrameHost host;
    std::unique_ptr<desktop::PowerOff> power;
    std::unique_ptr<desktop::ScreenSaver> screenSaver;
    playback::PlaybackController controller;
    PlaylistFileCommands files;
    AppCommands commands;
    TrackWiring* tracks = nullptr;  // owned by the frame
};

PellaryWindow::PellaryWindow(PlayerApp& app) : parts_(std::make_unique<Parts>(app)) {
    Parts& p = *parts_;
    CMainFrame* frame = &p.frame;
    playback::PlaybackController* controller = &p.controller;
    // The tool path is set before SayWhenNoVideo runs and before any playback can start.
    p.view->Window()->Engine().ToolPath = app.Tools().playerToolPath;
    SayWhenNoVideo(*frame, *p.view->Window());
    p.view->SetController(controller);
    // Shows the frame's context menu of that name at the given point. Command states are refreshed
    // first so enabled items are current, and the action whose commandId property equals
    // defaultCommand becomes the default. exec blocks until the menu closes, and an unknown name
    // shows nothing.
    const auto popup = [frame](const QString& name, const QPoint& at, int defaultCommand) {
        if (QMenu* menu = frame->ContextPopup(name)) {
            frame->UpdateCommandStates();
            for (QAction* action : menu->actions())
                if (action->property("commandId").toInt() == defaultCommand) menu->setDefaultAction(action);
            menu->exec(at);
        }
    };
    // One predicate, shared by the display and playlist hooks, that is true in the
    // one-pane-at-a-time layout.
    const auto onePane = [frame] { return frame->Host()->LayoutMode() == kLayoutOneAtATime; };
    p.view->SetFrameHooks([frame](int id) { frame->ExecuteCommand(id); }, onePane, popup);

    CPlaylistView* playlist = p.playlist;
    FrameHost* host = &p.host;
    PlaylistViewHooks hooks;
    hooks.execute = [frame](int id) { frame->ExecuteCommand(id); };
    hooks.onePaneLayout = onePane;
    hooks.isActive = [frame] { return frame->Host()->ActivePane() == kPlaylistPane; };
    hooks.popup = popup;
    hooks.setStatusText = [frame](const QString& text) { frame->SetStatusText(text); };
    hooks.showDisplayView = [host] { host->ShowDisplayView(); };
    // Release comes first, then show: the release puts the playback back in the display view
    // before that view is activated.
    hooks.movePlaybackToDisplay = [host] {
        host->PlaceInDisplayView();
        host->ShowDisplayView();
    };
    playlist->SetHooks(std::move(hooks));
    PlaylistViewPlayback playback;
    playback.playEntry = [controller](int index, int where) { return controller->PlayEntry(index, where); };
    playback.stop = [controller](int reason) { controller->Stop(reason); };
    playback.togglePause = [controller] { controller->TogglePause(); };
    playback.state = [controller] { return controller->State(); };
    // An idle controller reports -1, so the playlist never treats a leftover index as playing.
    playback.currentIndex = [controller] {
        return controller->State() == playback::kStateIdle ? -1 : controller->CurrentIndex();
    };
    playlist->SetPlayback(std::move(playback));
    playlist->SetDialogs(PlayerDialogs(app.Settings()));
    AttachRecentMenus(p.frame, app.Settings());
    // Created once the frame, controller and playback window exist; the frame owns it, so Parts
    // keeps only the pointer.
    p.tracks = new TrackWiring(p.frame, p.controller, *p.view->Window(), app.Settings(), app.DataFolder());
    p.commands.clearPositions = [tracks = p.tracks] { tracks->ClearPositions(); };
    p.commands.settingsApplied = [tracks = p.tracks] { tracks->ApplySettings(); };
    frame->SetTargets(p.view, p.playlist, &p.commands);

    ControlBar* bar = frame->Bar();
    QObject::connect(controller, &playback::PlaybackController::stateChanged, frame, &CMainFrame::SetPlaybackState);
    QObject::connect(controller, &playback::PlaybackController::durationChanged, bar, &ControlBar::SetDuration);
    QObject::connect(controller, &playback::PlaybackController::positionChanged, bar, &ControlBar::SetPosition);
    QObject::connect(controller, &playback::PlaybackController::volumeChanged, bar, &ControlBar::SetVolume);
    // The bar seeks in milliseconds and the controller takes them times 1000, so 2500 ms arrives
    // as 2500000.
    QObject::connect(bar, &ControlBar::seekRequested, controller,
                     [controller](int64_t ms) { controller->Seek(ms * 1000, false); });
    QObject::connect(bar, &ControlBar::volumeRequested, controller,
                     [controller](int volume) { controller->SetVolume(volume); });
    // The bar starts from the stored volume and mute rather than waiting for a volumeChanged.
    bar->SetVolume(app.Settings().volume, app.Settings().mute);
    // On every state change, the playlist places the playback window again.
    QObject::connect(controller, &playback::PlaybackController::stateChanged, playlist, &CPlaylistView::PlacePlayback);
    // Stop's enabling follows a run of entries that never start, which no state change shows.
    QObject::connect(controller, &playback::PlaybackController::busyChanged, frame, &CMainFrame::UpdateCommandStates);
    QObject::connect(controller, &playback::PlaybackController::entryFailed, frame,
                     [frame, messages = &p.tracks->Messages()](int, const QString& path, const QString& message) {
                         const std::string text = playback::CannotPlayText(path.toStdString(), message.toStdString());
                         frame->ShowStatusMessage(QString::fromStdString(text), kFailureMessageMs);
                         // The menu bar is hidden while the display view is shown alone.
                         messages->Show(QString::fromStdString(text), kFailureMessageMs);
                         std::fprintf(stderr, "Pellary: %s\n", text.c_str());
                     });
    // The playback follows the pane: over its cell while the playlist is shown
    // one pane at a time, else in the display view.
    QObject::connect(frame, &CMainFrame::paneActivated, controller, [host, controller](int layout, bool playlistShown) {
        // For example, in the one-pane layout with the playlist shown, the controller busy on
        // entry 3 and the playback in the display view, the playback moves over cell 3. In any
        // other layout or pane, it returns to the display view if it was over a cell.
        const int index = controller->CurrentIndex();
        if (layout == kLayoutOneAtATime && playlistShown) {
            if (controller->Busy() && index >= 0 && !host->IsPlacedOverCell())
                host->PlaceOverCell(index);
        } else if (host->IsPlacedOverCell()) {
            host->PlaceInDisplayView();
        }
    });
    playlist::PlaylistModel* model = &app.Model();
    // Every change of rows or data, and any reset, refreshes the window title, so the title
    // follows the current entry whatever moved.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, controller, &playback::PlaybackController::RefreshTitle);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, controller, &playback::PlaybackController::RefreshTitle);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, controller, &playback::PlaybackController::RefreshTitle);
    QObject::connect(model, &QAbstractItemModel::dataChanged, controller, &playback::PlaybackController::RefreshTitle);
    QObject::connect(model, &QAbstractItemModel::modelReset, controller, &playback::PlaybackController::RefreshTitle);
    // Files dropped anywhere on the frame go to the playlist with their keyboard modifiers, and
    // with false as DropPaths' second argument.
    QObject::connect(frame, &CMainFrame::filesDropped, playlist,
                     [playlist](const QStringList& paths, Qt::KeyboardModifiers modifiers) {
                         playlist->DropPaths(paths, false, modifiers);
                     });
}

// Playback is stopped, with the program as the reason, before the members of Parts, the frame and
// views among them, are destroyed.
PellaryWindow::~PellaryWindow() {
    parts_->controller.Stop(playback::kStoppedByProgram);
}

CMainFrame& PellaryWindow::Frame() { return parts_->frame; }
CPlayView& PellaryWindow::View() { return *parts_->view; }
CPlaylistView& PellaryWindow::Playlist() { return *parts_->playlist; }
playback::PlaybackController& PellaryWindow::Controller() { return parts_->controller; }

// Writes back the playback values the user can change. The layout is taken from the pane host's
// current mode rather than the frame settings' copy.
void PellaryWindow::StoreSettings() {
    PlayerSettings& s = parts_->app.Settings();
    const playback::PlaybackSettings p = parts_->controller.Settings();
    s.repeat = p.Repeat;
    s.autoClose = p.AutoClose;
    s.autoShutdown = p.AutoShutdown;
    s.zoom = p.Zoom;
    s.volume = p.Volume;
    s.mute = p.Mute;
    const FrameSettings& f = parts_->frame.Settings();
    s.layout = parts_->frame.Host()->LayoutMode();
    s.alwaysOnTop = f.alwaysOnTop;
    s.transparent = f.transparent;
}

// Creates the update checker for the window. Its auto-check state and interval are read from the
// settings on each call, so the settings must outlive the checker.
update::UpdateChecker* AttachPellaryUpdateCheck(QWidget& window, PlayerSettings& settings) {
    update::UpdateProduct product;
    product.name = kAppName;
    product.version = "3.0.0";
    product.registryRoot = kRegistryRoot;
    product.updateUrl = "https://www.vantrel.example/pellary/update.xml";
    product.productUrl = "https://www.vantrel.example/pellary/whatsnew";
    product.checkMessage = kMsgUpdateCheck;
    product.autoCheck = [&settings] { return settings.autoCheckUpdate != 0; };
    product.setAutoCheck = [&settings](bool on) { settings.autoCheckUpdate = on; };
    product.interval = [&settings] { return settings.autoCheckUpdateEvery; };
    return update::AttachUpdateChecker(window, std::move(product));
}

// Registers the program with the desktop on each start and returns whether the registration was
// written; runMainWindow ignores the result.
bool RegisterPellaryOnDesktop(const PlayerSettings& settings) {
    const desktop::XdgDirs dirs = desktop::XdgDirs::FromEnvironment();
    // An installation brings the type with its entry; only a build tree defines it per user.
    const bool installed =
        !desktop::InstalledDesktopEntry(platform::RunningProgramFolder(), desktop::kPellaryDesktopId).empty();
    // Only a build tree, where no installed desktop entry is found for the program's folder,
    // writes the playlist MIME package into the user's data.
    if (!installed)
        desktop::InstallMimePackage(dirs, "vantrel-pellary-playlist",
                                    desktop::MimePackageXml(kPlaylistMimeType, "Pellary playlist", {"*.play"}));
    std::vector<std::string> extensions;
    for (const FileType& type : settings.fileTypes)
        extensions.push_back(type.extension);
    std::vector<std::string> types = desktop::MimeTypesForExtensions(extensions);
    // The playlist type goes first, ahead of the types found for the extensions configured in the
    // settings.
    types.insert(types.begin(), kPlaylistMimeType);
    const bool written = desktop::RegisterApplication(dirs, desktop::PellaryIdentity(), platform::RunningProgramPath(),
                                                      platform::RunningProgramFolder(), types);
    // ".play" is ours at every start of a build tree, on the desktop as in the registry. An
    // installation writes nothing into the home: its entry's types suffice until the user
    // chooses associations.
    if (written && !installed && desktop::EffectiveDefault(dirs, kPlaylistMimeType) != desktop::kPellaryDesktopId)
        desktop::TakeDefault(dirs, desktop::kPellaryDesktopId, kPlaylistMimeType);
    return written;
}

// The start-up hooks: handOver only when claimName is set, then runMainWindow and requestClose.
PlayerApp::Hooks WindowHooks(bool claimName) {
    PlayerApp::Hooks hooks;
    // Held from the hand-over to the window's end: while it lives, later starts come here.
    auto single = std::make_shared<std::unique_ptr<bus::SingleWindow>>();
    if (claimName) {
        hooks.handOver = [single](PlayerApp&, const std::vector<std::string>& args) {
            *single = std::make_unique<bus::SingleWindow>(QDBusConnection::sessionBus());
            // Another start may have become the player since this one first asked.
            const bus::SingleWindow::Start start = (*single)->Claim(StartRequest(args));
            // Only the owner keeps the bus object. The hook returns true just for HandedOver, and
            // any other outcome returns false.
            if (start != bus::SingleWindow::Start::Owner)
                single->reset();
            return start == bus::SingleWindow::Start::HandedOver;
        };
    }
    hooks.runMainWindow = [single](PlayerApp& app) {
        RegisterPellaryOnDesktop(app.Settings());
        // The window lives in this call until the hook returns, so everything captured by
        // reference below stays valid until then.
        PellaryWindow window(app);
        CMainFrame& frame = window.Frame();
        AttachPellaryUpdateCheck(frame, app.Settings())->PostStartupCheck();
        const std::unique_ptr<bus::MediaPlayerService> mediaControls = AttachMediaControls(window, app);
        // The bus handler captures window and app by reference. Resetting the slot after exec
        // drops the handler before the window is destroyed.
        if (*single)
            (*single)->SetHandler([&window, &app](const bus::OpenRequest& request) {
                return OpenHandedOver(window, app, request);
            });
        frame.show();
        // Each notice opens as its own non-blocking warning on the shown frame and deletes itself
        // when closed.
        for (const std::string& notice : app.Notices()) {
            auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kAppName),
                                        QString::fromStdString(notice), QMessageBox::Ok, &frame);
            box->setObjectName(QStringLiteral("notice"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        QApplication::exec();
        // A start from now on opens a window of its own rather than handing its files to one closing.
        single->reset();
        // Settings are stored while the window still exists; its destructor then stops the
        // playback as the hook returns.
        window.StoreSettings();
        return 0;
    };
    hooks.requestClose = [] { QApplication::closeAllWindows(); };
    return hooks;
}

}  // namespace player
