/*
 * Puts the player on the session bus in two roles. A later start calls HandToRunningPlayer before
 * it makes a GUI, and the running player answers it through OpenHandedOver. AttachMediaControls
 * publishes the window's playback and playlist as a media-player service whose hooks call back
 * into the window, the playlist and the model. BringToFront serves both roles and uses the
 * desktop's activation token in a different way on Wayland and on X11.
 */
#include "player/window/window_bus.h"

#include "common/desktop/app_registration.h"
#include "player/app/player_command_line.h"
#include "player/app/player_paths.h"
#include "player/frame/main_frame.h"
#include "player/playback/playback_controller.h"
#include "player/views/playlist_view.h"
#include "player/window/pellary_window.h"
#include "player/window/startup_feedback.h"
#include "platform/registry_profile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace player {

bus::OpenRequest StartRequest(const std::vector<std::string>& args) {
    bus::OpenRequest request;
    // The program name is dropped: {"pellary","a.mkv"} gives the arguments {"a.mkv"}; empty args
    // give none.
    if (!args.empty())
        request.arguments.assign(args.begin() + 1, args.end());
    request.workingFolder = WorkingFolder();
    request.activationToken = bus::StartActivationToken();
    return request;
}

bus::HandOver HandToRunningPlayer(int argc, char** argv) {
    const platform::RegistryProfile profile(kRegistryRoot);
    // The setting is read straight from the profile because the settings are not loaded yet. It
    // defaults to 1, so a missing key counts as on.
    if (profile.GetInt(kSettingsSection, "SingleWindow", 1) == 0)
        return bus::HandOver::NoOwner;
    // A core application is all the bus needs; the GUI's start and end would cost more than the hand-over.
    int qtArgc = 1;
    // Qt needs a null-terminated argv; with a count of 1 it sees only the program name and none of
    // the start's options.
    char* qtArgv[] = {argv[0], nullptr};
    const QCoreApplication core(qtArgc, qtArgv);
    const QString name = QStringLiteral("pellary-hand-over");
    bus::HandOver handed = bus::HandOver::NoOwner;
    {
        // A private named connection can be closed once the request is answered. The block
        // releases this handle before the disconnect, and both happen while the core application
        // still exists.
        const QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        handed = bus::HandToOwner(connection, StartRequest(std::vector<std::string>(argv, argv + argc)));
    }
    QDBusConnection::disconnectFromBus(name);
    return handed;
}

// Any platform other than Wayland or X11 ignores the token.
void BringToFront(QWidget& window, const QString& activationToken) {
    // Wayland lets a window take the focus only with the token of the start that asked for it;
    // on X11 the token is the start's id, whose busy feedback no window of its own will end.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    else if (QGuiApplication::platformName() == QLatin1String("xcb"))
        EndStartupFeedback(activationToken.toStdString());
    // Only the minimized bit is cleared, so a maximized or full-screen state is kept.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// Returns null when there is no bus or when registering fails. The hooks hold raw pointers, so the
// window and the app must outlive the service.
std::unique_ptr<bus::MediaPlayerService> AttachMediaControls(PellaryWindow& window, PlayerApp& app) {
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected())
        return nullptr;
    CMainFrame* frame = &window.Frame();
    CPlaylistView* playlist = &window.Playlist();
    playlist::PlaylistModel* model = &app.Model();
    playlist::ThumbnailStore* thumbnails = &app.Thumbnails();
    const PlayerSettings* settings = &app.Settings();
    bus::MediaPlayerHooks hooks;
    hooks.raise = [frame] { BringToFront(*frame); };
    // Queued, so the window closes after the bus call has returned.
    hooks.quit = [frame] { QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection); };
    hooks.open = [playlist](const std::string& path) { playlist->AddAndPlay({path}); };
    // An index without an item gives an empty TrackInfo. A picture path is passed on only when
    // that file exists.
    hooks.track = [model, thumbnails](int index) {
        bus::TrackInfo track;
        const playlist::PlaylistItem* item = model->At(index);
        if (!item)
            return track;
        track.id = model->IdAt(index);
        track.path = item->file;
        track.title = item->title;
        track.durationUs = item->duration;
        const std::string picture = thumbnails->PicturePath(*item);
        if (!picture.empty() && QFileInfo::exists(QString::fromStdString(picture)))
            track.picturePath = picture;
        return track;
    };
    // Worked out on each call, so changed file types show at once.
    hooks.mimeTypes = [settings] {
        std::vector<std::string> extensions;
        for (const FileType& type : settings->fileTypes)
            extensions.push_back(type.extension);
        QStringList types;
        for (const std::string& type : desktop::MimeTypesForExtensions(extensions))
            types.push_back(QString::fromStdString(type));
        return types;
    };
    auto service = std::make_unique<bus::MediaPlayerService>(window.Controller(), std::move(hooks));
    if (!service->Register(connection))
        return nullptr;
    // The list's changes move Next and Previous, the titles and the thumbnails.
    bus::MediaPlayerService* target = service.get();
    // With the service as the context, these connections end when it is destroyed. Every change to
    // the list refreshes it.
    const auto refresh = [target] { target->Refresh(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, target, refresh);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, target, refresh);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, target, refresh);
    QObject::connect(model, &QAbstractItemModel::modelReset, target, refresh);
    QObject::connect(model, &QAbstractItemModel::dataChanged, target, refresh);
    return service;
}

bool OpenHandedOver(PellaryWindow& window, PlayerApp& app, const bus::OpenRequest& request) {
    // The running player goes by its loaded settings, not the profile, so switching the setting
    // off takes effect at once.
    if (!app.Settings().singleWindow)
        return false;
    // The program name goes back in front, because the parser expects the shape of a full command
    // line and StartRequest removed it.
    std::vector<std::string> args{kAppName};
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> paths = ParsePlayerCommandLine(args, request.workingFolder);
    // Answered at once, so that the start ends while the files are being added.
    CPlaylistView* playlist = &window.Playlist();
    CMainFrame* frame = &window.Frame();
    // Queued, so the bus call returns true before any file is added; the paths are moved into the
    // call.
    QMetaObject::invokeMethod(
        frame,
        [playlist, frame, paths = std::move(paths), token = request.activationToken] {
            playlist->AddAndPlay(paths);
            BringToFront(*frame, token);
        },
        Qt::QueuedConnection);
    return true;
}

}  // namespace player
