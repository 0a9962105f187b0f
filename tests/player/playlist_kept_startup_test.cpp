// The user's playlist across starts, crashes and windows: the list a start
// with files replaces stays one step away, a damaged default playlist is
// salvaged and told of, the list is saved while the player runs, and each
// window keeps its own.
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/playlist/playlist_slot.h"
#include "common/playlist/playlist_format.h"

#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

using namespace player;
using platform::RegRoot;
namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::string>;

Files ModelFiles(const playlist::PlaylistModel& model) {
    Files files;
    for (const playlist::PlaylistItem& item : model.Entries())
        files.push_back(item.file);
    return files;
}

Files SavedFiles(const std::string& path) {
    playlist::PlaylistData data;
    if (playlist::PlayPlaylistFormat().Read(path, data) != 0)
        return {"(unreadable)"};
    Files files;
    for (const auto& item : data.Items())
        files.push_back(item.file);
    return files;
}

void Store(const std::string& path, const Files& files) {
    playlist::PlaylistData data;
    for (const std::string& file : files)
        data.AddFile(file);
    ASSERT_EQ(playlist::PlayPlaylistFormat().Write(path, data), 0);
}

int RunPlayer(const std::vector<std::string>& args, const std::function<void(PlayerApp&)>& body) {
    PlayerApp::Hooks hooks;
    hooks.runMainWindow = [&](PlayerApp& app) {
        if (app.Threads().LoaderRunning()) {
            QSignalSpy finished(&app.Threads(), &playlist::PlaylistThreads::loaderFinished);
            EXPECT_TRUE(finished.wait(60000));
        }
        body(app);
        return 0;
    };
    PlayerApp app(std::move(hooks));
    return app.Run(args);
}

std::string RecentPlaylist(int n) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d", n);
    return platform::Registry()
        .GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Recent\\Playlists", name)
        .value_or("");
}

pid_t StartPellary(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {testsupport::BuildRoot() + "/Pellary"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, cargs[0], nullptr, nullptr, cargs.data(), environ) == 0 ? pid : -1;
}

// Waits (at most a minute) until the playlist file holds `files`.
bool WaitForSaved(const std::string& path, const Files& files) {
    for (int i = 0; i < 600; ++i) {
        if (SavedFiles(path) == files)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Waits (at most a minute) until every entry's picture has been looked for.
bool WaitForArtwork(PlayerApp& app) {
    for (int i = 0; i < 600; ++i) {
        bool all = app.Model().Count() > 0;
        for (const playlist::PlaylistItem& item : app.Model().Entries())
            all = all && (item.flags & playlist::kItemArtworkResolved);
        if (all)
            return true;
        QTest::qWait(100);
    }
    return false;
}

Files FolderFiles(const std::string& folder) {
    Files names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The way the process ended: its exit code, or 1000 plus the signal.
int Reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class PlaylistKept : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Registry().SetString(RegRoot::CurrentUser, kRegistryRoot, "AppFolder", testsupport::BuildRoot());
        data = GetDataFolder();
        fs::create_directories(data);
    }
    std::string Data(const std::string& name) const { return data + "/" + name; }

    testsupport::IsolatedHome home;
    std::string data;
};

}  // namespace

TEST_F(PlaylistKept, AStartWithAFileKeepsThePreviousListOneStepAway) {
    const Files months{"/gone/a.mp4", "/gone/b.mp4", "/gone/c.mp4"};
    Store(Data("Default.play"), months);
    const std::string clip = testsupport::ClipAudioWav(2.0);
    RunPlayer({"Pellary", clip}, [&](PlayerApp& app) {
        EXPECT_EQ(ModelFiles(app.Model()), Files{clip});
        // Written and remembered before the window even showed.
        EXPECT_EQ(SavedFiles(Data("Previous Playlist.play")), months);
        EXPECT_EQ(RecentPlaylist(1), Data("Previous Playlist.play"));
    });
    EXPECT_EQ(SavedFiles(Data("Default.play")), Files{clip});
    EXPECT_EQ(SavedFiles(Data("Previous Playlist.play")), months);

    // Opening the previous list from the menu puts the replaced one there in turn.
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        EXPECT_EQ(app.Document().LoadPlaylist(Data("Previous Playlist.play"), false, true), 3);
        EXPECT_EQ(ModelFiles(app.Model()), months);
        EXPECT_EQ(SavedFiles(Data("Previous Playlist.play")), Files{clip});
    });
    EXPECT_EQ(SavedFiles(Data("Default.play")), months);
}

TEST_F(PlaylistKept, ADamagedDefaultPlaylistIsSalvagedAndToldOfOnce) {
    Store(Data("Default.play"), {"/gone/a.mp4", "/gone/b.mp4", "/gone/c.mp4"});
    std::string text = testsupport::ReadFile(Data("Default.play"));
    text.resize(text.find("c.mp4"));  // cut short inside the last entry
    testsupport::WriteFile(Data("Default.play"), text);
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        EXPECT_EQ(ModelFiles(app.Model()), (Files{"/gone/a.mp4", "/gone/b.mp4"}));
        ASSERT_EQ(app.Notices().size(), 1u);
        EXPECT_NE(app.Notices()[0].find("2 entries were recovered"), std::string::npos) << app.Notices()[0];
        EXPECT_NE(app.Notices()[0].find(Data("Default.play.damaged-")), std::string::npos) << app.Notices()[0];
    });
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        EXPECT_TRUE(app.Notices().empty());
        EXPECT_EQ(app.Model().Count(), 2);
    });
}

TEST_F(PlaylistKept, AFurtherWindowKeepsItsListBesideTheFirst) {
    const Files first{"/gone/first.mp4"};
    Store(Data("Default.play"), first);
    // Another window holds "Default.play".
    const playlist::PlaylistSlot other = playlist::PlaylistSlot::Take(data);
    const std::string clip = testsupport::ClipAudioWav(2.0);
    RunPlayer({"Pellary", clip}, [&](PlayerApp& app) { EXPECT_EQ(app.Slot().Number(), 2); });
    EXPECT_EQ(SavedFiles(Data("Default.play")), first);
    EXPECT_EQ(SavedFiles(Data("Default 2.play")), Files{clip});
    EXPECT_EQ(RecentPlaylist(1), Data("Default 2.play"));  // offered again
    // Its next start without files brings its own list back.
    RunPlayer({"Pellary"}, [&](PlayerApp& app) { EXPECT_EQ(ModelFiles(app.Model()), Files{clip}); });
}

TEST_F(PlaylistKept, AKilledPlayerKeepsTheFilesAddedSecondsBefore) {
    const std::string clip = testsupport::ClipAudioWav(2.0);
    const pid_t pid = StartPellary({clip});
    ASSERT_GT(pid, 0);
    const bool saved = WaitForSaved(Data("Default.play"), Files{clip});
    kill(pid, SIGKILL);
    EXPECT_EQ(Reap(pid), 1000 + SIGKILL);  // it was running all along
    EXPECT_TRUE(saved);
    EXPECT_EQ(SavedFiles(Data("Default.play")), Files{clip});
}

TEST_F(PlaylistKept, TwoWindowsKeepBothLists) {
    platform::Registry().SetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "SingleWindow", 0);
    const std::string one = testsupport::ClipAudioWav(2.0);
    const std::string two = testsupport::ClipAudioWav(3.0);
    const pid_t first = StartPellary({one});
    ASSERT_GT(first, 0);
    const bool firstSaved = WaitForSaved(Data("Default.play"), Files{one});
    const pid_t second = StartPellary({two});
    const bool secondSaved = second > 0 && WaitForSaved(Data("Default 2.play"), Files{two});
    // The window closed first and the one closed last each write only their own.
    kill(first, SIGTERM);
    EXPECT_EQ(Reap(first), 0);
    if (second > 0) {
        kill(second, SIGTERM);
        EXPECT_EQ(Reap(second), 0);
    }
    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(SavedFiles(Data("Default.play")), Files{one});
    EXPECT_EQ(SavedFiles(Data("Default 2.play")), Files{two});
    // The next first window offers the other's list again.
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        EXPECT_EQ(ModelFiles(app.Model()), Files{one});
        EXPECT_EQ(app.Settings().recentPlaylists.Entries().front(), Data("Default 2.play"));
    });
}

TEST_F(PlaylistKept, StartsOverTheSameFilesLeaveOnePicturePerFile) {
    const std::string one = testsupport::ClipH264Aac(2.0);
    const std::string two = testsupport::ClipH264Aac(3.0);
    Files artwork;
    // Started with the files, with them again, then with the kept list alone.
    for (const Files& args : {Files{"Pellary", one, two}, Files{"Pellary", one, two}, Files{"Pellary"}})
        RunPlayer(args, [&](PlayerApp& app) {
            ASSERT_TRUE(WaitForArtwork(app));
            Files names;
            for (const playlist::PlaylistItem& item : app.Model().Entries())
                names.push_back(item.artwork);
            if (artwork.empty())
                artwork = names;
            EXPECT_EQ(names, artwork);  // the pictures made at the first start, taken again
        });
    ASSERT_EQ(artwork.size(), 2u);
    ASSERT_FALSE(artwork[0].empty());
    EXPECT_NE(artwork[0], artwork[1]);
    Files expected = artwork;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderFiles(Data("Temp")), expected);

    // Another window's list shows the first picture too: removing our entry
    // leaves it, and the other picture, which no list shows any more, goes.
    fs::remove(Data("Previous Playlist.play"));
    playlist::PlaylistData other;
    other.AddFile(one);
    other.Items().back().artwork = artwork[0];
    ASSERT_EQ(playlist::PlayPlaylistFormat().Write(Data("Default 2.play"), other), 0);
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        app.Document().RemoveEntry(0);
        app.Document().RemoveEntry(0);
    });
    EXPECT_EQ(FolderFiles(Data("Temp")), Files{artwork[0]});
}
