// The player's application object: the start-up sequence, the playlist it
// starts with, and what is written at the end.
#pragma once

#include "common/tools/tool_locations.h"
#include "player/app/player_settings.h"
#include "player/playlist/playlist_autosave.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_slot.h"
#include "player/playlist/playlist_threads.h"
#include "player/playlist/thumbnail_store.h"
#include "platform/registry_profile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace player {

class PlayerApp {
public:
    // The steps that belong to the windows.
    struct Hooks {
        std::function<int(PlayerApp&)> runMainWindow;  // returns when the window has closed
        // SIGTERM or SIGINT: close the window as its close box would.
        std::function<void()> requestClose;
        // With "Use a single window" on, before anything is read or written: true
        // when a running player took the arguments (program name first) and this
        // start has nothing more to do.
        std::function<bool(PlayerApp&, const std::vector<std::string>& args)> handOver;
    };

    explicit PlayerApp(Hooks hooks);
    ~PlayerApp();
    PlayerApp(const PlayerApp&) = delete;
    PlayerApp& operator=(const PlayerApp&) = delete;

    // Start-up: command line, tool locations, settings, ".play" registered,
    // the starting playlist, the main window; at its end the default playlist
    // and the settings are written. Returns the exit code.
    int Run(const std::vector<std::string>& args);

    PlayerSettings& Settings() { return settings_; }
    platform::RegistryProfile& Profile() { return profile_; }
    const tools::ToolLocations& Tools() const { return tools_; }
    const std::vector<std::string>& Paths() const { return paths_; }
    const std::string& DataFolder() const { return dataFolder_; }
    playlist::PlaylistModel& Model() { return model_; }
    playlist::PlaylistDocument& Document() { return document_; }
    playlist::PlaylistThreads& Threads() { return *threads_; }
    playlist::ThumbnailStore& Thumbnails() { return thumbnails_; }
    // This window's default playlist and where the list it replaced is kept.
    const playlist::PlaylistSlot& Slot() const { return slot_; }
    // What the user is told once the window is there (a damaged playlist, ...).
    const std::vector<std::string>& Notices() const { return notices_; }

private:
    // Without paths the default playlist, else the paths (folders with every
    // file below them); the first added entry plays once it is in the list.
    void OpenStartingPlaylist();
    // The first free default playlist; a damaged one is salvaged and told of.
    void TakePlaylistSlot();
    // "LoadLastPlaylist" on and the slot's file ours to write.
    bool SavesDefaultPlaylist() const;
    // Writes the list about to be replaced as the previous playlist, offered
    // in the recent playlists.
    void KeepPreviousPlaylist(const playlist::PlaylistData& data);
    // Workers stopped, then the default playlist saved or the thumbnails deleted.
    void ClosePlaylist();

    Hooks hooks_;
    platform::RegistryProfile profile_;
    std::vector<std::string> paths_;
    tools::ToolLocations tools_;
    std::string dataFolder_;
    PlayerSettings settings_;
    playlist::PlaylistModel model_;
    playlist::PlaylistDocument document_{model_};
    playlist::ThumbnailStore thumbnails_;
    std::unique_ptr<playlist::PlaylistThreads> threads_;
    playlist::PlaylistSlot slot_;
    bool slotWritable_ = true;
    std::vector<std::string> notices_;
    std::unique_ptr<playlist::PlaylistAutoSave> autoSave_;
};

}  // namespace player
