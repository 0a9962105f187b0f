// The player's command line and the recent-list menus.
#include "common/widgets/control_id.h"
#include "player/app/player_command_line.h"
#include "player/app/recent_menu.h"
#include "player/frame/player_commands.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace player;

TEST(PlayerCommandLine, OptionsAreIgnoredEverythingElseIsAPath) {
    const std::vector<std::string> paths = ParsePlayerCommandLine(
        {"Pellary", "a.mp4", "/s", "-x", "--full", "/tmp", "/no-such-word", "/home/u/b c.mkv", "http://h/x.mp3", "",
         "dir/", "/"});
    EXPECT_EQ(paths, (std::vector<std::string>{"a.mp4", "/tmp", "/home/u/b c.mkv", "http://h/x.mp3", "dir/"}));
    EXPECT_TRUE(ParsePlayerCommandLine({"Pellary"}).empty());
    EXPECT_TRUE(ParsePlayerCommandLine({}).empty());
}

namespace {

std::vector<std::pair<int, std::string>> Items(const QMenu& menu) {
    std::vector<std::pair<int, std::string>> items;
    for (QAction* action : menu.actions())
        items.emplace_back(widgets::CommandIdOf(action),
                           (action->isEnabled() ? "" : "(off)") + action->text().toStdString());
    return items;
}

}  // namespace

TEST(RecentMenu, EntriesTakeThePlaceholdersPlace) {
    app::RecentList list(app::RecentList::Comparison::Path);
    list.Configure("Recent\\Files", 10);
    QMenu menu;
    QAction* open = menu.addAction("Open");
    widgets::SetCommandId(open, 1);
    QAction* placeholder = menu.addAction("Recent File");
    widgets::SetCommandId(placeholder, kCmdRecentFileFirst);
    QAction* exit = menu.addAction("Exit");
    widgets::SetCommandId(exit, 2);
    RecentMenu recent(list, kCmdRecentFileFirst, kCmdRecentFileLast);

    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "(off)Recent File"}, {2, "Exit"}}));

    list.Add("/v/c.mp4");
    list.Add("/v/b & b.mp4");
    list.Add("/v/a.mp4");
    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{
                               {1, "Open"}, {40001, "/v/a.mp4"}, {40002, "/v/b && b.mp4"}, {40003, "/v/c.mp4"}, {2, "Exit"}}));
    EXPECT_EQ(recent.EntryIndex(40002), 1);
    EXPECT_EQ(recent.EntryIndex(40004), -1);
    EXPECT_EQ(recent.EntryIndex(41001), -1);

    list.Remove(0);
    list.Remove(0);
    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "/v/c.mp4"}, {2, "Exit"}}));

    list.Remove(0);
    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "(off)Recent File"}, {2, "Exit"}}));
}
