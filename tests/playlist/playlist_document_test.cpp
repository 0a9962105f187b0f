// The playlist operations on the model with the real prober on generated clips:
// adding paths and folders, admitting queued paths, loading and saving, and the
// default playlist's life.
#include "common/tools/probe.h"
#include "player/playlist/default_playlist.h"
#include "player/playlist/playlist_document.h"
#include "common/playlist/playlist_format.h"
#include "player/playlist/playlist_loader.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

using namespace playlist;
namespace fs = std::filesystem;

namespace {

// Builds a single-frame 64x48 PNG through the shared clip maker. It serves as a picture the player
// must refuse: by its extension when found in a folder, and by the probe once it is copied under a
// non-picture name such as "still.dat".
std::string StillPicture() {
    return testsupport::MakeClip("still_64x48.png",
                                 {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1"});
}

// Records what the operations ask of the workers.
struct FakeWorkers : PlaylistWorkers {
    // Holds only a reference to the model, so the model must outlive the fake. Each stop records
    // the model's count at that moment. A recorded 2 therefore proves the workers were stopped
    // while the old entries were still in place.
    explicit FakeWorkers(const PlaylistModel& m) : model(m) {}
    void StopWorkers() override { stops.push_back(model.Count()); }
    void StartLoader() override { ++starts; }
    const PlaylistModel& model;
    std::vector<int> stops;  // the entry count at each stop
    int starts = 0;
};

// Each test gets a fresh temporary folder, model and document. SetUp points the prober at the tool
// path before any test runs, because admission and ReadEntryMediaInfo start it.
class PlaylistDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { tools::SetProberPath(testsupport::ToolPath("Sarvit")); }

    // Lists the model's entry paths in model order, so that a whole result can be compared with
    // one expected vector.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const PlaylistItem& item : model.Entries())
            files.push_back(item.file);
        return files;
    }
    // Creates the destination's parent folders and overwrites any earlier copy, then returns the
    // new path. This lets a test give a generated clip a chosen name, extension or letter case,
    // for example "f/sub/b.wav" or "CLIP.WAV".
    std::string Copy(const std::string& from, const std::string& name) {
        fs::create_directories(fs::path(dir.file(name)).parent_path());
        fs::copy_file(from, dir.file(name), fs::copy_options::overwrite_existing);
        return dir.file(name);
    }

    testsupport::TempDir dir;
    PlaylistModel model;
    // The document keeps a reference to the model, so the model must be declared first. Members
    // are built in declaration order and destroyed in reverse.
    PlaylistDocument document{model};
};

}  // namespace

TEST_F(PlaylistDocumentTest, AddPathQueuesMediaRefusesPicturesAndAppendsPlaylists) {
    testsupport::WriteFile(dir.file("two.m3u"), "/x/1.mp4\n/x/2.mp4\n");
    // With nothing waiting, a playlist's entries come at once, not probed.
    EXPECT_EQ(document.AddPath(dir.file("two.m3u")), 2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"/x/1.mp4", "/x/2.mp4"}));
    struct Case {
        std::string path;
        int result;
    };
    // Ordinary media and a stream URL are queued and count 1. Pictures are refused by extension
    // whatever the letter case and count 0. An existing playlist counts its 2 entries, and a
    // missing playlist counts 0.
    const Case cases[] = {{"/x/a.mp4", 1}, {"/x/PHOTO.JPG", 0}, {"/x/b.Tiff", 0}, {"/x/c.ico", 0},
                          {"http://host/live", 1}, {dir.file("two.m3u"), 2}, {dir.file("missing.pls"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(document.AddPath(c.path), c.result) << c.path;
    // Behind paths that wait, they wait too.
    EXPECT_EQ(model.Count(), 2);
    EXPECT_EQ(document.Pending().Size(), 4u);
}

TEST_F(PlaylistDocumentTest, EntriesKeepTheOrderInWhichTheyWereAdded) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    testsupport::WriteFile(dir.file("list.m3u"), "#EXTINF:5,Gone\n/x/gone.mp4\n/x/also gone.mp4\n");
    using How = PlaylistDocument::PlaylistEntries;
    // Both modes must give the same order. The first AddPath queues the video, so the playlist
    // added after it has to wait in either mode.
    for (const How how : {How::AtOnceWhenNothingWaits, How::Queued}) {
        document.RemoveAll();
        document.AddPath(video, how);
        document.AddPath(dir.file("list.m3u"), how);
        document.AddPath(audio, how);
        document.AddPath(dir.file("list.m3u"), how);
        // Nothing has been admitted yet: every path, playlists included, sits in the queue behind
        // the video.
        EXPECT_EQ(model.Count(), 0);
        // The stored entries are neither probed (they would be dropped) nor tested for duplicates.
        EXPECT_EQ(document.AdmitAllPending(), 6);
        EXPECT_EQ(Files(), (std::vector<std::string>{video, "/x/gone.mp4", "/x/also gone.mp4", audio, "/x/gone.mp4",
                                                     "/x/also gone.mp4"}));
        // Entry 1 is the first stored path. It takes its title from the "#EXTINF:5,Gone" line
        // above it.
        EXPECT_EQ(model.At(1)->title, "Gone");
    }
    // Queued on purpose, a playlist waits even when nothing else does.
    document.RemoveAll();
    EXPECT_EQ(document.AddPath(dir.file("list.m3u"), How::Queued), 2);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(document.Pending().Size(), 2u);
}

TEST_F(PlaylistDocumentTest, AdmittingProbesAndDropsWhatIsNoMedia) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(3.0);
    // The ".dat" name gets past the extension rule, so only the probe can drop this picture.
    const std::string still = Copy(StillPicture(), "still.dat");  // a picture the extension rule misses
    const std::string broken = dir.file("broken.mp4");
    testsupport::WriteFile(broken, "not a video");
    for (const std::string& path : {video, still, broken, audio, dir.file("missing.mp4")})
        document.AddPath(path);
    // Of the five paths only the video and the audio clip survive. The still, the broken file and
    // the missing file are each dropped by the probe.
    EXPECT_EQ(document.AdmitAllPending(), 2);
    ASSERT_EQ(Files(), (std::vector<std::string>{video, audio}));
    const PlaylistItem& v = *model.At(0);
    // Only these three bits are masked, so the check holds whatever other flags the probe sets.
    EXPECT_EQ(v.flags & (kItemHasVideo | kItemHasAudio | kItemMediaRead), kItemHasVideo | kItemHasAudio | kItemMediaRead);
    // Durations are in microseconds: a 2-second clip is expected near 2,000,000, within 100,000.
    EXPECT_NEAR(static_cast<double>(v.duration), 2e6, 1e5);
    EXPECT_EQ(v.title, fs::path(video).stem().string());
    const PlaylistItem& a = *model.At(1);
    EXPECT_EQ(a.flags & (kItemHasVideo | kItemHasAudio), kItemHasAudio);
    // For the 3-second clip the duration role shows minutes and two-digit seconds, giving "0:03".
    EXPECT_EQ(model.data(model.index(1), PlaylistModel::DurationTextRole).toString(), "0:03");
    EXPECT_EQ(model.data(model.index(1)).toString().toStdString(), a.title);
    EXPECT_EQ(document.Pending().Size(), 0u);

    // An entry whose media information was read is not probed again.
    PlaylistItem read = v;
    read.file = dir.file("gone.mp4");
    EXPECT_EQ(ReadEntryMediaInfo(read), 0);
    EXPECT_EQ(read.duration, v.duration);
}

TEST_F(PlaylistDocumentTest, AnEntryAlwaysHasATitleToShow) {
    const std::string tagged = testsupport::MakeClip(
        "tagged_title.wav", {"-f", "lavfi", "-i", "sine=duration=1", "-metadata", "title=  The Tag  "});
    const std::string untagged = testsupport::ClipAudioWav(2.0);
    struct Case {
        std::string file, listTitle;
        std::string before;  // shown before the probe
        std::string after;   // shown once probed ("" when the probe fails)
    };
    // "before" is the list title or, failing that, the file name. "after" prefers the media's own
    // tag, trimmed of spaces, then the list title, then the file stem. A probe of a missing file,
    // an unreachable stream or "/" must fail.
    const Case cases[] = {
        {tagged, "", fs::path(tagged).filename().string(), "The Tag"},
        {tagged, "From the list", "From the list", "The Tag"},  // the media's own title first
        {untagged, "From the list", "From the list", "From the list"},
        {untagged, "", fs::path(untagged).filename().string(), fs::path(untagged).stem().string()},
        {dir.file("missing clip.mpg"), "", "missing clip.mpg", ""},
        {"http://127.0.0.1:1/live/stream", "", "http://127.0.0.1:1/live/stream", ""},
        {"/", "", "/", ""},
    };
    for (const Case& c : cases) {
        PlaylistItem item;
        item.file = c.file;
        item.title = c.listTitle;
        EXPECT_EQ(DisplayTitle(item), c.before) << c.file;
        // When the probe fails the case must expect "", so a case cannot silently pass without
        // being probed.
        if (ReadEntryMediaInfo(item) == 0)
            EXPECT_EQ(DisplayTitle(item), c.after) << c.file;
        else
            EXPECT_EQ(c.after, "") << c.file;
    }
    // The model shows the same.
    model.Append(PlaylistItem{0, "/x/clip.mpg", 0, "", ""});
    // With no title set, the model's display role falls back to the file name, extension included.
    EXPECT_EQ(model.data(model.index(0)).toString(), "clip.mpg");
}

TEST_F(PlaylistDocumentTest, DuplicatesDifferingInCaseFollowTheSetting) {
    const std::string lower = Copy(testsupport::ClipAudioWav(2.0), "clip.wav");
    const std::string upper = Copy(testsupport::ClipAudioWav(2.0), "CLIP.WAV");
    // With duplicates allowed all three adds stay. Without them only the first is kept, which
    // shows the duplicate test ignores letter case ("clip.wav" against "CLIP.WAV").
    for (const bool allow : {true, false}) {
        document.RemoveAll();
        document.SetAllowDuplicates(allow);
        document.AddPath(lower);
        document.AddPath(upper);
        document.AddPath(lower);
        document.AdmitAllPending();
        EXPECT_EQ(model.Count(), allow ? 3 : 1) << allow;
    }
    // A playlist holding the same path twice keeps both, whatever the setting.
    testsupport::WriteFile(dir.file("twice.m3u"), lower + "\n" + upper + "\n");
    // The count goes from the 1 left by the last round to 3. Entries from a playlist skip the
    // duplicate test.
    EXPECT_EQ(document.AppendPlaylist(dir.file("twice.m3u")), 2);
    EXPECT_EQ(model.Count(), 3);
}

TEST_F(PlaylistDocumentTest, AddFolderTakesMediaAndPlaylistEntries) {
    Copy(testsupport::ClipH264Aac(2.0), "f/a.mp4");
    Copy(testsupport::ClipAudioWav(2.0), "f/sub/b.wav");
    Copy(StillPicture(), "f/cover.PNG");
    testsupport::WriteFile(dir.file("f/sub/list.m3u"), "/x/1.mp4\n/x/2.mp4\n");
    // Without recursion only a.mp4 is found, and "cover.PNG" is refused as a picture. With
    // recursion b.wav and the two entries of list.m3u are added as well.
    EXPECT_EQ(document.AddFolder(dir.file("f"), "*", false), 1);
    EXPECT_EQ(document.AddFolder(dir.file("f"), "*", true), 1 + 1 + 2);
    // The filter holds several patterns split by ';'. Only b.wav and the playlist's two entries
    // match: 1 + 2.
    EXPECT_EQ(document.AddFolder(dir.file("f"), "*.wav;*.m3u", true), 1 + 2);
    EXPECT_EQ(document.AddFolder(dir.file("nothing here"), "*", true), 0);
    // The playlist's entries wait behind the files found before it.
    EXPECT_EQ(document.Pending().Size(), 8u);
    EXPECT_EQ(model.Count(), 0);
}

TEST_F(PlaylistDocumentTest, LoadPlaylistReplacesTheEntriesAfterStoppingTheWorkers) {
    FakeWorkers workers(model);
    document.SetWorkers(&workers);
    std::vector<std::string> recent;
    document.SetAddRecentPlaylist([&](const std::string& path) { recent.push_back(path); });
    PlaylistData stored;
    PlaylistItem known;
    known.flags = kItemHasVideo | kItemHasAudio | kItemMediaRead | kItemArtworkResolved;
    known.file = dir.file("gone.mp4");
    known.duration = 42;
    known.title = "Known";
    stored.Add(known);
    stored.Add(known);
    ASSERT_EQ(PlayPlaylistFormat().Write(dir.file("list.play"), stored), 0);
    testsupport::WriteFile(dir.file("bad.play"), "<Plays><Play>");

    // a.mp4 is queued, and the playlist's two entries then go straight into the model because its
    // queue mode differs. This gives the model 2 entries and a pending queue of 1.
    document.AddPath("/x/a.mp4");
    document.AppendPlaylist(dir.file("list.play"));
    // No file: nothing changes.
    EXPECT_EQ(document.LoadPlaylist(dir.file("missing.play"), true, true), 0);
    EXPECT_EQ(model.Count(), 2);
    EXPECT_TRUE(workers.stops.empty());

    // The loaded list replaces the model's entries and empties the queue. The workers were stopped
    // before this and restarted once after it. Both identical stored entries are kept, and the
    // file joins the recent list.
    EXPECT_EQ(document.LoadPlaylist(dir.file("list.play"), true, true), 2);
    EXPECT_EQ(workers.stops, (std::vector<int>{2}));  // stopped while the entries were still there
    EXPECT_EQ(workers.starts, 1);
    EXPECT_EQ(document.Pending().Size(), 0u);
    EXPECT_EQ(model.Entries(), stored.Items());  // as stored: not probed
    EXPECT_EQ(document.AutoPlayTarget(), 0);
    EXPECT_EQ(recent, (std::vector<std::string>{dir.file("list.play")}));

    // A file that cannot be read leaves the playlist empty.
    EXPECT_EQ(document.LoadPlaylist(dir.file("bad.play"), true, true), 0);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(document.AutoPlayTarget(), -1);
    EXPECT_EQ(recent.size(), 1u);
}

TEST_F(PlaylistDocumentTest, SavePlaylistChoosesTheKindByExtension) {
    std::vector<std::string> recent;
    document.SetAddRecentPlaylist([&](const std::string& path) { recent.push_back(path); });
    testsupport::WriteFile(dir.file("one.m3u"), "/x/1.mp4\n");
    document.AppendPlaylist(dir.file("one.m3u"));
    // A path without an extension is saved as ".play" with that extension added. The return value
    // is the number of entries written.
    EXPECT_EQ(document.SavePlaylist(dir.file("noext"), true), 1);
    EXPECT_TRUE(fs::exists(dir.file("noext.play")));
    // An extension with no playlist kind gives -1. ".PLS" is matched whatever its letter case.
    // Only the save made with true reached the recent list.
    EXPECT_EQ(document.SavePlaylist(dir.file("list.txt"), false), -1);
    EXPECT_EQ(document.SavePlaylist(dir.file("out.PLS"), false), 1);
    EXPECT_EQ(recent, (std::vector<std::string>{dir.file("noext.play")}));
    document.RemoveAll();
    // An empty playlist saves as an empty file and returns 0 entries.
    EXPECT_EQ(document.SavePlaylist(dir.file("empty.m3u"), true), 0);
    EXPECT_EQ(testsupport::ReadFile(dir.file("empty.m3u")), "");
}

TEST_F(PlaylistDocumentTest, DefaultPlaylistLife) {
    const std::string data = dir.file("data");
    const std::string temp = dir.file("data/Temp");
    fs::create_directories(temp);
    PlaylistData stored;
    PlaylistItem item;
    item.flags = kItemMediaRead | kItemArtworkResolved;
    item.file = "/x/a.mp4";
    // A bare artwork name refers to a thumbnail in the player's Temp folder. The path beside the
    // media in the next entry does not.
    item.artwork = "a.jpg";
    stored.Add(item);
    item.file = "/x/b.mp4";
    item.artwork = "/x/b.jpg";  // beside the media: not the player's
    item.flags |= kItemArtworkBesideMedia;
    stored.Add(item);
    ASSERT_EQ(PlayPlaylistFormat().Write(DefaultPlaylistPath(data), stored), 0);
    testsupport::WriteFile(temp + "/a.jpg", "thumbnail");

    // With false the default playlist is not opened, so 0 entries come in. With true both entries
    // are loaded, but unlike LoadPlaylist no entry is chosen to auto-play.
    EXPECT_EQ(OpenDefaultPlaylist(document, DefaultPlaylistPath(data), false), 0);
    EXPECT_EQ(OpenDefaultPlaylist(document, DefaultPlaylistPath(data), true), 2);
    EXPECT_EQ(document.AutoPlayTarget(), -1);

    // Saved with entries: the thumbnails stay.
    CloseDefaultPlaylist(document, DefaultPlaylistPath(data), true, temp);
    EXPECT_TRUE(fs::exists(temp + "/a.jpg"));

    // Saved with other entries: the thumbnail of the list that was replaced goes.
    document.RemoveAll();
    // The aggregate order follows its use here: flags, file, duration, title, artwork.
    item = PlaylistItem{kItemMediaRead | kItemArtworkResolved, "/x/c.mp4", 0, "", "c.jpg"};
    document.Model().Append(item);
    testsupport::WriteFile(temp + "/c.jpg", "thumbnail");
    CloseDefaultPlaylist(document, DefaultPlaylistPath(data), true, temp);
    EXPECT_FALSE(fs::exists(temp + "/a.jpg"));
    EXPECT_TRUE(fs::exists(temp + "/c.jpg"));
    // The stored list is rewritten and reopened, and its thumbnail restored, so the next phase
    // starts again from entries a and b.
    ASSERT_EQ(PlayPlaylistFormat().Write(DefaultPlaylistPath(data), stored), 0);
    OpenDefaultPlaylist(document, DefaultPlaylistPath(data), true);
    fs::remove(temp + "/c.jpg");
    testsupport::WriteFile(temp + "/a.jpg", "thumbnail");

    // Empty: a "Default.play" without entries, and only the player's thumbnails go.
    testsupport::WriteFile(temp + "/mine.txt", "the user's");
    document.RemoveAll();
    CloseDefaultPlaylist(document, DefaultPlaylistPath(data), true, temp);
    EXPECT_FALSE(fs::exists(temp + "/a.jpg"));
    EXPECT_TRUE(fs::exists(temp + "/mine.txt"));
    const std::string saved = testsupport::ReadFile(DefaultPlaylistPath(data));
    // The root element is written but no entry. The search for "<Play " with a space cannot match
    // "<Plays".
    EXPECT_NE(saved.find("<Plays"), std::string::npos);
    EXPECT_EQ(saved.find("<Play "), std::string::npos);

    // Not kept: nothing saved, and the folder goes once it is empty.
    fs::remove(temp + "/mine.txt");
    testsupport::WriteFile(temp + "/a.jpg", "thumbnail");
    // The empty list saved above is reopened, then the two stored entries are appended. This lets
    // the next close be checked against a non-empty document.
    OpenDefaultPlaylist(document, DefaultPlaylistPath(data), true);  // the empty playlist saved above
    ASSERT_EQ(PlayPlaylistFormat().Write(dir.file("again.play"), stored), 0);
    document.AppendPlaylist(dir.file("again.play"));
    // Closing with false must leave the default file unchanged. The Temp folder goes entirely,
    // because removing a.jpg empties it.
    CloseDefaultPlaylist(document, DefaultPlaylistPath(data), false, temp);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(testsupport::ReadFile(DefaultPlaylistPath(data)), saved);
}

TEST_F(PlaylistDocumentTest, LoaderAdmitsOnItsThreadAndStopsBeforeRemoval) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    PlaylistLoader loader(document);
    // The spies record each entryInserted with its model index, and the end of the run.
    QSignalSpy inserted(&loader, &PlaylistLoader::entryInserted);
    QSignalSpy finished(&loader, &PlaylistLoader::finished);
    document.AddPath(video);
    document.AddPath(dir.file("broken.mp4"));
    document.AddPath(audio);
    document.StartLoader();
    // StartLoader starts the loader bound to this document, and it is already running when the
    // call returns.
    EXPECT_TRUE(loader.IsRunning());
    ASSERT_TRUE(finished.wait(30000));
    // broken.mp4 was never written in this test, so its probe fails and it is dropped. The indices
    // reported show the audio clip landed at 1.
    EXPECT_EQ(Files(), (std::vector<std::string>{video, audio}));
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(1).at(0).toInt(), 1);

    // A playlist's entries take their turn, each one told of.
    document.RemoveAll();
    testsupport::WriteFile(dir.file("list.m3u"), "/x/1.mp4\n/x/2.mp4\n");
    inserted.clear();
    finished.clear();
    document.AddPath(dir.file("list.m3u"), PlaylistDocument::PlaylistEntries::Queued);
    document.AddPath(video);
    // This playlist is not queued on purpose, but it still waits because the video is already
    // pending. The result is the order list, video, list.
    document.AddPath(dir.file("list.m3u"));
    document.StartLoader();
    // Admitted entries reach the model only through the event loop, which finished.wait runs.
    EXPECT_EQ(model.Count(), 0);  // nothing before the event loop
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(Files(), (std::vector<std::string>{"/x/1.mp4", "/x/2.mp4", video, "/x/1.mp4", "/x/2.mp4"}));
    std::vector<int> told;
    for (const QList<QVariant>& args : inserted)
        told.push_back(args.at(0).toInt());
    // Each admitted entry is reported once with the index it took, including the entries that came
    // from playlists.
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4}));

    // Removing everything while the loader runs stops it first; nothing it
    // probed arrives afterwards.
    for (int i = 0; i < 5; ++i)
        document.AddPath(video);
    document.StartLoader();
    // RemoveAll stops the loader before it clears. The next 300 ms of event processing checks that
    // no result probed earlier is delivered after the removal.
    document.RemoveAll();
    EXPECT_FALSE(loader.IsRunning());
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents();
    EXPECT_EQ(model.Count(), 0);
}

TEST(PlaylistModelTest, DuplicateTestFollowsEveryChange) {
    PlaylistModel model;
    auto item = [](const std::string& file) {
        PlaylistItem i;
        i.file = file;
        return i;
    };
    model.Append(item("/v/Ärger.MP4"));
    // The file lookup ignores letter case, non-ASCII letters included ("Ä" against "ä"). It also
    // matches only the whole path: a shorter path that is a prefix does not match.
    EXPECT_TRUE(model.ContainsFile("/v/ärger.mp4"));
    EXPECT_FALSE(model.ContainsFile("/v/ärger.mp"));
    model.AppendAll({item("/v/b.mp4"), item("/v/b.mp4")});
    model.Update(1, item("/v/c.mp4"));
    // Two entries shared "/v/b.mp4" and only one was replaced. The lookup must count occurrences,
    // not simply forget the path.
    EXPECT_TRUE(model.ContainsFile("/V/B.MP4"));  // the second one is still there
    model.Update(2, item("/v/d.mp4"));
    EXPECT_FALSE(model.ContainsFile("/v/b.mp4"));
    EXPECT_TRUE(model.ContainsFile("/v/C.mp4"));
    model.SetCurrent(2);
    EXPECT_EQ(model.Current(), 2);
    model.RemoveAll();
    // RemoveAll also resets the current entry to -1 and empties the lookup. The later Append shows
    // the lookup is refilled.
    EXPECT_EQ(model.Current(), -1);
    EXPECT_FALSE(model.ContainsFile("/v/c.mp4"));
    model.Append(item("/v/c.mp4"));
    EXPECT_TRUE(model.ContainsFile("/v/c.mp4"));
}
