// Pellary's window as the program runs it: the main frame with the display
// view and the playlist view, the playback controller between them and the
// playlist, and the settings read from and handed back to PlayerSettings.
#pragma once

#include "player/app/player_app.h"

#include <memory>

class QWidget;

namespace playback {
class PlaybackController;
}

namespace update {
class UpdateChecker;
}

namespace player {

class CMainFrame;
class CPlayView;
class CPlaylistView;

class PellaryWindow {
public:
    explicit PellaryWindow(PlayerApp& app);
    ~PellaryWindow();
    PellaryWindow(const PellaryWindow&) = delete;
    PellaryWindow& operator=(const PellaryWindow&) = delete;

    CMainFrame& Frame();
    CPlayView& View();
    CPlaylistView& Playlist();
    playback::PlaybackController& Controller();
    // Writes what the window changed back into the settings.
    void StoreSettings();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The message the player posts itself at start-up to check for a newer version.
constexpr unsigned kMsgUpdateCheck = 1464;

// The window's update checker, on Pellary's own settings and addresses.
update::UpdateChecker* AttachPellaryUpdateCheck(QWidget& window, PlayerSettings& settings);

// The MIME type of ".play" files, defined by our own shared-mime-info package.
constexpr char kPlaylistMimeType[] = "application/x-vantrel-play";

// Pellary's desktop entry (with the MIME types of the stored file types and of
// ".play"), its icon and the ".play" type, refreshed at every start when run
// from a build tree; an installation has them already. ".play" opens with
// Pellary either way.
bool RegisterPellaryOnDesktop(const PlayerSettings& settings);

// The program's hooks: the window shown until it closes, SIGTERM and SIGINT
// closing it as its close box would. With `claimName`, the start tries to become
// the player later starts hand their files to (see window_bus.h).
PlayerApp::Hooks WindowHooks(bool claimName = true);

}  // namespace player
