// Pellary's playlist as a person meets it: started from a shell with relative
// paths, with playlist files written by other players, with folders, files and
// lists side by side; what plays, what the window's title says, and what the
// player remembers in "Default.play" and its recent files once it is closed.
#include "common/playlist/playlist_format.h"
#include "platform/registry.h"
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// An MPEG program stream: by default long enough to be seen playing.
std::string Clip(int seconds = 8) {
    const std::string length = std::to_string(seconds);
    return testsupport::MakeClip("journey_clip_" + length + "s.mpg",
                                 {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + length, "-f", "lavfi",
                                  "-i", "sine=duration=" + length, "-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"});
}

class PlaylistJourney : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ok()) << session.error(); }

    // A file of the scratch folder, its folders made.
    std::string Place(const std::string& name, const std::string& from = "") {
        const fs::path path = fs::path(session.Scratch()) / name;
        fs::create_directories(path.parent_path());
        if (!from.empty())
            fs::copy_file(from, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = Place(name);
        testsupport::WriteFile(path, text);
        return path;
    }

    // Pellary's main window: its title is the program's name or, while an entry plays, "<title> - i/n".
    static std::string MainWindow(const journey::App& app) {
        return journey::WaitForWindow("^(Pellary|.* - [0-9]+/[0-9]+)$", app.pid(), 15000);
    }

    // The file the playback tool plays, once one plays ("" when none does within the time).
    static std::string PlayingFile(const std::vector<std::string>& candidates, int timeoutMs = 15000) {
        std::string found;
        journey::WaitFor(
            [&] {
                for (const int pid : journey::ProcessesNamed("Quenby")) {
                    const std::vector<std::string> args = journey::ProcessArguments(pid);
                    for (const std::string& file : candidates)
                        if (std::find(args.begin(), args.end(), file) != args.end())
                            found = file;
                }
                return !found.empty();
            },
            timeoutMs, 100);
        return found;
    }

    // The tool has ended (the entry played to its end, or could not be played).
    static bool Ended(const std::string& file, int timeoutMs = 15000) {
        return journey::WaitFor([&] { return PlayingFile({file}, 0).empty(); }, timeoutMs, 100);
    }

    // Closed as its close box would close it (the program turns SIGTERM into that).
    // The playback tool ends with it.
    static void Quit(journey::App& app) {
        EXPECT_EQ(app.Terminate(15000), 0) << app.Output();
        EXPECT_TRUE(journey::WaitFor([] { return journey::ProcessesNamed("Quenby").empty(); }, 10000));
    }

    // A thumbnail is named after its entry's title and a digest of its file and
    // settings: "c 1a2b3c4d.jpg".
    bool HasThumbnail(const std::string& title) const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(session.DataHome() + "/Vantrel/Pellary/Temp", ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(title + " ", 0) == 0 && name.size() == title.size() + 13 && name.ends_with(".jpg"))
                return true;
        }
        return false;
    }

    std::string DefaultPlay() const { return session.DataHome() + "/Vantrel/Pellary/Default.play"; }

    std::vector<playlist::PlaylistItem> Saved() const {
        playlist::PlaylistData data;
        EXPECT_EQ(playlist::PlayPlaylistFormat().Read(DefaultPlay(), data), 0);
        return data.Items();
    }
    std::vector<std::string> SavedFiles() const {
        std::vector<std::string> files;
        for (const playlist::PlaylistItem& item : Saved())
            files.push_back(item.file);
        return files;
    }

    journey::DesktopSession session;
};

}  // namespace

// `cd ~/Videos; Pellary clip.mpg`, closed, started again from elsewhere: the
// entry, the default playlist and the recent files hold the whole path, and it plays.
TEST_F(PlaylistJourney, APathGivenRelativeIsKeptWhole) {
    const std::string clip = Place("Videos/clip.mpg", Clip(2));
    {
        journey::App pellary({"Pellary", "clip.mpg"}, session.Scratch() + "/Videos");
        ASSERT_FALSE(MainWindow(pellary).empty()) << pellary.Output();
        EXPECT_EQ(PlayingFile({clip, "clip.mpg"}), clip);
        // Played to its end: it has started, so it is a recent file now.
        EXPECT_TRUE(Ended(clip));
        Quit(pellary);
    }
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{clip});
    EXPECT_EQ(platform::Registry().GetString(platform::RegRoot::CurrentUser,
                                             "Software\\Vantrel\\Pellary\\Recent\\Files", "01"),
              clip);

    // From another folder, the remembered entry plays when asked to.
    journey::App again({"Pellary"}, Place("elsewhere/"));
    const std::string window = MainWindow(again);
    ASSERT_FALSE(window.empty()) << again.Output();
    ASSERT_TRUE(journey::Key(window, "ctrl+p"));
    EXPECT_EQ(PlayingFile({clip, "clip.mpg"}), clip);
    EXPECT_TRUE(journey::WaitForTitle(window, "^clip - 1/1$")) << journey::WindowTitle(window);
}

// `Pellary list.m3u` plays the list's first entry; the title shows the list's
// own title for it, or its file name while it has not been probed.
TEST_F(PlaylistJourney, APlaylistGivenToThePlayerPlaysItsFirstEntry) {
    const std::string first = Place("media/first.mpg", Clip());
    const std::string second = Place("media/second.mpg", Clip());
    Write("titled.m3u", "#EXTM3U\r\n#EXTINF:8,The First\r\nmedia/first.mpg\r\n#EXTINF:8,The Second\r\nmedia/second.mpg\r\n");
    Write("plain.m3u", "media/second.mpg\nmedia/first.mpg\n");
    {
        journey::App pellary({"Pellary", "titled.m3u"}, session.Scratch());
        const std::string window = MainWindow(pellary);
        ASSERT_FALSE(window.empty()) << pellary.Output();
        EXPECT_EQ(PlayingFile({first, second}), first);
        EXPECT_TRUE(journey::WaitForTitle(window, "^The First - 1/2$")) << journey::WindowTitle(window) << pellary.Output();
        Quit(pellary);
    }
    // Played at once, before any probe: the file name stands in for the title.
    journey::App pellary({"Pellary", "plain.m3u"}, session.Scratch());
    const std::string window = MainWindow(pellary);
    ASSERT_FALSE(window.empty()) << pellary.Output();
    EXPECT_EQ(PlayingFile({first, second}), second);
    EXPECT_TRUE(journey::WaitForTitle(window, "^second\\.mpg - 1/2$")) << journey::WindowTitle(window) << pellary.Output();
}

// Several files at once, as the converter's "Play" and auto play hand them over.
TEST_F(PlaylistJourney, FilesHandedOverTogetherPlayTheFirst) {
    const std::string a = Place("out/a.mpg", Clip());
    const std::string b = Place("out/b.mpg", Clip());
    const std::string c = Place("out/c.mpg", Clip());
    journey::App pellary({"Pellary", a, b, c});
    ASSERT_FALSE(MainWindow(pellary).empty()) << pellary.Output();
    EXPECT_EQ(PlayingFile({a, b, c}), a);
    // Every file is in once the thumbnails are being made (after the last one was admitted).
    EXPECT_TRUE(journey::WaitFor([&] { return HasThumbnail("c"); }, 15000));
    Quit(pellary);
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{a, b, c}));
}

// `Pellary folder a.mp4 list.m3u`: the entries follow the arguments' order.
TEST_F(PlaylistJourney, ArgumentsKeepTheirOrder) {
    const std::string inFolder = Place("folder/in folder.mpg", Clip());
    const std::string single = Place("single.mpg", Clip());
    const std::string listed = Place("listed/listed.mpg", Clip());
    Write("list.m3u", "#EXTINF:8,Listed\nlisted/listed.mpg\n/gone/missing.mpg\n");
    {
        journey::App pellary({"Pellary", "folder", "single.mpg", "list.m3u"}, session.Scratch());
        ASSERT_FALSE(MainWindow(pellary).empty()) << pellary.Output();
        EXPECT_EQ(PlayingFile({inFolder, single, listed}), inFolder);
        EXPECT_TRUE(journey::WaitFor([&] { return HasThumbnail("Listed"); }, 15000));
        Quit(pellary);
    }
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{inFolder, single, listed, "/gone/missing.mpg"}));
}

// Playlists as other players write them: a ".pls" with lower-case keys and
// titles, a large UTF-8 ".m3u" with "#EXTINF" lines, a byte-order mark and CR
// LF line ends. Their titles are what the window shows and what is kept.
TEST_F(PlaylistJourney, TitlesOfRealWorldPlaylistsAreShown) {
    const std::string clip = Place("music/clip.mpg", Clip());
    Write("radio.pls", "[playlist]\nnumberofentries=3\nfile1=music/clip.mpg\ntitle1=Morning Show (Live)\nlength1=-1\n"
                       "file2=http://127.0.0.1:9/stream\ntitle2=Dead Stream\nfile3=/gone/missing.mpg\nversion=2\n");
    {
        journey::App pellary({"Pellary", "radio.pls"}, session.Scratch());
        const std::string window = MainWindow(pellary);
        ASSERT_FALSE(window.empty()) << pellary.Output();
        EXPECT_EQ(PlayingFile({clip}), clip);
        EXPECT_TRUE(journey::WaitForTitle(window, "^Morning Show \\(Live\\) - 1/3$")) << journey::WindowTitle(window);
        Quit(pellary);
    }
    const std::vector<playlist::PlaylistItem> radio = Saved();
    ASSERT_EQ(radio.size(), 3u);
    EXPECT_EQ(radio[1].title, "Dead Stream");

    std::string large = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:8,Ærøskøbing Ensemble - Überlied №1\r\nmusic/clip.mpg\r\n";
    for (int i = 2; i <= 3000; ++i)
        large += "#EXTINF:-1 tvg-id=\"ch" + std::to_string(i) + "\" tvg-name=\"Kanal, " + std::to_string(i) +
                 "\" group-title=\"Welt\",Kanal " + std::to_string(i) + " — Nachrichten\r\nhttp://127.0.0.1:9/ch/" +
                 std::to_string(i) + ".ts\r\n";
    Write("große Liste.m3u8", large);
    {
        journey::App pellary({"Pellary", "große Liste.m3u8"}, session.Scratch());
        const std::string window = MainWindow(pellary);
        ASSERT_FALSE(window.empty()) << pellary.Output();
        EXPECT_EQ(PlayingFile({clip}), clip);
        EXPECT_TRUE(journey::WaitForTitle(window, "^Ærøskøbing Ensemble - Überlied №1 - 1/3000$"))
            << journey::WindowTitle(window);
        Quit(pellary);
    }
    const std::vector<playlist::PlaylistItem> saved = Saved();
    ASSERT_EQ(saved.size(), 3000u);
    EXPECT_EQ(saved[2999].title, "Kanal 3000 — Nachrichten");
    EXPECT_EQ(saved[2999].file, "http://127.0.0.1:9/ch/3000.ts");
}
