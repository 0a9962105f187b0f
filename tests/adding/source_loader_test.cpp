// The background loader on its own, with a stand-in for probing: the order of
// what comes back, files that are refused, how many run at once, cancelling
// and going away while files are being probed. Also the step from a given path
// to the files it stands for.
#include "common/folderpicker/collect_matching_files.h"
#include "converter/mainwindow/source_loader.h"
#include "platform/process_runner.h"

#include "fake_probe.h"
#include "test_support.h"
#include "window_test_util.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

using namespace converter;
using addingtest::FakeProbe;
using windowtest::WaitUntil;

namespace {

std::vector<SourceRequest> Files(const std::vector<std::string>& paths) {
    std::vector<SourceRequest> requests;
    for (const std::string& path : paths) requests.push_back(SourceRequest{path, false, {}, false});
    return requests;
}

// Collects what the loader hands out, in the order it does.
struct Received {
    explicit Received(SourceLoader& loader) {
        QObject::connect(&loader, &SourceLoader::itemsReady, [this, &loader] {
            for (auto& item : loader.TakeReady()) paths.push_back(item->sourcePath);
        });
        QObject::connect(&loader, &SourceLoader::finished, [this] { ++finished; });
    }
    std::vector<std::string> paths;
    int finished = 0;
};

}  // namespace

TEST(SourceLoader, HandsOutInTheGivenOrderWhateverFinishesFirst) {
    FakeProbe probe;
    // The first file is the slowest: nothing may come before it.
    probe.delayMs = {{"a", 300}, {"b", 10}, {"bad-c", 10}, {"d", 60}, {"e", 0}, {"bad-f", 200}};
    SourceLoader loader(probe.Prepare(), {});
    Received got(loader);
    std::vector<int> progress;
    QObject::connect(&loader, &SourceLoader::progressChanged, [&](int done, int total) {
        EXPECT_EQ(total, 6);
        progress.push_back(done);
    });
    loader.Add(Files({"a", "b", "bad-c", "d", "e", "bad-f"}));
    EXPECT_TRUE(loader.Busy());
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 1; }));
    EXPECT_EQ(got.paths, (std::vector<std::string>{"a", "b", "d", "e"}));
    EXPECT_FALSE(loader.Busy());
    EXPECT_EQ(loader.Done(), 6);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 6);
    // Files were probed side by side, one per core and never fewer than two.
    EXPECT_GE(loader.ThreadCount(), 2);
    EXPECT_GE(loader.ThreadCount(), QThread::idealThreadCount());
    EXPECT_GE(probe.Peak(), 2);
}

TEST(SourceLoader, LaterAdditionsJoinTheSameStretch) {
    FakeProbe probe;
    probe.delayMs = {{"a", 200}};
    SourceLoader loader(probe.Prepare(), {});
    Received got(loader);
    loader.Add(Files({"a", "b"}));
    loader.Add(Files({"c"}));
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 1; }));
    EXPECT_EQ(got.paths, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loader.Total(), 3);
    // Next time the count starts afresh.
    loader.Add(Files({"d"}));
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 2; }));
    EXPECT_EQ(loader.Total(), 1);
}

TEST(SourceLoader, CancelDropsWhatIsPendingAndStopsTheFilesInHand) {
    FakeProbe probe;
    probe.delayMs = {{"a", 0}};
    SourceLoader loader(probe.Prepare(), {}, 2);
    Received got(loader);
    loader.Add(Files({"a"}));
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 1; }));
    probe.Shut();
    loader.Add(Files({"b", "c", "d", "e", "f"}));
    ASSERT_TRUE(WaitUntil([&] { return probe.Running() == 2; }));
    loader.Cancel();
    EXPECT_FALSE(loader.Busy());  // at once, while the two files are still in hand
    probe.Poke();
    ASSERT_TRUE(WaitUntil([&] { return probe.Running() == 0; }));
    EXPECT_EQ(probe.Cancelled(), 2);
    // Nothing of the cancelled stretch turns up later, and no finish is announced.
    probe.Open();
    QTest::qWait(100);
    EXPECT_EQ(got.paths, std::vector<std::string>{"a"});
    EXPECT_EQ(got.finished, 1);
    EXPECT_EQ(probe.Started(), 3);
    // Adding works afresh afterwards.
    loader.Add(Files({"g"}));
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 2; }));
    EXPECT_EQ(got.paths, (std::vector<std::string>{"a", "g"}));
}

TEST(SourceLoader, GoingAwayStopsTheFilesInHandWithoutWaitingForThem) {
    FakeProbe probe;
    probe.Shut();  // every file would wait half a minute
    QElapsedTimer timer;
    std::thread poke;
    {
        SourceLoader loader(probe.Prepare(), {}, 2);
        loader.Add(Files({"a", "b", "c"}));
        ASSERT_TRUE(WaitUntil([&] { return probe.Running() == 2; }));
        timer.start();
        // The fake sees its flag when poked; the real tools are watched by the runner.
        poke = std::thread([&] {
            while (probe.Running() > 0) {
                probe.Poke();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    poke.join();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(probe.Cancelled(), 2);
    EXPECT_EQ(probe.Started(), 2);
}

// --- From a given path to files ------------------------------------------------

namespace {

SourceReaders RealReaders(std::vector<std::string>* playlistsRead) {
    SourceReaders readers;
    readers.collectFiles = [](const std::string& folder, const std::string& filter, bool scan,
                              const std::function<void(const std::string&)>& add) {
        folderpicker::CollectMatchingFiles(folder, filter, scan, [&](const std::string& path) {
            add(path);
            return 1;
        });
    };
    // A playlist here is a list of names, one a line; "broken" ones cannot be read.
    readers.readPlaylist = [playlistsRead](const std::string& path, std::vector<std::string>& entries) {
        playlistsRead->push_back(std::filesystem::path(path).filename().string());
        if (path.find("broken") != std::string::npos) return false;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) entries.push_back(line);
        return true;
    };
    return readers;
}

std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(std::filesystem::path(path).filename().string());
    return names;
}

}  // namespace

TEST(SourcePaths, FoldersPlaylistsAndFiles) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "clips/sub");
    for (const char* name : {"clips/b.mp4", "clips/a.MP4", "clips/notes.txt", "clips/sub/c.mp4", "clips/broken.m3u"})
        std::ofstream(dir.file(name)) << "x";
    std::ofstream(dir.file("clips/list.M3U")) << "/x/one.mp4\n/x/two.wav\n";
    std::vector<std::string> read;
    const SourceReaders readers = RealReaders(&read);
    const std::string clips = dir.file("clips");

    struct Case {
        SourceRequest request;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        // A folder: matching files in name order, a playlist among them read in its place.
        {{clips, true, "*.mp4;*.m3u", false}, {"a.MP4", "b.mp4", "one.mp4", "two.wav"}},
        {{clips, true, "*.mp4", true}, {"a.MP4", "b.mp4", "c.mp4"}},
        // A folder handed to AddPath is a file that will not probe.
        {{clips, false, "*.*", false}, {"clips"}},
        {{dir.file("clips/list.M3U"), false, {}, false}, {"one.mp4", "two.wav"}},
        {{dir.file("clips/broken.m3u"), true, {}, false}, {}},
        {{dir.file("clips/notes.txt"), true, {}, false}, {"notes.txt"}},
        {{dir.file("missing.mp4"), true, {}, false}, {"missing.mp4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(FilesOfSource(c.request, readers)), c.names) << c.request.path;
    // Without a playlist reader a playlist adds nothing.
    EXPECT_TRUE(FilesOfPath(dir.file("clips/list.M3U"), SourceReaders{}).empty());
}

TEST(SourceLoader, ExpandsGivenPathsInOrder) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "f");
    for (const char* name : {"f/2.mp4", "f/1.mp4", "f/3.txt"}) std::ofstream(dir.file(name)) << "x";
    std::ofstream(dir.file("p.pls")) << "p1\np2\n";
    std::vector<std::string> read;
    FakeProbe probe;
    SourceLoader loader(probe.Prepare(), RealReaders(&read));
    Received got(loader);
    loader.Add({{dir.file("first.mp4"), true, "*.mp4", false},
                {dir.file("f"), true, "*.mp4", false},
                {dir.file("p.pls"), true, "*.mp4", false},
                {dir.file("last.mp4"), true, "*.mp4", false}});
    ASSERT_TRUE(WaitUntil([&] { return got.finished == 1; }));
    EXPECT_EQ(Names(got.paths), (std::vector<std::string>{"first.mp4", "1.mp4", "2.mp4", "p1", "p2", "last.mp4"}));
    EXPECT_EQ(read, std::vector<std::string>{"p.pls"});
}
