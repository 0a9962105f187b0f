// The player's commands as tables: the menus of the menu bar (menu 128), the
// context popups (menu 149) and the keys (accelerator table 128). The frame
// builds its menus and shortcuts from them and routes every command by number.
#pragma once

#include "player/playback/playback_commands.h"

#include <string>
#include <vector>

namespace player {

// Command numbers of the menus that the frame, the views and the playback handle;
// the playback's own come from its table.
enum PlayerCommand {
    kCmdOpenFiles = 32821, kCmdOpenFolder = 32822, kCmdOpenUrl = 32829, kCmdProperties = 32806,
    kCmdRecentFileFirst = 40001, kCmdRecentFileLast = 40100, kCmdClearRecentFiles = 40000, kCmdExit = 57665,
    kCmdNextPane = 57680, kCmdPreviousPane = 57681, kCmdFullScreen = 32782, kCmdZoomFit = 32796,
    kCmdZoom50 = 32797, kCmdZoom100 = 32798, kCmdZoom200 = 32799, kCmdZoomStep = 32818, kCmdGridView = 32827,
    kCmdListView = 59410, kCmdShowDuration = 32816, kCmdShowTitle = 32810, kCmdShowIcon = 32814,
    kCmdDockingPlaylist = 32778, kCmdShowControlBar = 59392, kCmdTransparent = 32781, kCmdAlwaysOnTop = 32779,
    kCmdPlayPause = playback::kCmdPlayPause, kCmdStop = playback::kCmdStop,
    kCmdForward10s = playback::kCmdForward10s, kCmdBackward10s = playback::kCmdBackward10s,
    kCmdForward1min = playback::kCmdForward1m, kCmdBackward1min = playback::kCmdBackward1m,
    kCmdPrevious = playback::kCmdPrevious, kCmdNext = playback::kCmdNext,
    kCmdRepeatAll = playback::kCmdRepeatAll, kCmdRepeatCurrent = playback::kCmdRepeatCurrent,
    kCmdMute = playback::kCmdMute, kCmdVolumeUp = playback::kCmdVolumeUp,
    kCmdVolumeDown = playback::kCmdVolumeDown, kCmdCloseAfter = playback::kCmdCloseAfterPlayback,
    kCmdShutdownAfter = playback::kCmdShutdownAfterPlayback, kCmdPlaySelected = 32813, kCmdAddFiles = 32775,
    kCmdAddFolder = 32777, kCmdAddUrls = 32772, kCmdRemove = 32780, kCmdRemoveAll = 32812,
    kCmdSelectAll = 32808, kCmdMoveUp = 32787, kCmdMoveDown = 32788, kCmdLoadPlaylist = 32784,
    kCmdSavePlaylist = 32783, kCmdRecentPlaylistFirst = 41001, kCmdRecentPlaylistLast = 41100,
    kCmdClearRecentPlaylists = 41000, kCmdSettings = 32803, kCmdEmailUs = 32823, kCmdWebSite = 32824,
    kCmdAbout = 57664, kCmdTimeTextSwitch = 32815,
    kCmdAudioTrackNext = playback::kCmdAudioTrackNext, kCmdSubtitleNext = playback::kCmdSubtitleNext,
    kCmdSubtitleOff = playback::kCmdSubtitleOff, kCmdLoadSubtitle = playback::kCmdLoadSubtitle,
    kCmdSpeedUp = playback::kCmdSpeedUp, kCmdSpeedDown = playback::kCmdSpeedDown,
    kCmdSpeedNormal = playback::kCmdSpeedNormal, kCmdPlayFromStart = playback::kCmdPlayFromStart,
    kCmdAudioTrackFirst = playback::kCmdAudioTrackFirst, kCmdAudioTrackLast = playback::kCmdAudioTrackLast,
    kCmdSubtitleTrackFirst = playback::kCmdSubtitleTrackFirst,
    kCmdSubtitleTrackLast = playback::kCmdSubtitleTrackLast,
    kCmdPreviousChapter = playback::kCmdPreviousChapter, kCmdNextChapter = playback::kCmdNextChapter,
    kCmdChapterFirst = playback::kCmdChapterFirst, kCmdChapterLast = playback::kCmdChapterLast,
};

// One item of a menu: a command with its text, a separator (id 0, no
// popup), or a popup with its items.
struct MenuItem {
    int id = 0;
    std::string text;
    std::vector<MenuItem> items;  // a popup when not empty
    bool IsSeparator() const { return id == 0 && items.empty(); }
    bool IsPopup() const { return !items.empty(); }
};

// Menu 128: "File", "View", "Play", "Playlist", "Tools", "Help".
const std::vector<MenuItem>& MainMenu();
// Menu 149: "_Video_", "_Playlist_", "_Play_", "_Seek_", "_Volume_", "_Zoom_",
// "_Switch_", "_Temp_".
const std::vector<MenuItem>& ContextMenus();
const MenuItem* ContextPopup(const std::string& name);

struct Accelerator {
    const char* keys;  // QKeySequence text
    int id;
};
// Accelerator table 128.
const std::vector<Accelerator>& Accelerators();

// Keys of the display view alone (typed over the picture), so that typing in
// the playlist still finds titles: the player's commands by the text a key types.
struct TypedKey {
    const char* text;  // the typed text, letter case counts
    int id;
};
const std::vector<TypedKey>& DisplayViewKeys();
// Keys of the display view without text: Qt key codes.
struct NamedKey {
    int key;  // Qt::Key
    int id;
};
const std::vector<NamedKey>& DisplayViewNamedKeys();

// The pane switch's text in the active view: "Go to Display View\tF6" in the
// playlist view, "Go to Playlist View\tF6" in the display view.
std::string PaneSwitchText(bool playlistActive);
// "Pause\tCtrl+P" while playing, "Play\tCtrl+P" otherwise.
std::string PlayPauseText(bool playing);

}  // namespace player
