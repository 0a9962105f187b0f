// The player's command line and the recent-list menus.
#include "common/widgets/control_id.h"
#include "player/app/player_command_line.h"
#include "player/app/recent_menu.h"
#include "player/frame/player_commands.h"

#include <QAction>
#include <QMenu>

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace player;

// The first argument, the program name, is dropped, as is the empty one, and order is kept. The
// expected list also leaves out /s, /no-such-word and / while /tmp and /home/u/b c.mkv stay.
TEST(PlayerCommandLine, OptionsAreIgnoredEverythingElseIsAPath) {
    const std::vector<std::string> paths = ParsePlayerCommandLine(
        {"Pellary", "a.mp4", "/s", "-x", "--full", "/tmp", "/no-such-word", "/home/u/b c.mkv", "http://h/x.mp3", "",
         "dir/", "/"});
    EXPECT_EQ(paths, (std::vector<std::string>{"a.mp4", "/tmp", "/home/u/b c.mkv", "http://h/x.mp3", "dir/"}));
    EXPECT_TRUE(ParsePlayerCommandLine({"Pellary"}).empty());
    EXPECT_TRUE(ParsePlayerCommandLine({}).empty());
}

TEST(PlayerCommandLine, RelativePathsBecomeAbsoluteAgainstTheWorkingFolder) {
    // Relative paths are joined and tidied: ./ and doubled slashes go, .. stays, a trailing slash
    // is dropped and . is the folder itself. Absolute paths and URLs are untouched, and c: is no
    // drive, just part of a name.
    const std::pair<std::string, std::string> cases[] = {
        {"clip.mpg", "/home/u/Videos/clip.mpg"},
        {"./sub//a \"q\" b.mpg", "/home/u/Videos/sub/a \"q\" b.mpg"},
        {"../up.mp4", "/home/u/Videos/../up.mp4"},  // ".." may cross a symbolic link: kept
        {"folder/", "/home/u/Videos/folder"},
        {".", "/home/u/Videos"},
        {"/abs/x.mp4", "/abs/x.mp4"},
        {"http://h/live?x=./y", "http://h/live?x=./y"},
        {"rtsp://h/s", "rtsp://h/s"},
        {"c:clip.mpg", "/home/u/Videos/c:clip.mpg"},
        {"Vidéo ü.mkv", "/home/u/Videos/Vidéo ü.mkv"},
    };
    for (const auto& [arg, expected] : cases) {
        // Each case runs with and without a trailing slash on the folder and must give the same
        // result.
        EXPECT_EQ(ParsePlayerCommandLine({"Pellary", arg}, "/home/u/Videos"), std::vector<std::string>{expected}) << arg;
        EXPECT_EQ(ParsePlayerCommandLine({"Pellary", arg}, "/home/u/Videos/"), std::vector<std::string>{expected}) << arg;
    }
    // A root folder gives /a.mp4, not a doubled slash.
    EXPECT_EQ(ParsePlayerCommandLine({"Pellary", "a.mp4"}, "/"), std::vector<std::string>{"/a.mp4"});
    // The working folder as the shell names it, through a symbolic link.
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "real");
    std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    const std::filesystem::path before = std::filesystem::current_path();
    // The process now sits in the real folder reached through the link, so its resolved path and
    // the shell's PWD differ.
    std::filesystem::current_path(dir.path() / "link");
    {
        testsupport::ScopedEnv pwd("PWD", dir.file("link").c_str());
        // PWD is taken when it names the current folder.
        EXPECT_EQ(WorkingFolder(), dir.file("link"));
    }
    {
        testsupport::ScopedEnv pwd("PWD", "/");  // not this folder
        // A PWD naming another folder is ignored, and the resolved real path is used.
        EXPECT_EQ(WorkingFolder(), std::filesystem::canonical(dir.path() / "real").string());
    }
    std::filesystem::current_path(before);
}

namespace {

std::vector<std::pair<int, std::string>> Items(const QMenu& menu) {
    // Each menu item as its command id and text, with disabled items prefixed by (off).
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
    // With an empty list the placeholder stays, disabled; 40001 here is kCmdRecentFileFirst.
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "(off)Recent File"}, {2, "Exit"}}));

    list.Add("/v/c.mp4");
    list.Add("/v/b & b.mp4");
    list.Add("/v/a.mp4");
    recent.UpdateMenu(&menu);
    // The most recent entry comes first, ids count up from the placeholder's, and an ampersand is
    // doubled so Qt does not read it as a shortcut marker.
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{
                               {1, "Open"}, {40001, "/v/a.mp4"}, {40002, "/v/b && b.mp4"}, {40003, "/v/c.mp4"}, {2, "Exit"}}));
    // EntryIndex maps an id back to its list position; an id past the three entries, or further
    // off, gives -1.
    EXPECT_EQ(recent.EntryIndex(40002), 1);
    EXPECT_EQ(recent.EntryIndex(40004), -1);
    EXPECT_EQ(recent.EntryIndex(41001), -1);

    // Index 0 is the most recent, so two removals leave only c.
    list.Remove(0);
    list.Remove(0);
    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "/v/c.mp4"}, {2, "Exit"}}));

    list.Remove(0);
    recent.UpdateMenu(&menu);
    EXPECT_EQ(Items(menu), (std::vector<std::pair<int, std::string>>{{1, "Open"}, {40001, "(off)Recent File"}, {2, "Exit"}}));
}
