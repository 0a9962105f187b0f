/*
 * Holds the player's static command tables: the main menu, the named context popups, the window
 * shortcuts, the display view's key bindings, and two texts that change with state. Each table is
 * a function-local static, built on first call and returned by reference for the program's life.
 * Menu entries are MenuItem values: a command with a number and text, a separator with no number,
 * text or items, or a popup with number 0 and child items. The text after a tab is only shown in
 * the menu; the keys that act are bound from Accelerators.
 */
#include "player/frame/player_commands.h"

#include <Qt>

namespace player {
namespace {

// A plain command with no children.
MenuItem Cmd(int id, std::string text) { return MenuItem{id, std::move(text), {}}; }
// A value-initialised item counts as a separator: no number, text or children.
MenuItem Sep() { return MenuItem{}; }
// Popups use number 0; AddMenuItems builds their children into a submenu.
MenuItem Popup(std::string text, std::vector<MenuItem> items) { return MenuItem{0, std::move(text), std::move(items)}; }

// The main View menu and the context menus show different keys for Fit Window, so the key text is
// a parameter.
std::vector<MenuItem> ZoomItems(const char* fitKey) {
    return {Cmd(kCmdZoomFit, std::string("Fit Window\t") + fitKey), Cmd(kCmdZoom50, "50%\tAlt+1"),
            Cmd(kCmdZoom100, "100%\tAlt+2"), Cmd(kCmdZoom200, "200%\tAlt+3")};
}

// Concatenates the parts in order, letting shared item lists sit between items unique to one menu.
std::vector<MenuItem> Join(std::initializer_list<std::vector<MenuItem>> parts) {
    std::vector<MenuItem> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Shared by the Play menu and the _Seek_ popup. Each use copies the vector, so the actions are
// separate.
const std::vector<MenuItem> kSeekItems = {
    Cmd(kCmdForward10s, "Forward 10 seconds\tCtrl+Right"), Cmd(kCmdBackward10s, "Backward 10 seconds\tCtrl+Left"),
    Cmd(kCmdForward1min, "Forward 1 minute"), Cmd(kCmdBackward1min, "Backward 1 minute")};
const std::vector<MenuItem> kVolumeItems = {Cmd(kCmdMute, "Mute\tF8"), Cmd(kCmdVolumeUp, "Up\tF10"),
                                            Cmd(kCmdVolumeDown, "Down\tF9")};
const std::vector<MenuItem> kAfterItems = {Cmd(kCmdCloseAfter, "Close this window"),
                                           Cmd(kCmdShutdownAfter, "Shutdown this computer")};
// Grid View and List View form one of the frame's exclusive choices, so they get radio marks.
const std::vector<MenuItem> kPlaylistViewItems = {
    Cmd(kCmdGridView, "Grid View"), Cmd(kCmdListView, "List View"), Sep(), Cmd(kCmdShowTitle, "Show Title"),
    Cmd(kCmdShowDuration, "Show Duration"), Cmd(kCmdShowIcon, "Show Icon")};
// The tracks' menus: their placeholders give way to one item per track.
const MenuItem kAudioTrackMenu = Popup("Audio Track", {Cmd(kCmdAudioTrackFirst, "No Audio Tracks"), Sep(),
                                                       Cmd(kCmdAudioTrackNext, "Next Audio Track\t#")});
const MenuItem kSubtitleMenu =
    Popup("Subtitles", {Cmd(kCmdSubtitleOff, "Off\tShift+J"), Cmd(kCmdSubtitleTrackFirst, "No Subtitles"), Sep(),
                        Cmd(kCmdSubtitleNext, "Next Subtitle\tJ"), Cmd(kCmdLoadSubtitle, "Load Subtitle File...")});
// The key texts match the display view's typed keys and Backspace binding below.
const MenuItem kSpeedMenu = Popup("Speed", {Cmd(kCmdSpeedDown, "Slower\t["), Cmd(kCmdSpeedUp, "Faster\t]"),
                                            Cmd(kCmdSpeedNormal, "Normal Speed\tBackspace")});
// One item per chapter, by title and start time, in place of the placeholder.
const MenuItem kChapterMenu =
    Popup("Chapters", {Cmd(kCmdChapterFirst, "No Chapters"), Sep(),
                       Cmd(kCmdPreviousChapter, "Previous Chapter\tCtrl+PgUp"),
                       Cmd(kCmdNextChapter, "Next Chapter\tCtrl+PgDown")});
const std::vector<MenuItem> kEditItems = {
    Cmd(kCmdAddFiles, "Add Files...\tInsert"), Cmd(kCmdAddFolder, "Add Folder...\tCtrl+Insert"),
    Cmd(kCmdAddUrls, "Add URLs..."), Sep(), Cmd(kCmdRemove, "Remove\tDel"), Cmd(kCmdRemoveAll, "Remove All\tCtrl+Del"),
    Cmd(kCmdSelectAll, "Select All\tCtrl+A"), Sep(), Cmd(kCmdMoveUp, "Move Up\tCtrl+Up"),
    Cmd(kCmdMoveDown, "Move Down\tCtrl+Down")};

}  // namespace

// The order here is the order of the menus on the menu bar.
const std::vector<MenuItem>& MainMenu() {
    static const std::vector<MenuItem> menu = {
        Popup("&File", {Cmd(kCmdOpenFiles, "Open Files...\tCtrl+O"), Cmd(kCmdOpenFolder, "Open Folder...\tCtrl+Shift+O"),
                        Cmd(kCmdOpenUrl, "Open URL..."), Sep(), Cmd(kCmdProperties, "Properties..."), Sep(),
                        Cmd(kCmdRecentFileFirst, "Recent File"), Cmd(kCmdClearRecentFiles, "Clear Recent File List"),
                        Sep(), Cmd(kCmdExit, "Exit\tEsc")}),
        Popup("&View", Join({{Cmd(kCmdNextPane, "Switch to Video/Platlist View\tF6"), Sep(),
                              Cmd(kCmdFullScreen, "Full Screen\tAlt+Enter")},
                             ZoomItems("Ctrl+Enter"),
                             {Sep()},
                             kPlaylistViewItems,
                             {Sep(), Cmd(kCmdDockingPlaylist, "Docking Playlist Bar"),
                              Cmd(kCmdShowControlBar, "Show Control Bar"), Sep(), Cmd(kCmdAlwaysOnTop, "Always On Top"),
                              Cmd(kCmdTransparent, "Transparent")}})),
        Popup("&Play", Join({{Cmd(kCmdPlayPause, "Play\tCtrl+P"), Cmd(kCmdStop, "Stop\tCtrl+S"), Sep()},
                             kSeekItems,
                             {Sep(), Cmd(kCmdPrevious, "Previous\tCtrl+B"), Cmd(kCmdNext, "Next\tCtrl+F"),
                              Sep(), Cmd(kCmdRepeatAll, "Repeat All\tCtrl+T"),
                              Cmd(kCmdRepeatCurrent, "Repeat Current"), Sep(), Popup("Volume", kVolumeItems),
                              Popup("After Playback", kAfterItems), Sep(),
                              Cmd(kCmdPlayFromStart, "Play from Start\tHome"), kChapterMenu, kAudioTrackMenu,
                              kSubtitleMenu, kSpeedMenu}})),
        Popup("P&laylist", Join({kEditItems,
                                 {Sep(), Cmd(kCmdLoadPlaylist, "Load..."), Cmd(kCmdSavePlaylist, "Save..."), Sep(),
                                  Cmd(kCmdRecentPlaylistFirst, "Recent Playlist"),
                                  Cmd(kCmdClearRecentPlaylists, "Clear Recent Playlist List")}})),
        Popup("&Tools", {Cmd(kCmdSettings, "Settings...")}),
        Popup("&Help", {Cmd(kCmdEmailUs, "Email Us"), Cmd(kCmdWebSite, "Web Site"), Sep(), Cmd(kCmdAbout, "About...")}),
    };
    return menu;
}

// Popup titles are the names CMainFrame::ContextPopup looks up, so renaming one here breaks that
// lookup.
const std::vector<MenuItem>& ContextMenus() {
    static const std::vector<MenuItem> menus = {
        Popup("_Video_", Join({{Cmd(kCmdPlayPause, "Play\tCtrl+P"), Cmd(kCmdStop, "Stop\tCtrl+S"), Sep(),
                                Cmd(kCmdFullScreen, "Full Screen\tAlt+Enter")},
                               ZoomItems("Alt+0"),
                               {Sep(), kAudioTrackMenu, kSubtitleMenu, Sep(), Cmd(kCmdProperties, "Properties..."),
                                Sep(), Cmd(kCmdNextPane, "Go to Playlist View\tF6")}})),
        Popup("_Playlist_", Join({{Cmd(kCmdPlaySelected, "Play\tEnter"), Sep()},
                                  kEditItems,
                                  {Sep()},
                                  kPlaylistViewItems,
                                  {Sep(), Cmd(kCmdProperties, "Properties..."), Sep(),
                                   Cmd(kCmdLoadPlaylist, "Load..."), Cmd(kCmdSavePlaylist, "Save...")}})),
        Popup("_Play_", Join({{Cmd(kCmdPlayPause, "Play\tCtrl+P"), Cmd(kCmdStop, "Stop\tCtrl+S"),
                               Cmd(kCmdPrevious, "Previous\tCtrl+B"), Cmd(kCmdNext, "Next\tCtrl+F"), Sep(),
                               Cmd(kCmdRepeatAll, "Repeat All\tCtrl+T"), Cmd(kCmdRepeatCurrent, "Repeat Current"),
                               Sep()},
                              kAfterItems})),
        Popup("_Seek_", kSeekItems),
        Popup("_Volume_", kVolumeItems),
        Popup("_Zoom_", Join({ZoomItems("Alt+0"), {Sep(), Cmd(kCmdFullScreen, "Full Screen\tAlt+Enter")}})),
        Popup("_Switch_", {Cmd(kCmdNextPane, "Switch\tF6"), Cmd(kCmdDockingPlaylist, "Docking Playlist Bar")}),
        Popup("_Temp_", {Cmd(kCmdZoomStep, "Zoom"), Cmd(kCmdTimeTextSwitch, "Switch")}),
    };
    return menus;
}

// Linear search by exact title. The pointer points into the static table, so it stays valid; an
// unknown name gives null.
const MenuItem* ContextPopup(const std::string& name) {
    for (const MenuItem& popup : ContextMenus())
        if (popup.text == name)
            return &popup;
    return nullptr;
}

// Several keys may share a command, and each entry becomes its own window shortcut. Key strings
// are read as key sequences by CMainFrame.
const std::vector<Accelerator>& Accelerators() {
    static const std::vector<Accelerator> keys = {
        {"Ctrl+O", kCmdOpenFiles},         {"Ctrl+Shift+O", kCmdOpenFolder},  {"Esc", kCmdExit},
        {"F6", kCmdNextPane},              {"Tab", kCmdNextPane},             {"Ctrl+Tab", kCmdNextPane},
        {"Shift+F6", kCmdPreviousPane},    {"Ctrl+Shift+Tab", kCmdPreviousPane},
        {"Alt+Return", kCmdFullScreen}, {"Ctrl+Return", kCmdFullScreen},
        {"Alt+0", kCmdZoomFit},            {"Alt+1", kCmdZoom50},             {"Alt+2", kCmdZoom100},
        {"Alt+3", kCmdZoom200},            {"Ctrl+P", kCmdPlayPause},              {"Space", kCmdPlayPause},
        {"Ctrl+S", kCmdStop},      {"Ctrl+Right", kCmdForward10s},    {"Ctrl+Left", kCmdBackward10s},
        {"Ctrl+B", kCmdPrevious},     {"PgUp", kCmdPrevious},       {"Ctrl+F", kCmdNext},
        {"PgDown", kCmdNext},         {"Ctrl+T", kCmdRepeatAll},         {"F8", kCmdMute},
        {"F10", kCmdVolumeUp},             {"F9", kCmdVolumeDown},            {"Return", kCmdPlaySelected},
        {"Ins", kCmdAddFiles},             {"Ctrl+Ins", kCmdAddFolder},       {"Del", kCmdRemove},
        {"Ctrl+Del", kCmdRemoveAll},       {"Ctrl+A", kCmdSelectAll},         {"Ctrl+Up", kCmdMoveUp},
        {"Ctrl+Down", kCmdMoveDown},
        {"Ctrl+PgUp", kCmdPreviousChapter}, {"Ctrl+PgDown", kCmdNextChapter},
    };
    return keys;
}

// Single typed characters, not shortcuts, so lower-case "j" and upper-case "J" are separate
// entries for different commands.
const std::vector<TypedKey>& DisplayViewKeys() {
    static const std::vector<TypedKey> keys = {
        {"j", kCmdSubtitleNext}, {"J", kCmdSubtitleOff}, {"#", kCmdAudioTrackNext},
        {"[", kCmdSpeedDown},    {"]", kCmdSpeedUp},
    };
    return keys;
}

// Keys named by Qt key code instead of by typed text.
const std::vector<NamedKey>& DisplayViewNamedKeys() {
    static const std::vector<NamedKey> keys = {{Qt::Key_Backspace, kCmdSpeedNormal}, {Qt::Key_Home, kCmdPlayFromStart}};
    return keys;
}

// The text names the pane the command goes to: with the playlist active, it offers the display
// view.
std::string PaneSwitchText(bool playlistActive) {
    return playlistActive ? "Go to Display View\tF6" : "Go to Playlist View\tF6";
}

std::string PlayPauseText(bool playing) { return playing ? "Pause\tCtrl+P" : "Play\tCtrl+P"; }

}  // namespace player
