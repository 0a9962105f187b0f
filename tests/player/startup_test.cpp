// The player's start-up and end, in process with its hooks and as the real
// program ended by a signal.
#include "player/app/placeholder_window.h"
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/playlist/default_playlist.h"
#include "common/playlist/playlist_format.h"

#include "test_support.h"

#include <QListView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using namespace player;
using platform::RegRoot;
namespace fs = std::filesystem;

namespace {

void UseBuildTreeAsAppFolder() {
    platform::Registry().SetString(RegRoot::CurrentUser, kRegistryRoot, "AppFolder", testsupport::BuildRoot());
}

std::vector<std::string> Files(const playlist::PlaylistModel& model) {
    std::vector<std::string> files;
    for (const playlist::PlaylistItem& item : model.Entries())
        files.push_back(item.file);
    return files;
}

std::vector<std::string> SavedFiles(const std::string& path) {
    playlist::PlaylistData data;
    if (playlist::PlayPlaylistFormat().Read(path, data) != 0)
        return {"(unreadable)"};
    std::vector<std::string> files;
    for (const auto& item : data.Items())
        files.push_back(item.file);
    return files;
}

// The auto-play target as the window found it, before the loader ended (its end clears it).
int g_autoPlayAtStart = -1;

// Runs the application with `body` as the window's life, after the loader is done.
int RunPlayer(const std::vector<std::string>& args, const std::function<void(PlayerApp&)>& body) {
    PlayerApp::Hooks hooks;
    hooks.runMainWindow = [&](PlayerApp& app) {
        g_autoPlayAtStart = app.Document().AutoPlayTarget();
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

class PlayerStartup : public ::testing::Test {
protected:
    void SetUp() override { UseBuildTreeAsAppFolder(); }
    std::string DefaultPlay() { return playlist::DefaultPlaylistPath(GetDataFolder()); }

    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(PlayerStartup, WithoutArgumentsTheDefaultPlaylistComesBack) {
    playlist::PlaylistData stored;
    stored.AddFile("/gone/a.mp4");
    stored.AddFile("/gone/b.mp4");
    ASSERT_EQ(playlist::PlayPlaylistFormat().Write(DefaultPlay(), stored), 0);
    RunPlayer({"Pellary"}, [&](PlayerApp& app) {
        EXPECT_EQ(Files(app.Model()), (std::vector<std::string>{"/gone/a.mp4", "/gone/b.mp4"}));
        EXPECT_EQ(app.Document().AutoPlayTarget(), -1);  // nothing plays by itself
        EXPECT_EQ(app.Settings().tempFolder, GetDataFolder() + "/Temp");
        EXPECT_EQ(app.Tools().proberPath, testsupport::BuildRoot() + "/Orvane/Sarvit");
        app.Document().AddPath("/gone/c.mp4");  // pending only: not saved
    });
    EXPECT_EQ(SavedFiles(DefaultPlay()), (std::vector<std::string>{"/gone/a.mp4", "/gone/b.mp4"}));
    platform::Registry reg;
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Classes\\.play", ""), "Vantrel.Pellary.play");
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "LoadLastPlaylist"), 1u);

    // With LoadLastPlaylist off nothing is loaded, and nothing is saved.
    reg.SetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "LoadLastPlaylist", 0);
    RunPlayer({"Pellary"}, [&](PlayerApp& app) { EXPECT_EQ(app.Model().Count(), 0); });
    EXPECT_EQ(SavedFiles(DefaultPlay()), (std::vector<std::string>{"/gone/a.mp4", "/gone/b.mp4"}));
}

TEST_F(PlayerStartup, ArgumentsReplaceTheDefaultPlaylist) {
    playlist::PlaylistData stored;
    stored.AddFile("/gone/old.mp4");
    ASSERT_EQ(playlist::PlayPlaylistFormat().Write(DefaultPlay(), stored), 0);
    fs::create_directories(dir.path() / "folder" / "deep");
    const std::string video = dir.file("folder/v.mp4");
    const std::string audio = dir.file("folder/deep/a.wav");
    fs::copy_file(testsupport::ClipH264Aac(2.0), video);
    fs::copy_file(testsupport::ClipAudioWav(2.0), audio);
    const std::string listed = testsupport::ClipAudioWav(3.0);
    testsupport::WriteFile(dir.file("list.m3u"), "#EXTM3U\n" + listed + "\n");
    // Every argument in its place: the folder's files, then the playlist's entries.
    const std::vector<std::string> expected{audio, video, listed};
    RunPlayer({"Pellary", "/s", dir.file("folder"), dir.file("list.m3u")}, [&](PlayerApp& app) {
        EXPECT_EQ(Files(app.Model()), expected);
        EXPECT_EQ(g_autoPlayAtStart, 0);
        EXPECT_EQ(app.Document().AutoPlayTarget(), -1);
    });
    EXPECT_EQ(SavedFiles(DefaultPlay()), expected);

    // A playlist alone arrives through the loader too, so that its first entry can play.
    RunPlayer({"Pellary", dir.file("list.m3u")}, [&](PlayerApp& app) {
        EXPECT_EQ(Files(app.Model()), std::vector<std::string>{listed});
        EXPECT_EQ(g_autoPlayAtStart, 0);
    });
}

TEST_F(PlayerStartup, PlaceholderListsTheTitles) {
    playlist::PlaylistModel model;
    playlist::PlaylistItem item;
    item.file = "/v/a.mp4";
    item.title = "A title";
    model.Append(item);
    model.Append(playlist::PlaylistItem{0, "/v/b.mp4", 0, "", ""});
    PlaceholderWindow window(model);
    window.show();
    auto* list = window.findChild<QListView*>("playlist");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "A title");
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "b.mp4");  // not probed: the file name
    EXPECT_EQ(window.windowTitle(), "Pellary");
}

namespace {

// Starts Pellary, ends it with a signal once its window and loader are up.
int RunPellaryAndSignal(const std::vector<std::string>& args, int sig) {
    std::vector<std::string> argv = {testsupport::BuildRoot() + "/Pellary"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunUntilSignalled(argv, sig, 1500);
}

}  // namespace

TEST_F(PlayerStartup, SignalsEndTheProgramAsItsCloseBoxDoes) {
    const std::string audio = testsupport::ClipAudioWav(2.0);
    EXPECT_EQ(RunPellaryAndSignal({audio, "/s"}, SIGTERM), 0);
    EXPECT_EQ(SavedFiles(DefaultPlay()), (std::vector<std::string>{audio}));
    // The next start without arguments reloads it, and saves it again at the end.
    EXPECT_EQ(RunPellaryAndSignal({}, SIGINT), 0);
    EXPECT_EQ(SavedFiles(DefaultPlay()), (std::vector<std::string>{audio}));
    EXPECT_EQ(platform::Registry().GetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "Volume"),
              100u);
}
