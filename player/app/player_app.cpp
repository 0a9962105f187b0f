#include "player/app/player_app.h"

#include "common/playlist/playlist_format.h"
#include "common/tools/probe.h"
#include "common/tools/served_tools.h"
#include "common/tools/thumbnail.h"
#include "player/app/file_type.h"
#include "player/app/player_command_line.h"
#include "player/app/player_paths.h"
#include "player/playlist/default_playlist.h"
#include "player/playlist/playlist_salvage.h"
#include "platform/paths.h"
#include "platform/registry_repair.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>

#include <cstdio>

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
    for (std::string& notice : platform::TakeRegistryNotices())
        notices_.push_back(std::move(notice));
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
    document_.SetArtworkKeptElsewhere([this] { return playlist::ArtworkOfOtherLists(slot_.Path()); });
    document_.SetAllowDuplicates(settings_.allowDuplicates != 0);
    document_.SetAddRecentPlaylist([this](const std::string& path) { settings_.recentPlaylists.Add(path); });
    TakePlaylistSlot();
    document_.SetBeforeReplace([this] { KeepPreviousPlaylist(document_.Model().ToData()); });
    OpenStartingPlaylist();
    if (SavesDefaultPlaylist() && QCoreApplication::instance())
        autoSave_ = std::make_unique<playlist::PlaylistAutoSave>(
            model_, [this] { document_.SavePlaylist(slot_.Path(), false); });

    std::unique_ptr<platform::TerminationWatcher> watcher;
    if (QCoreApplication::instance() && hooks_.requestClose)
        watcher = std::make_unique<platform::TerminationWatcher>([this](int) { hooks_.requestClose(); });
    const int exitCode = hooks_.runMainWindow ? hooks_.runMainWindow(*this) : 0;
    watcher.reset();

    ClosePlaylist();
    settings_.Save(profile_);
    return exitCode;
}

void PlayerApp::TakePlaylistSlot() {
    slot_ = playlist::PlaylistSlot::Take(dataFolder_);
    if (settings_.loadLastPlaylist == 0)
        return;
    // The lists further windows left beside this one's are offered again.
    if (slot_.Owner()) {
        const std::vector<std::string> further = playlist::PlaylistSlot::FurtherPlaylists(dataFolder_);
        for (auto it = further.rbegin(); it != further.rend(); ++it)
            settings_.recentPlaylists.Add(*it);
    }
    const playlist::PlaylistRecovery recovery = playlist::RecoverPlaylistFile(slot_.Path());
    if (recovery.damaged && recovery.keptAs.empty())
        slotWritable_ = false;  // what could not be kept aside is not written over
    if (!recovery.notice.empty()) {
        notices_.push_back(recovery.notice);
        std::fprintf(stderr, "Pellary: %s\n", recovery.notice.c_str());
    }
}

bool PlayerApp::SavesDefaultPlaylist() const { return settings_.loadLastPlaylist != 0 && slotWritable_; }

void PlayerApp::KeepPreviousPlaylist(const playlist::PlaylistData& data) {
    if (data.Count() == 0 || playlist::PlayPlaylistFormat().Write(slot_.PreviousPath(), data) != 0)
        return;
    // Remembered at once: a crash later still finds it in the menu.
    settings_.recentPlaylists.Add(slot_.PreviousPath());
    if (settings_.recentPlaylists.MaxCount() > 0)
        settings_.recentPlaylists.Save(profile_);
}

void PlayerApp::OpenStartingPlaylist() {
    if (paths_.empty()) {
        playlist::OpenDefaultPlaylist(document_, slot_.Path(), SavesDefaultPlaylist());
        return;
    }
    // The list the arguments replace stays one step away.
    playlist::PlaylistData previous;
    if (SavesDefaultPlaylist() && playlist::PlayPlaylistFormat().Read(slot_.Path(), previous) == 0)
        KeepPreviousPlaylist(previous);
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
    autoSave_.reset();
    threads_->SetClosing();
    threads_->StopWorkers();
    const bool save = SavesDefaultPlaylist();
    playlist::CloseDefaultPlaylist(document_, slot_.Path(), save, settings_.tempFolder);
    // A further window's list is offered again beside the owner's.
    if (save && !slot_.Owner() && model_.Count() > 0)
        settings_.recentPlaylists.Add(slot_.Path());
}

}  // namespace player
