// The playlist's background work with the real prober and encoder on generated
// clips: the loader, then both extractors completing media information and
// artwork, applied by entry identity while entries move and go away.
#include "common/tools/probe.h"
#include "common/tools/served_tools.h"
#include "common/tools/served_wire.h"
#include "player/playlist/entry_media.h"
#include "player/playlist/playlist_threads.h"
#include "platform/process_runner.h"

#include "source_clips.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

using namespace playlist;
namespace fs = std::filesystem;

namespace {

// Black from start to end: every frame the extractor tries is unusable.
std::string BlackClip() {
    return testsupport::MakeClip("black_12s.mp4", {"-f", "lavfi", "-i", "color=black:size=160x120:rate=25:duration=12",
                                                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

struct Grab {
    std::string media;
    int64_t timeMs;
};

// An entry as the loader leaves it for a file that does not need the prober.
PlaylistItem ReadVideoEntry(const std::string& file) {
    PlaylistItem item;
    item.file = file;
    item.title = TitleFromPath(file);
    item.flags = kItemMediaRead | kItemHasVideo;
    item.duration = 5'000'000;
    return item;
}

// The colour a fake grab gives the media "cNN": one per NN.
QColor ColourOf(const std::string& title) {
    return QColor::fromHsv((std::stoi(title.substr(1)) * 23) % 360, 255, 255);
}

// Left half the media's colour, right half white: a usable frame.
bool WriteFakeFrame(const std::string& media, const std::string& picture) {
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 32; ++x)
            frame.setPixelColor(x, y, ColourOf(TitleFromPath(media)));
    return frame.save(QString::fromStdString(picture), "JPEG", 95);
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 48 && std::abs(a.green() - b.green()) < 48 &&
           std::abs(a.blue() - b.blue()) < 48;
}

class ExtractorsTest : public ::testing::Test {
protected:
    ExtractorsTest() {
        tools::SetProberPath(testsupport::ToolPath("Sarvit"));
        store.Configure(tempFolder, {160, 90});
        document.SetTempFolder(tempFolder);
        UseGrabber(tools::MakeEncoderGrabber(testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets"));
    }

    // Every grab is noted, then done by `grab`.
    void UseGrabber(tools::FrameGrabber grab) {
        threads.SetExtractSettings({1000, [this, grab](const std::string& media, const std::string& picture,
                                                       int64_t timeMs, int32_t* cancel) {
                                        {
                                            std::lock_guard lock(grabsMutex);
                                            grabs.push_back({media, timeMs});
                                        }
                                        return grab(media, picture, timeMs, cancel);
                                    }});
    }
    std::vector<int64_t> GrabTimes(const std::string& media) {
        std::lock_guard lock(grabsMutex);
        std::vector<int64_t> times;
        for (const Grab& g : grabs)
            if (g.media == media)
                times.push_back(g.timeMs);
        return times;
    }

    void Pump(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool WaitForExtractors(int ms = 120000) {
        QElapsedTimer timer;
        timer.start();
        while (threads.ExtractorsRunning() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !threads.ExtractorsRunning();
    }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(tempFolder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir dir;
    const std::string tempFolder = dir.file("Temp");
    PlaylistModel model;
    PlaylistDocument document{model};
    ThumbnailStore store;
    PlaylistThreads threads{document, store};
    std::mutex grabsMutex;
    std::vector<Grab> grabs;
};

// An extracted thumbnail's name: the title, a blank, eight hex digits of the
// file and settings, ".jpg".
bool NamedAfter(const std::string& artwork, const std::string& title) {
    return artwork.size() == title.size() + 13 && artwork.rfind(title + " ", 0) == 0 &&
           artwork.compare(artwork.size() - 4, 4, ".jpg") == 0;
}

}  // namespace

TEST_F(ExtractorsTest, ThumbnailsPicturesBesideAndIcons) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string black = BlackClip();
    const std::string audio = testsupport::ClipAudioWav(2.0);
    fs::create_directories(dir.file("media"));
    const std::string pictured = dir.file("media/pictured.mp4");
    fs::copy_file(video, pictured);
    QImage red(320, 240, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(dir.file("media/pictured.jpg"))));
    QImage blue(320, 240, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(dir.file("media/pictured.png"))));  // ".jpg" comes first

    for (const std::string& file : {video, black, audio, pictured}) {
        PlaylistItem item;
        item.file = file;
        model.Append(item);
    }
    QSignalSpy resolved(&threads, &PlaylistThreads::entryResolved);
    QSignalSpy finished(&threads, &PlaylistThreads::extractorFinished);
    threads.StartExtractors();
    ASSERT_TRUE(WaitForExtractors());
    EXPECT_EQ(resolved.count(), 4);
    EXPECT_EQ(finished.count(), 2);

    // The video: a frame at Thumbnail.Time, kept as a JPEG of the thumbnail size
    // in the temporary folder, fitted on black.
    const PlaylistItem& v = *model.At(0);
    EXPECT_EQ(v.flags & (kItemMediaRead | kItemArtworkResolved | kItemPictureLoaded | kItemArtworkBesideMedia),
              kItemMediaRead | kItemArtworkResolved | kItemPictureLoaded);
    EXPECT_TRUE(NamedAfter(v.artwork, TitleFromPath(video))) << v.artwork;
    EXPECT_EQ(GrabTimes(video), (std::vector<int64_t>{1000}));
    QImageReader reader(QString::fromStdString(tempFolder + "/" + v.artwork));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage kept = reader.read();
    EXPECT_EQ(kept.size(), QSize(160, 90));
    EXPECT_LT(qGray(kept.pixel(3, 45)), 24);  // 4:3 in 16:9: bars on both sides
    EXPECT_GT(qGray(kept.pixel(80, 20)), 24);
    EXPECT_EQ(IconKind(v, !store.Picture(v).isNull()), kIconPicture);

    // All black at 1, 3, 5, 7, 9 and 11 s: no thumbnail, the video icon, no file.
    const PlaylistItem& b = *model.At(1);
    EXPECT_EQ(b.flags & (kItemArtworkResolved | kItemPictureLoaded), kItemArtworkResolved);
    EXPECT_EQ(b.artwork, "");
    EXPECT_EQ(GrabTimes(black), (std::vector<int64_t>{1000, 3000, 5000, 7000, 9000, 11000}));
    EXPECT_EQ(IconKind(b, !store.Picture(b).isNull()), 1);

    // Audio only: nothing to grab.
    const PlaylistItem& a = *model.At(2);
    EXPECT_EQ(a.flags & (kItemArtworkResolved | kItemPictureLoaded), kItemArtworkResolved);
    EXPECT_TRUE(GrabTimes(audio).empty());
    EXPECT_EQ(IconKind(a, !store.Picture(a).isNull()), 0);

    // A picture of the same name beside the media, used without a grab.
    const PlaylistItem& p = *model.At(3);
    EXPECT_EQ(p.flags & (kItemArtworkResolved | kItemPictureLoaded | kItemArtworkBesideMedia),
              kItemArtworkResolved | kItemPictureLoaded | kItemArtworkBesideMedia);
    EXPECT_EQ(p.artwork, dir.file("media/pictured.jpg"));
    EXPECT_TRUE(GrabTimes(pictured).empty());
    const QImage shown = store.Picture(p);
    ASSERT_EQ(shown.size(), QSize(160, 90));
    EXPECT_TRUE(Near(shown.pixelColor(80, 45), Qt::red));

    EXPECT_EQ(TempFiles(), (std::vector<std::string>{v.artwork}));
}

// Songs show their cover, through the encoding tool like a frame; a cover that
// does not decode leaves the note icon. A phone video stored landscape and marked
// as turned shows upright: portrait, on black bars.
TEST_F(ExtractorsTest, CoversAndTurnedVideosShowAsSeen) {
    const std::string mp3 = sourceclips::SongWithCover("mp3");
    const std::string flac = sourceclips::SongWithCover("flac");
    const std::string broken = sourceclips::SongWithBrokenCover();
    const std::string turned = sourceclips::MarkedRotated(270);  // shown turned 90 degrees clockwise
    for (const std::string& file : {mp3, flac, broken, turned}) {
        PlaylistItem item;
        item.file = file;
        model.Append(item);
    }
    threads.StartExtractors();
    ASSERT_TRUE(WaitForExtractors());

    // The quartered cover centred in 160 x 90: red, lime / blue, yellow.
    for (int i : {0, 1}) {
        const PlaylistItem& song = *model.At(i);
        SCOPED_TRACE(song.file);
        EXPECT_EQ(song.flags & (kItemArtworkResolved | kItemPictureLoaded), kItemArtworkResolved | kItemPictureLoaded);
        EXPECT_EQ(GrabTimes(song.file).size(), 1u) << "one grab, no retries";
        const QImage shown = store.Picture(song);
        ASSERT_EQ(shown.size(), QSize(160, 90));
        EXPECT_EQ(IconKind(song, !shown.isNull()), kIconPicture);
        EXPECT_TRUE(Near(shown.pixelColor(60, 20), Qt::red));
        EXPECT_TRUE(Near(shown.pixelColor(100, 20), Qt::green));
        EXPECT_TRUE(Near(shown.pixelColor(60, 70), Qt::blue));
        EXPECT_TRUE(Near(shown.pixelColor(100, 70), Qt::yellow));
        EXPECT_TRUE(Near(shown.pixelColor(10, 45), Qt::black));
        EXPECT_TRUE(Near(shown.pixelColor(150, 45), Qt::black));
    }

    const PlaylistItem& b = *model.At(2);
    EXPECT_EQ(b.flags & (kItemArtworkResolved | kItemPictureLoaded), kItemArtworkResolved);
    EXPECT_EQ(b.artwork, "");
    EXPECT_EQ(IconKind(b, !store.Picture(b).isNull()), 0) << "the note icon";

    // Stored 160 x 90 with red top left and green top right; turned clockwise the
    // upright picture is 90 x 160 (50 x 90 here, from x = 55) with red top right, green
    // bottom right.
    const PlaylistItem& v = *model.At(3);
    const QImage upright = store.Picture(v);
    ASSERT_EQ(upright.size(), QSize(160, 90));
    EXPECT_TRUE(Near(upright.pixelColor(10, 45), Qt::black));
    EXPECT_TRUE(Near(upright.pixelColor(150, 45), Qt::black));
    EXPECT_TRUE(Near(upright.pixelColor(80, 45), Qt::blue));
    EXPECT_TRUE(Near(upright.pixelColor(99, 5), Qt::red));
    EXPECT_TRUE(Near(upright.pixelColor(99, 84), Qt::green));
    EXPECT_TRUE(Near(upright.pixelColor(58, 5), Qt::blue));
}

TEST_F(ExtractorsTest, LoaderEndClearsTheAutoPlayTargetAndStartsTheExtractors) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    QSignalSpy inserted(&threads, &PlaylistThreads::entryInserted);
    QSignalSpy loaderDone(&threads, &PlaylistThreads::loaderFinished);
    QSignalSpy extractorsDone(&threads, &PlaylistThreads::extractorFinished);
    std::vector<int> targets;  // the auto-play target at each insertion and at the loader's end
    QObject::connect(&threads, &PlaylistThreads::entryInserted, [&] { targets.push_back(document.AutoPlayTarget()); });
    QObject::connect(&threads, &PlaylistThreads::loaderFinished, [&] { targets.push_back(document.AutoPlayTarget()); });

    document.AddPath(video);
    document.AddPath(dir.file("broken.mp4"));
    document.AddPath(audio);
    document.SetAutoPlayTarget(0);
    document.StartLoader();
    EXPECT_FALSE(threads.ExtractorsRunning());
    ASSERT_TRUE(loaderDone.wait(60000));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(targets, (std::vector<int>{0, 0, -1}));
    EXPECT_TRUE(threads.ExtractorsRunning());
    ASSERT_TRUE(WaitForExtractors());
    EXPECT_EQ(extractorsDone.count(), 2);
    for (const PlaylistItem& item : model.Entries())
        EXPECT_TRUE(item.flags & kItemArtworkResolved) << item.file;

    // With nothing pending the loader goes straight on to the extractors.
    model.Append(ReadVideoEntry(video));
    document.StartLoader();
    ASSERT_TRUE(WaitForExtractors());
    EXPECT_EQ(extractorsDone.count(), 4);
    EXPECT_TRUE(model.At(2)->flags & kItemArtworkResolved);

    // A loader stopped to clear the list does not set the extractors going.
    document.AddPath(video);
    document.AddPath(audio);
    document.StartLoader();
    document.RemoveAll();
    EXPECT_FALSE(threads.ExtractorsRunning());
    EXPECT_EQ(extractorsDone.count(), 4);
    EXPECT_EQ(loaderDone.count(), 3);

    // Closing: nothing new starts.
    model.Append(ReadVideoEntry(video));
    threads.SetClosing();
    document.StartLoader();
    threads.StartExtractors();
    Pump(200);
    EXPECT_FALSE(threads.ExtractorsRunning());
    EXPECT_EQ(extractorsDone.count(), 4);
    EXPECT_FALSE(model.At(0)->flags & kItemArtworkResolved);
}

TEST_F(ExtractorsTest, ResultsFollowTheirEntriesThroughMovesAndRemovals) {
    UseGrabber([](const std::string& media, const std::string& picture, int64_t, int32_t*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return WriteFakeFrame(media, picture) ? 0 : -1;
    });
    for (int i = 0; i < 16; ++i)
        model.Append(ReadVideoEntry(dir.file("m/c" + std::to_string(10 + i) + ".mp4")));

    threads.StartExtractors();
    Pump(60);
    model.Move(0, 15);  // moving needs no stop
    model.Move(7, 2);
    Pump(60);
    threads.StopWorkers();
    document.RemoveEntry(3);
    document.RemoveEntry(0);
    threads.StartExtractors();
    Pump(40);
    model.Move(1, 10);
    threads.StopWorkers();
    document.RemoveEntry(model.Count() - 1);
    threads.StartExtractors();
    ASSERT_TRUE(WaitForExtractors());

    ASSERT_EQ(model.Count(), 13);
    for (const PlaylistItem& item : model.Entries()) {
        SCOPED_TRACE(item.title);
        // Each extracted once, into its own name: nothing ran twice.
        EXPECT_TRUE(NamedAfter(item.artwork, item.title)) << item.artwork;
        EXPECT_TRUE(item.flags & kItemPictureLoaded);
        const QImage shown = store.Picture(item);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(Near(shown.pixelColor(30, 45), ColourOf(item.title)));
    }
    // The removed entries' thumbnails are gone, and a stopped run left nothing.
    EXPECT_EQ(TempFiles().size(), 13u);
}

TEST_F(ExtractorsTest, StopEndsTheGrabAtOnceAndDropsWhatItCutShort) {
    std::atomic<bool> grabbing{false};
    UseGrabber([&](const std::string&, const std::string&, int64_t, int32_t* cancel) {
        grabbing = true;
        QElapsedTimer timer;
        timer.start();
        while (platform::ReadCancelFlag(cancel) == 0 && timer.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    });
    const PlaylistItem entry = ReadVideoEntry(dir.file("m/c10.mp4"));
    model.Append(entry);
    QSignalSpy finished(&threads, &PlaylistThreads::extractorFinished);
    threads.StartExtractors();
    for (int i = 0; i < 2000 && !grabbing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(grabbing);
    EXPECT_EQ(threads.EntryBusy(model.IdAt(0)), kBusyResolvingArtwork | kBusyExtracting);
    EXPECT_EQ(threads.EntryBusy(model.IdAt(0) + 1), 0u);

    QElapsedTimer timer;
    timer.start();
    threads.StopExtractors();
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_FALSE(threads.ExtractorsRunning());
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(threads.EntryBusy(model.IdAt(0)), 0u);
    Pump(50);
    EXPECT_EQ(*model.At(0), entry);  // to be done again on the next run
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ExtractorsTest, StoppingTheRealGrabLeavesNoFile) {
    const std::string black = BlackClip();
    model.Append(ReadVideoEntry(black));
    threads.StartExtractors();
    const PlaylistModel::EntryId id = model.IdAt(0);
    for (int i = 0; i < 2000 && !(threads.EntryBusy(id) & kBusyExtracting); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(threads.EntryBusy(id) & kBusyExtracting);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // inside the grab loop
    QElapsedTimer timer;
    timer.start();
    threads.StopWorkers();
    // One tool run at most, never the rest of the six grabs.
    EXPECT_LT(timer.elapsed(), 3000);
    RecordProperty("stop_ms", static_cast<int>(timer.elapsed()));
    EXPECT_FALSE(model.At(0)->flags & kItemArtworkResolved);
    EXPECT_TRUE(TempFiles().empty());
}

// Five hundred files admitted through the served prober and grabber, one made to
// crash its grabber: that entry alone is left without a picture; every entry is
// read and resolved, and the served processes are gone after the idle time.
TEST_F(ExtractorsTest, FiveHundredFilesThroughTheServedTools) {
    testsupport::ScopedEnv idle("VANTREL_SERVED_IDLE_MS", "300");
    testsupport::ScopedEnv fault(tools::served::kFaultVariable, "Tulmek:crash:crash-c");
    tools::EnableServedTools();
    UseGrabber(tools::MakeEncoderGrabber(testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets"));
    const std::string video = testsupport::ClipH264Aac(2.0);
    fs::create_directories(dir.file("m"));
    for (int i = 0; i < 500; ++i) {
        const std::string file = dir.file("m/" + std::string(i == 250 ? "crash-" : "") + "c" + std::to_string(i) + ".mp4");
        fs::create_hard_link(video, file);
        document.AddPath(file);
    }
    QSignalSpy loaderDone(&threads, &PlaylistThreads::loaderFinished);
    document.StartLoader();
    int most = 0;
    QElapsedTimer timer;
    timer.start();
    while ((loaderDone.count() == 0 || threads.ExtractorsRunning()) && timer.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        most = std::max(most, tools::ServedProcessCount());
    }
    ASSERT_FALSE(threads.ExtractorsRunning());
    ASSERT_EQ(model.Count(), 500);
    int pictures = 0;
    for (const PlaylistItem& item : model.Entries()) {
        EXPECT_EQ(item.flags & (kItemMediaRead | kItemArtworkResolved | kItemHasVideo),
                  kItemMediaRead | kItemArtworkResolved | kItemHasVideo)
            << item.file;
        const bool crashing = item.file.find("crash-") != std::string::npos;
        EXPECT_EQ((item.flags & kItemPictureLoaded) != 0, !crashing) << item.file;
        pictures += (item.flags & kItemPictureLoaded) != 0;
    }
    EXPECT_EQ(pictures, 499);
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 2 * std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
    timer.restart();
    while (tools::ServedProcessCount() > 0 && timer.elapsed() < 20000)
        Pump(50);
    EXPECT_EQ(tools::ServedProcessCount(), 0);
    tools::DisableServedTools();
}
