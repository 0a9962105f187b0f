#include "player/app/player_app.h"

#include "common/tools/probe.h"
#include "common/tools/served_tools.h"
#include "common/tools/thumbnail.h"
#include "player/app/file_type.h"
#include "player/app/player_command_line.h"
#include "player/app/player_paths.h"
#include "player/playlist/default_playlist.h"
#include "platform/paths.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>

namespace player {

PlayerApp::PlayerApp(Hooks hooks)
    : hooks_(std::move(hooks)), profile_(kRegistryRoot),
      threads_(std::make_unique<playlist::PlaylistThreads>(document_, thumbnails_)) {}

PlayerApp::~PlayerApp() { threads_.reset(); }

int PlayerApp::Run(const std::vector<std::string>& args) {
    profile_ = platform::RegistryProfile(kRegistryRoot);
    paths_ = ParsePlayerCommandLine(args, WorkingFolder());
    tools_ = tools::ResolveToolLocations(GetAppFolder());
    tools::SetProberPath(tools_.proberPath);
    dataFolder_ = GetDataFolder();
    settings_.Load(profile_, DefaultTempFolder(dataFolder_));
    // The running player has the list, the settings and the files: this start writes none of them.
    if (settings_.singleWindow && hooks_.handOver && hooks_.handOver(*this, args))
        return 0;
    RegisterPlaylistType(profile_.Store(), platform::RunningProgramPath());
    // The loader probes and the extractors grab every entry: served tools save a process start each.
    tools::EnableServedTools();

    thumbnails_.Configure(settings_.tempFolder, {settings_.thumbnailWidth, settings_.thumbnailHeight});
    threads_->SetExtractSettings(
        {settings_.thumbnailTime, tools::MakeEncoderGrabber(tools_.encoderPath, tools_.presetsFolder)});
    document_.SetTempFolder(settings_.tempFolder);
    document_.SetAllowDuplicates(settings_.allowDuplicates != 0);
    document_.SetAddRecentPlaylist([this](const std::string& path) { settings_.recentPlaylists.Add(path); });
    OpenStartingPlaylist();

    std::unique_ptr<platform::TerminationWatcher> watcher;
    if (QCoreApplication::instance() && hooks_.requestClose)
        watcher = std::make_unique<platform::TerminationWatcher>([this](int) { hooks_.requestClose(); });
    const int exitCode = hooks_.runMainWindow ? hooks_.runMainWindow(*this) : 0;
    watcher.reset();

    ClosePlaylist();
    settings_.Save(profile_);
    return exitCode;
}

void PlayerApp::OpenStartingPlaylist() {
    if (paths_.empty()) {
        playlist::OpenDefaultPlaylist(document_, dataFolder_, settings_.loadLastPlaylist != 0);
        return;
    }
    document_.RemoveAll();
    int added = 0;
    // Everything goes through the loader in the order given, a playlist file's
    // entries too, so that the first entry plays once the window is there to
    // play it, whatever kind of path brought it.
    for (const std::string& path : paths_)
        added += document_.AddPathOrFolder(path, playlist::PlaylistDocument::PlaylistEntries::Queued);
    if (added > 0)
        document_.SetAutoPlayTarget(0);
    document_.StartLoader();
}

void PlayerApp::ClosePlaylist() {
    threads_->SetClosing();
    threads_->StopWorkers();
    playlist::CloseDefaultPlaylist(document_, dataFolder_, settings_.loadLastPlaylist != 0, settings_.tempFolder);
}

}  // namespace player
