// "Load...", "Save..." and the recent lists on a real document with playlist
// files in a temporary folder; the recent menus in a real frame.
#include "common/widgets/control_id.h"
#include "player/app/player_settings.h"
#include "player/frame/main_frame.h"
#include "player/playlist/playlist_document.h"
#include "player/views/playlist_file_commands.h"

#include "modal_driver.h"
#include "test_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>

using namespace player;
namespace fs = std::filesystem;

// An extension is added only when the last path component has none: filter 1 gives .m3u, filter 2
// gives .pls, and 0 falls back to .m3u. An existing extension is kept even when it belongs to the
// other filter or to no playlist kind. A point in a folder name does not count.
TEST(PlaylistSavePath, ANameWithoutExtensionGetsTheChosenFiltersOne) {
    struct Case {
        SaveChoice choice;
        std::string path;
    };
    const Case cases[] = {
        {{"/d/list", 1}, "/d/list.m3u"},
        {{"/d/list", 2}, "/d/list.pls"},
        {{"/d/list", 0}, "/d/list.m3u"},
        {{"/d/list.m3u", 2}, "/d/list.m3u"},
        {{"/d/list.play", 1}, "/d/list.play"},
        {{"/d/dotted.dir/list", 2}, "/d/dotted.dir/list.pls"},  // a point in a folder name is no extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistSavePath(c.choice), c.path) << c.choice.path;
}

// The save dialog names the file with the chosen filter's extension itself,
// so that what it asks about replacing is the file that will be written.
TEST(PlaylistSaveDialog, GivesTheNameWithTheChosenFiltersExtension) {
    testsupport::TempDir dir;
    // The hooks that show real dialogs, with no parent window.
    const PlaylistFileHooks hooks = InteractivePlaylistFileHooks(nullptr);
    struct Case {
        QString filter;
        QString typed;
        std::string path;
        int filterIndex;
    };
    // Typing "mine" with the PLS filter gives mine.pls. A typed "other.m3u" keeps its own
    // extension, but the index reported is still that of the chosen filter, 2.
    const Case cases[] = {{"PLS Files (*.pls)", "mine", "mine.pls", 2},
                          {"M3U Files (*.m3u)", "mine", "mine.m3u", 1},
                          {"PLS Files (*.pls)", "other.m3u", "other.m3u", 2}};
    for (const Case& c : cases) {
        dialogtest::WhenModal([&dir, &c](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->setDirectory(QString::fromStdString(dir.path().string()));
            dialog->selectNameFilter(c.filter);
            // Emitted by hand so that anything listening for a filter change reacts as if the user
            // had picked the filter.
            emit dialog->filterSelected(c.filter);
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(c.typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<SaveChoice> choice = hooks.chooseSave();
        ASSERT_TRUE(choice) << c.typed.toStdString();
        EXPECT_EQ(fs::path(choice->path), dir.path() / c.path);
        EXPECT_EQ(choice->filterIndex, c.filterIndex);
    }
}

namespace {

// Every prompt is replaced by a field: `load` and `save` are what the dialogs return, and
// `replace` answers the replace question. The lists `asked`, `failed` and `opened` record each
// call made, with its path.
class PlaylistFileCommandsTest : public ::testing::Test {
protected:
    PlaylistFileCommandsTest() {
        // The document reports each playlist file it loads or saves, and here that adds it to the
        // settings' recent list.
        document.SetAddRecentPlaylist([this](const std::string& path) { settings.recentPlaylists.Add(path); });
        hooks.chooseLoad = [this] { return load; };
        hooks.chooseSave = [this] { return save; };
        hooks.confirmReplace = [this](const std::string& path) {
            asked.push_back(path);
            return replace;
        };
        hooks.saveFailed = [this](const std::string& path) { failed.push_back(path); };
        // Opening succeeds only if the file exists, so a missing recent file counts as a failed
        // open.
        hooks.openDocument = [this](const std::string& path) {
            opened.push_back(path);
            return fs::exists(path);
        };
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const playlist::PlaylistItem& item : model.Entries())
            files.push_back(item.file);
        return files;
    }
    std::string Playlist(const std::string& name, const std::string& text) {
        testsupport::WriteFile(dir.file(name), text);
        return dir.file(name);
    }

    testsupport::TempDir dir;
    PlayerSettings settings;
    playlist::PlaylistModel model;
    // Declared after `model`, so the model is built before the document that refers to it.
    playlist::PlaylistDocument document{model};
    std::optional<std::string> load;
    std::optional<SaveChoice> save;
    bool replace = false;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
    std::vector<std::string> failed;
    PlaylistFileHooks hooks;
};

}  // namespace

TEST_F(PlaylistFileCommandsTest, LoadReplacesThePlaylistPlaysTheFirstAndRemembersTheFile) {
    PlaylistFileCommands commands(document, settings, hooks);
    // Load is enabled even on an empty playlist; Save is not enabled until there are entries.
    EXPECT_TRUE(commands.State(kCmdLoadPlaylist).enabled);
    EXPECT_FALSE(commands.State(kCmdSavePlaylist).enabled);
    // This entry must be gone after loading, because loading replaces the playlist.
    model.Append({0, "/old.mp4", 0, "", ""});
    load = Playlist("two.m3u", "/m/1.mp4\r\n/m/2.mp4\r\n");
    commands.Execute(kCmdLoadPlaylist);
    EXPECT_EQ(Files(), (std::vector<std::string>{"/m/1.mp4", "/m/2.mp4"}));
    // Target 0 means the first loaded entry is the one to play.
    EXPECT_EQ(document.AutoPlayTarget(), 0);
    EXPECT_EQ(settings.recentPlaylists.Entries(), std::vector<std::string>{*load});
    EXPECT_TRUE(commands.State(kCmdSavePlaylist).enabled);

    load.reset();  // cancelled
    commands.Execute(kCmdLoadPlaylist);
    // Cancelling leaves the two loaded entries in place.
    EXPECT_EQ(model.Count(), 2);
}

TEST_F(PlaylistFileCommandsTest, SaveFollowsTheExtensionRuleAndAsksBeforeReplacingAnotherFile) {
    PlaylistFileCommands commands(document, settings, hooks);
    model.Append({0, "/m/with % and blanks.mp4", 0, "", ""});

    // The name "list" with filter 2 is written as list.pls. The PLS line keeps the path as it is,
    // including "%" and blanks.
    save = SaveChoice{dir.file("list"), 2};
    commands.Execute(kCmdSavePlaylist);
    EXPECT_NE(testsupport::ReadFile(dir.file("list.pls")).find("File1=/m/with % and blanks.mp4"), std::string::npos);
    save = SaveChoice{dir.file("list"), 1};
    commands.Execute(kCmdSavePlaylist);
    // An M3U file holds one path per line, each ending in CRLF.
    EXPECT_EQ(testsupport::ReadFile(dir.file("list.m3u")), "/m/with % and blanks.mp4\r\n");
    // The newest save is at the front of the recent list.
    EXPECT_EQ(settings.recentPlaylists.Entries(),
              (std::vector<std::string>{dir.file("list.m3u"), dir.file("list.pls")}));
    EXPECT_TRUE(asked.empty());  // nothing was there to replace

    // The dialog asked about "list", the rule names "list.m3u", which exists.
    model.Append({0, "/m/second.mp4", 0, "", ""});
    // `save` still names "list" with filter 1. The rule resolves it to list.m3u, which now exists,
    // so the hook is asked; with `replace` false the file is left unchanged.
    commands.Execute(kCmdSavePlaylist);
    EXPECT_EQ(asked, std::vector<std::string>{dir.file("list.m3u")});
    EXPECT_EQ(testsupport::ReadFile(dir.file("list.m3u")), "/m/with % and blanks.mp4\r\n");
    replace = true;
    commands.Execute(kCmdSavePlaylist);
    EXPECT_EQ(testsupport::ReadFile(dir.file("list.m3u")), "/m/with % and blanks.mp4\r\n/m/second.mp4\r\n");

    // The name the dialog confirmed is written without asking again.
    asked.clear();
    // A name that already carries its extension is the one the dialog confirmed, so it is written
    // without asking.
    save = SaveChoice{dir.file("list.pls"), 2};
    commands.Execute(kCmdSavePlaylist);
    EXPECT_TRUE(asked.empty());
    EXPECT_NE(testsupport::ReadFile(dir.file("list.pls")).find("NumberOfEntries=2"), std::string::npos);
    EXPECT_TRUE(failed.empty());

    // What cannot be written is said, and nothing is remembered: a file
    // stands where the folder would be, or the kind is no playlist.
    const std::vector<std::string> recent = settings.recentPlaylists.Entries();
    // One path lies beneath a file, and the other has an extension that is not a playlist kind.
    // Each path reaches `saveFailed`, no file is created, and the recent list does not change.
    for (const std::string& path : {dir.file("list.m3u/inside.m3u"), dir.file("list.txt")}) {
        save = SaveChoice{path, 1};
        commands.Execute(kCmdSavePlaylist);
    }
    EXPECT_EQ(failed, (std::vector<std::string>{dir.file("list.m3u/inside.m3u"), dir.file("list.txt")}));
    EXPECT_FALSE(fs::exists(dir.file("list.txt")));
    EXPECT_EQ(settings.recentPlaylists.Entries(), recent);
}

TEST_F(PlaylistFileCommandsTest, ARecentPlaylistThatGivesNothingLeavesTheList) {
    PlaylistFileCommands commands(document, settings, hooks);
    const std::string good = Playlist("good.m3u", "/m/a.mp4\r\n");
    const std::string broken = Playlist("broken.pls", "[Playlist]\r\nFile1=/m/b.mp4\r\n");  // no NumberOfEntries
    const std::string missing = dir.file("missing.m3u");
    // Add puts each path at the front, giving missing, broken, good. The entries are numbered from
    // kCmdRecentPlaylistFirst, so the third (good) is First + 2, and First + 3 has no entry and is
    // disabled.
    for (const std::string& path : {good, broken, missing})
        settings.recentPlaylists.Add(path);  // missing, broken, good
    EXPECT_TRUE(commands.State(kCmdClearRecentPlaylists).enabled);
    EXPECT_TRUE(commands.State(kCmdRecentPlaylistFirst + 2).enabled);
    EXPECT_FALSE(commands.State(kCmdRecentPlaylistFirst + 3).enabled);

    commands.Execute(kCmdRecentPlaylistFirst + 2);  // good: loaded, moves to the top
    EXPECT_EQ(Files(), std::vector<std::string>{"/m/a.mp4"});
    EXPECT_EQ(settings.recentPlaylists.Entries(), (std::vector<std::string>{good, missing, broken}));
    // Now missing sits at First + 1. Loading it fails, so it is dropped from the list and the
    // model keeps a.mp4.
    commands.Execute(kCmdRecentPlaylistFirst + 1);  // missing: nothing changes but the list
    EXPECT_EQ(Files(), std::vector<std::string>{"/m/a.mp4"});
    EXPECT_EQ(settings.recentPlaylists.Entries(), (std::vector<std::string>{good, broken}));
    // Broken has moved up to First + 1. Loading it clears the playlist and drops the path from the
    // list.
    commands.Execute(kCmdRecentPlaylistFirst + 1);  // unreadable: the playlist is left empty
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(settings.recentPlaylists.Entries(), std::vector<std::string>{good});

    commands.Execute(kCmdClearRecentPlaylists);
    EXPECT_EQ(settings.recentPlaylists.Size(), 0);
    EXPECT_FALSE(commands.State(kCmdClearRecentPlaylists).enabled);
    EXPECT_FALSE(commands.State(kCmdRecentPlaylistFirst).enabled);
}

TEST_F(PlaylistFileCommandsTest, ARecentFileOpensAsTheDocumentOrLeavesTheList) {
    PlaylistFileCommands commands(document, settings, hooks);
    // The helper is reused to write an ordinary media file whose name contains "&".
    const std::string there = Playlist("clip & co.mp4", "x");
    const std::string gone = dir.file("gone.mp4");
    settings.recentFiles.Add(gone);
    settings.recentFiles.Add(there);
    // There was added last, so it is at First. Gone's open fails through the hook, which removes
    // it from the recent files.
    commands.Execute(kCmdRecentFileFirst);
    commands.Execute(kCmdRecentFileFirst + 1);
    EXPECT_EQ(opened, (std::vector<std::string>{there, gone}));
    EXPECT_EQ(settings.recentFiles.Entries(), std::vector<std::string>{there});
    EXPECT_TRUE(commands.State(kCmdClearRecentFiles).enabled);
    commands.Execute(kCmdClearRecentFiles);
    EXPECT_FALSE(commands.State(kCmdClearRecentFiles).enabled);
}

TEST_F(PlaylistFileCommandsTest, TheRecentMenusShowTheListsAndRunTheirEntries) {
    const std::string first = Playlist("first.m3u", "/m/1.mp4\r\n");
    const std::string second = Playlist("second.m3u", "/m/2.mp4\r\n/m/3.mp4\r\n");
    // Added last, `first` heads the list at kCmdRecentPlaylistFirst.
    settings.recentPlaylists.Add(second);
    settings.recentPlaylists.Add(first);
    PlaylistFileCommands commands(document, settings, hooks);
    auto* display = new QWidget;
    auto* pane = new QWidget;
    CMainFrame frame(FrameSettings{}, display, pane);
    frame.SetTargets(nullptr, &commands, nullptr);
    // Links the frame's recent menus to the lists in `settings`.
    AttachRecentMenus(frame, settings);

    // The recent-playlist menu is found as the parent of the action for the first entry.
    auto* menu = qobject_cast<QMenu*>(frame.Action(kCmdRecentPlaylistFirst)->parent());
    ASSERT_NE(menu, nullptr);
    // Collects the actions from the clear command up to the last recent id, and shows a disabled
    // one as "(off)".
    auto items = [menu] {
        std::vector<std::pair<int, std::string>> shown;
        for (QAction* action : menu->actions()) {
            const int id = widgets::CommandIdOf(action);
            if (id >= kCmdClearRecentPlaylists && id <= kCmdRecentPlaylistLast)
                shown.emplace_back(id, action->isEnabled() ? action->text().toStdString() : "(off)");
        }
        return shown;
    };
    // Emitted by hand, as opening the menu would, so the menu is rebuilt from the current list.
    emit menu->aboutToShow();
    EXPECT_EQ(items(), (std::vector<std::pair<int, std::string>>{
                           {kCmdRecentPlaylistFirst, first}, {kCmdRecentPlaylistFirst + 1, second},
                           {kCmdClearRecentPlaylists, "Clear Recent Playlist List"}}));

    // The second entry is an item of our own; it goes through the frame.
    for (QAction* action : menu->actions())
        if (widgets::CommandIdOf(action) == kCmdRecentPlaylistFirst + 1)
            action->trigger();
    EXPECT_EQ(Files(), (std::vector<std::string>{"/m/2.mp4", "/m/3.mp4"}));
    // Loading `second` moved it to the front, so the first entry now loads it again.
    frame.Action(kCmdRecentPlaylistFirst)->trigger();  // now "second" heads the list
    EXPECT_EQ(Files(), (std::vector<std::string>{"/m/2.mp4", "/m/3.mp4"}));

    frame.ExecuteCommand(kCmdClearRecentPlaylists);
    emit menu->aboutToShow();
    // With an empty list, a single disabled placeholder keeps the first id, captioned "Recent
    // Playlist", and the clear item is disabled.
    EXPECT_EQ(items(), (std::vector<std::pair<int, std::string>>{{kCmdRecentPlaylistFirst, "(off)"},
                                                                  {kCmdClearRecentPlaylists, "(off)"}}));
    EXPECT_EQ(frame.Action(kCmdRecentPlaylistFirst)->text(), "Recent Playlist");
}
