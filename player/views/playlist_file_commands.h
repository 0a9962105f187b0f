// The playlist's file commands: "Load...", "Save...", the recent playlists
// and the recent files, with their clear commands. The dialogs are hooks, so
// that the commands run without a person in front of them.
#pragma once

#include "player/frame/command_target.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace playlist {
class PlaylistDocument;
}

namespace player {

class CMainFrame;
struct PlayerSettings;

inline constexpr char kLoadPlaylistFilter[] = "Playlist Files (*.m3u;*.pls)|*.m3u;*.pls|All Files (*.*)|*.*||";
inline constexpr char kSavePlaylistFilter[] = "M3U Files (*.m3u)|*.m3u|PLS Files (*.pls)|*.pls||";

// The name typed in the save dialog and the filter chosen there (1-based).
struct SaveChoice {
    std::string path;
    int filterIndex = 1;
};

// Save's extension rule: a name without extension gets ".pls" with the
// second filter, ".m3u" with any other.
std::string PlaylistSavePath(const SaveChoice& choice);

struct PlaylistFileHooks {
    std::function<std::optional<std::string>()> chooseLoad;  // the playlist to load, none when cancelled
    std::function<std::optional<SaveChoice>()> chooseSave;   // where to save, none when cancelled
    // Whether an existing file may be replaced when the extension rule named
    // another file than the one the save dialog asked about.
    std::function<bool(const std::string& path)> confirmReplace;
    // Tells that the playlist could not be written there.
    std::function<void(const std::string& path)> saveFailed;
    // Opens a recent file as the document; false when it could not be opened.
    std::function<bool(const std::string& path)> openDocument;
};

// The dialogs of a person at the screen: file dialogs and message boxes.
// openDocument is left for the playlist view.
PlaylistFileHooks InteractivePlaylistFileHooks(QWidget* parent);

class PlaylistFileCommands : public CommandTarget {
public:
    PlaylistFileCommands(playlist::PlaylistDocument& document, PlayerSettings& settings, PlaylistFileHooks hooks);

    bool Handles(int id) const override;
    void Execute(int id) override;
    CommandState State(int id) const override;

private:
    void Load();
    void Save();
    void OpenRecentPlaylist(int index);
    void OpenRecentFile(int index);

    playlist::PlaylistDocument& document_;
    PlayerSettings& settings_;
    PlaylistFileHooks hooks_;
};

// Keeps the recent-file and recent-playlist items of the frame's menus in
// step with the lists whenever their menu is about to show; their commands go
// through the frame.
void AttachRecentMenus(CMainFrame& frame, PlayerSettings& settings);

}  // namespace player
