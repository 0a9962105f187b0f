// The player's menus and keys against the command table people read in the
// menus: every command with its text, every key once and understood by Qt.
#include "player/frame/player_commands.h"

#include <QKeySequence>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace player;

namespace {

// Gathers every command item from the main menu and all context menus, keyed by id. It is a
// multimap because one id can sit in several places with different text, such as 57680 with
// "Switch to Video/Platlist View\tF6" and "Switch\tF6".
std::multimap<int, std::string> AllItems() {
    std::multimap<int, std::string> all;
    // The std::function wrapper lets the lambda call itself for nested popups. Separators are
    // skipped, and a popup adds only its children, not itself.
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            if (item.IsPopup())
                walk(item.items);
            else if (!item.IsSeparator())
                all.emplace(item.id, item.text);
        }
    };
    walk(MainMenu());
    walk(ContextMenus());
    return all;
}

}  // namespace

TEST(PlayerCommands, EveryCommandAppearsWithItsText) {
    // Pairs of id and full item text, with the tab and shortcut included; an id listed twice must
    // appear with both of its texts.
    const std::pair<int, const char*> table[] = {
        {32821, "Open Files...\tCtrl+O"}, {32822, "Open Folder...\tCtrl+Shift+O"}, {32829, "Open URL..."},
        {32806, "Properties..."}, {40001, "Recent File"}, {40000, "Clear Recent File List"}, {57665, "Exit\tEsc"},
        {57680, "Switch to Video/Platlist View\tF6"}, {57680, "Switch\tF6"}, {32782, "Full Screen\tAlt+Enter"},
        {32796, "Fit Window\tCtrl+Enter"}, {32796, "Fit Window\tAlt+0"}, {32797, "50%\tAlt+1"},
        {32798, "100%\tAlt+2"}, {32799, "200%\tAlt+3"}, {32818, "Zoom"}, {32827, "Grid View"},
        {59410, "List View"}, {32816, "Show Duration"}, {32810, "Show Title"}, {32814, "Show Icon"},
        {32778, "Docking Playlist Bar"}, {59392, "Show Control Bar"}, {32781, "Transparent"},
        {32779, "Always On Top"}, {32771, "Play\tCtrl+P"}, {32773, "Stop\tCtrl+S"},
        {32791, "Forward 10 seconds\tCtrl+Right"}, {32792, "Backward 10 seconds\tCtrl+Left"},
        {32793, "Forward 1 minute"}, {32794, "Backward 1 minute"}, {32774, "Previous\tCtrl+B"},
        {32776, "Next\tCtrl+F"}, {32811, "Repeat All\tCtrl+T"}, {32809, "Repeat Current"}, {32802, "Mute\tF8"},
        {32800, "Up\tF10"}, {32801, "Down\tF9"}, {32819, "Close this window"}, {32786, "Shutdown this computer"},
        {32813, "Play\tEnter"}, {32775, "Add Files...\tInsert"}, {32777, "Add Folder...\tCtrl+Insert"},
        {32772, "Add URLs..."}, {32780, "Remove\tDel"}, {32812, "Remove All\tCtrl+Del"},
        {32808, "Select All\tCtrl+A"}, {32787, "Move Up\tCtrl+Up"}, {32788, "Move Down\tCtrl+Down"},
        {32784, "Load..."}, {32783, "Save..."}, {41001, "Recent Playlist"}, {41000, "Clear Recent Playlist List"},
        {32803, "Settings..."}, {32823, "Email Us"}, {32824, "Web Site"}, {57664, "About..."}, {32815, "Switch"},
    };
    const auto all = AllItems();
    for (const auto& [id, text] : table) {
        // Only items carrying this id are searched, so the same text under another id does not
        // count.
        const auto [first, last] = all.equal_range(id);
        bool found = false;
        for (auto it = first; it != last; ++it)
            found = found || it->second == text;
        EXPECT_TRUE(found) << id << " \"" << text << "\"";
    }
    // Each named context popup must exist; the names match those the control bar returns for
    // right-click positions.
    for (const char* popup : {"_Video_", "_Playlist_", "_Play_", "_Seek_", "_Volume_", "_Zoom_", "_Switch_", "_Temp_"})
        EXPECT_NE(ContextPopup(popup), nullptr) << popup;
    // Passing true gives the alternative wording, while the shortcut stays the one shown in the
    // menu table.
    EXPECT_EQ(PaneSwitchText(true), "Go to Display View\tF6");
    EXPECT_EQ(PlayPauseText(true), "Pause\tCtrl+P");
}

TEST(PlayerCommands, EveryKeyOnceAndUnderstood) {
    // Keys are written in Qt's portable names, Return where the menu text says Enter, and several
    // keys may lead to one command.
    const std::pair<const char*, int> expected[] = {
        {"Ctrl+O", 32821}, {"Ctrl+Shift+O", 32822}, {"Esc", 57665}, {"F6", 57680}, {"Tab", 57680},
        {"Ctrl+Tab", 57680}, {"Shift+F6", 57681}, {"Ctrl+Shift+Tab", 57681}, {"Alt+Return", 32782},
        {"Ctrl+Return", 32782}, {"Alt+0", 32796}, {"Alt+1", 32797}, {"Alt+2", 32798}, {"Alt+3", 32799},
        {"Ctrl+P", 32771}, {"Space", 32771}, {"Ctrl+S", 32773}, {"Ctrl+Right", 32791}, {"Ctrl+Left", 32792},
        {"Ctrl+B", 32774}, {"PgUp", 32774}, {"Ctrl+F", 32776}, {"PgDown", 32776}, {"Ctrl+T", 32811},
        {"F8", 32802}, {"F10", 32800}, {"F9", 32801}, {"Return", 32813}, {"Ins", 32775}, {"Ctrl+Ins", 32777},
        {"Del", 32780}, {"Ctrl+Del", 32812}, {"Ctrl+A", 32808}, {"Ctrl+Up", 32787}, {"Ctrl+Down", 32788},
        {"Ctrl+PgUp", 33009}, {"Ctrl+PgDown", 33010},
    };
    std::map<int, int> byKey;
    for (const Accelerator& a : Accelerators()) {
        const QKeySequence sequence(QString::fromLatin1(a.keys));
        // An accelerator must parse to exactly one key combination, otherwise only its first part
        // would be compared below.
        ASSERT_EQ(sequence.count(), 1) << a.keys;
        // emplace fails when the combination is already in the map, so any key bound twice is
        // reported with its text.
        EXPECT_TRUE(byKey.emplace(sequence[0].toCombined(), a.id).second) << a.keys << " twice";
    }
    // Equal sizes, together with the per-key checks below, mean there is no accelerator beyond the
    // table.
    EXPECT_EQ(byKey.size(), std::size(expected));
    // operator[] inserts 0 for a missing combination, which then fails the comparison because no
    // expected id is 0.
    for (const auto& [keys, id] : expected)
        EXPECT_EQ(byKey[QKeySequence(QString::fromLatin1(keys))[0].toCombined()], id) << keys;
}
