// The prober run as the programs run it: Sarvit "<media>" -o "<xml>", then the
// document read back with ReadMediaInfos.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "clips.h"
#include "common/tools/media_info.h"
#include "source_clips.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace tools;

namespace {

// readResult stays at -1 unless ReadMediaInfos returns 0, and info is only classified when that
// happened.
struct Probed {
    int exitCode = -1;
    std::string output;
    int readResult = -1;
    MediaInfo info;
};

// Runs the prober into an empty file made beforehand, as the programs do.
Probed RunSarvit(const std::string& media, const std::vector<std::string>& prefix = {}) {
    testsupport::TempDir dir;
    const std::string xml = dir.file("~CRprobe.tmp");
    std::ofstream(xml).close();
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), {testsupport::ToolPath("Sarvit"), media, "-o", xml});
    const testsupport::RunResult r = testsupport::Run(argv);
    Probed p;
    p.exitCode = r.exitCode;
    p.output = r.output;
    p.readResult = ReadMediaInfos(xml, p.info);
    if (p.readResult == 0)
        ClassifyStreams(p.info);
    // Nothing but the document may be left in the folder.
    size_t files = 0;
    // The loop counts entries only, so the loop variable is marked unused.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "stray files next to the document for " << media;
    return p;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A failure means exit code 1 and output that starts with "Sarvit: ". The first newline must be
// the output's last character, so there is exactly one line, and no readable document may remain.
void ExpectOneLineFailure(const Probed& p, const std::string& what) {
    EXPECT_EQ(p.exitCode, 1) << what << ": " << p.output;
    ASSERT_FALSE(p.output.empty()) << what;
    EXPECT_EQ(p.output.rfind("Sarvit: ", 0), 0u) << what << ": " << p.output;
    EXPECT_EQ(p.output.find('\n'), p.output.size() - 1) << what << ": one line, got " << p.output;
    EXPECT_EQ(p.readResult, -1) << what << ": a document was left";
}

// A zero frames value skips only the count; width, height, sample rate and channels default to 0
// and are still compared for their stream type.
struct StreamExpect {
    int32_t type;
    int32_t codec;
    int32_t width = 0, height = 0;  // video
    int64_t frames = 0;             // video; 0 = not checked
    int32_t sampleRate = 0, channels = 0;  // audio
};

// clip is a factory, so each clip is made only when its case runs. format only has to appear
// somewhere in info.format, and a durationMs of 0 skips the duration checks for the file.
struct Case {
    const char* what;
    std::function<std::string()> clip;
    const char* format;     // part of the container description
    int64_t durationMs;     // about
    std::vector<StreamExpect> streams;
    bool onlyAudio;
    bool still;
};

}  // namespace

// Each clip must probe with exit 0 and no output. Then the test checks the format text, that the
// size equals the file's size, a positive bit rate, the duration within 100 ms, and each stream's
// type, codec and properties. A stream that is neither video nor audio, like the MP3's second one,
// is checked only for type, codec and a non-empty format.
TEST(Sarvit, DescribesMediaFiles) {
    const Case cases[] = {
        {"H.264/AAC MP4", [] { return testsupport::ClipH264Aac(2.0); }, "MPEG-4", 2000,
         {{0, 1019, 160, 120, 50}, {1, 2003, 0, 0, 0, 44100, 2}}, false, false},
        {"MPEG-2 program stream", sarvitclips::Mpeg2Program, "MPEG-PS", 2000,
         {{0, 1002, 160, 120, 50}, {1, 2001, 0, 0, 0, 48000, 1}}, false, false},
        {"VP8/Vorbis WebM", sarvitclips::Vp8Vorbis, "WebM", 2000,
         {{0, 1026, 160, 120, 50}, {1, 2006, 0, 0, 0, 44100, 1}}, false, false},
        {"WAV", [] { return testsupport::ClipAudioWav(2.0); }, "WAV", 2000, {{1, 2017, 0, 0, 0, 44100, 2}}, true,
         false},
        {"MP3 with a cover picture", sarvitclips::Mp3WithCover, "MP2/3", 2000,
         {{1, 2002, 0, 0, 0, 44100, 1}, {5, 55}}, true, false},
        {"PNG picture", sarvitclips::Png, "PNG", 0, {{0, 55, 160, 120, 1}}, false, true},
        {"JPEG picture", sarvitclips::Jpeg, "JPEG", 0, {{0, 8, 160, 120, 1}}, false, true},
        {"GIF picture", sarvitclips::Gif, "GIF", 0, {{0, 80, 160, 120, 1}}, false, true},
        {"animated GIF", sarvitclips::AnimatedGif, "GIF", 2000, {{0, 1044, 80, 60, 20}}, false, false},
        {"Motion JPEG AVI", sarvitclips::MotionJpegAvi, "AVI", 2000, {{0, 1008, 160, 120, 50}}, false, false},
        {"raw H.264", sarvitclips::RawH264, "H.264", 2000, {{0, 1019, 160, 120, 50}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clip is made once, so the same path is both probed and measured with fs::file_size.
        const std::string clip = c.clip();
        const Probed p = RunSarvit(clip);
        ASSERT_EQ(p.exitCode, 0) << p.output;
        EXPECT_EQ(p.output, "");
        ASSERT_EQ(p.readResult, 0);
        const MediaInfo& info = p.info;
        EXPECT_NE(info.format.find(c.format), std::string::npos) << info.format;
        EXPECT_EQ(info.size, static_cast<int64_t>(fs::file_size(clip)));
        EXPECT_GT(info.bitRate, 0);
        if (c.durationMs > 0) {
            EXPECT_NEAR(static_cast<double>(info.DurationMs()), static_cast<double>(c.durationMs), 100.0);
        }
        ASSERT_EQ(info.streamCount, static_cast<int32_t>(c.streams.size()));
        ASSERT_EQ(info.streams.size(), c.streams.size());
        for (size_t i = 0; i < c.streams.size(); ++i) {
            SCOPED_TRACE("stream " + std::to_string(i));
            const StreamExpect& e = c.streams[i];
            const MediaStream& s = info.streams[i];
            EXPECT_EQ(s.type, e.type);
            EXPECT_EQ(s.codec, e.codec);
            EXPECT_FALSE(s.format.empty());
            if (e.type == kStreamTypeVideo) {
                EXPECT_EQ(s.width, e.width);
                EXPECT_EQ(s.height, e.height);
                // Cross-multiplying compares the aspect ratio with width/height without dividing.
                // For 160x120, 4/3 passes because 4*120 = 3*160 = 480.
                EXPECT_EQ(s.aspectNum * e.height, s.aspectDen * e.width) << s.aspectNum << "/" << s.aspectDen;
                EXPECT_GT(s.frameRateNum, 0);
                EXPECT_GT(s.frameRateDen, 0);
                // The tolerance is 5% of the expected count. 50 allows 47.5 to 52.5, while 1
                // allows only 0.95 to 1.05, so a picture must report exactly one frame.
                EXPECT_NEAR(static_cast<double>(s.frames), static_cast<double>(e.frames), e.frames / 20.0);
                EXPECT_GT(s.bitRate, 0);
                if (!c.still) {
                    // Stream durations are divided by 1000 to compare with milliseconds, so they
                    // are held in microseconds.
                    EXPECT_NEAR(s.duration / 1000.0, static_cast<double>(c.durationMs), 100.0);
                }
            } else if (e.type == kStreamTypeAudio) {
                EXPECT_EQ(s.sampleRate, e.sampleRate);
                EXPECT_EQ(s.channels, e.channels);
                EXPECT_GT(s.bitRate, 0);
                EXPECT_GT(s.frames, 0);
                EXPECT_NEAR(s.duration / 1000.0, static_cast<double>(c.durationMs), 100.0);
            }
        }
        EXPECT_EQ(HasOnlyAudio(info), c.onlyAudio);
        EXPECT_EQ(IsSingleStillPicture(info), c.still);
    }
}

TEST(Sarvit, PicturesAreVideoOnlyWithTwoFramesSeen) {
    testsupport::TempDir dir;
    // A one-pixel GIF with its header and colour table but no image block.
    const std::string headerOnly = dir.file("header only.gif");
    {
        const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                       0, 0, 0, 255, 255, 255, 0x3B};
        std::ofstream(headerOnly, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // The source runs for two seconds at one frame per second, so the GIF holds two frames and
    // must be reported as the animated codec rather than a still.
    const std::string twoFrames =
        testsupport::MakeClip("two frames.gif", {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=1:duration=2"});
    struct {
        std::string path;
        int32_t codec;
        bool still;
    } cases[] = {{headerOnly, 80, true}, {twoFrames, 1044, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Probed p = RunSarvit(c.path);
        ASSERT_EQ(p.exitCode, 0) << p.output;
        ASSERT_EQ(p.readResult, 0);
        ASSERT_EQ(p.info.streams.size(), 1u);
        EXPECT_EQ(p.info.streams[0].codec, c.codec);
        EXPECT_EQ(IsSingleStillPicture(p.info), c.still);
        if (!c.still) {
            EXPECT_EQ(p.info.streams[0].frames, 2);
        }
    }
}

// The tags come from the MP3 with the cover, and the file's comment must be taken from the file's
// tags, not from the cover picture.
TEST(Sarvit, ReadsTheTags) {
    const Probed p = RunSarvit(sarvitclips::Mp3WithCover());
    ASSERT_EQ(p.exitCode, 0) << p.output;
    ASSERT_EQ(p.readResult, 0);
    EXPECT_EQ(p.info.title, "Grüße & <Tags> \"quoted\"");
    EXPECT_EQ(p.info.author, "Some Singer");
    EXPECT_EQ(p.info.album, "An Album");
    EXPECT_EQ(p.info.genre, "Pop");
    EXPECT_EQ(p.info.copyright, "(c) 2011");
    EXPECT_EQ(p.info.comment, "Nice");  // not the cover's own comment
    EXPECT_EQ(p.info.year, 2011);
    EXPECT_EQ(p.info.track, 4);
}

// The film has video, two audio tracks that differ in language, title and default flag, and a
// forced subtitle. Its chapter titles hold non-ASCII text and characters that need escaping.
TEST(Sarvit, ReportsTracksSubtitlesAndChapters) {
    const Probed p = RunSarvit(sourceclips::FilmWithTracks());
    ASSERT_EQ(p.exitCode, 0) << p.output;
    ASSERT_EQ(p.readResult, 0);
    const MediaInfo& info = p.info;
    ASSERT_EQ(info.streams.size(), 4u);
    EXPECT_EQ(info.streams[0].type, kStreamTypeVideo);
    EXPECT_EQ(info.streams[0].rotation, 0);
    const MediaStream& english = info.streams[1];
    const MediaStream& german = info.streams[2];
    const MediaStream& subtitle = info.streams[3];
    EXPECT_EQ(english.type, kStreamTypeAudio);
    EXPECT_EQ(english.language, "eng");
    EXPECT_EQ(english.title, "English Stereo");
    EXPECT_TRUE(english.flags & kStreamFlagDefault);
    EXPECT_EQ(german.type, kStreamTypeAudio);
    EXPECT_EQ(german.language, "ger");
    EXPECT_EQ(german.title, "Deutsch – \"Kommentar\" & mehr");
    EXPECT_FALSE(german.flags & kStreamFlagDefault);
    EXPECT_EQ(subtitle.type, kStreamTypeSubtitle);
    EXPECT_EQ(subtitle.language, "eng");
    EXPECT_EQ(subtitle.title, "Signs & Songs");
    EXPECT_TRUE(subtitle.flags & kStreamFlagForced);
    EXPECT_FALSE(english.flags & kStreamFlagForced);
    // Both audio tracks are listed by index, and the subtitle at index 3 is not.
    EXPECT_EQ(info.audioStreams, (std::vector<int32_t>{1, 2}));
    // A track's name is not the file's title.
    EXPECT_EQ(info.title, "");

    ASSERT_EQ(info.chapters.size(), 3u);
    const struct {
        int64_t startMs, endMs;
        const char* title;
    } chapters[] = {{0, 1000, "Anfang – Grüße"}, {1000, 2000, "Middle & <\"more\">"}, {2000, 3000, "End"}};
    for (size_t i = 0; i < 3; ++i) {
        // Chapter times are microseconds: a start of 1000 ms is expected as 1000000.
        EXPECT_EQ(info.chapters[i].start, chapters[i].startMs * 1000) << i;
        EXPECT_EQ(info.chapters[i].end, chapters[i].endMs * 1000) << i;
        EXPECT_EQ(info.chapters[i].title, chapters[i].title) << i;
    }
}

// The turn players apply, whatever the stored picture: ffmpeg 5.1's "rotate" tag
// writes a matrix that players (mpv, ffmpeg itself) turn anticlockwise by the
// tag's angle, so "rotate=90" shows turned 270 degrees clockwise.
TEST(Sarvit, ReportsTheDisplayOrientation) {
    // The reported turn is clockwise. rotate=90 gives 270 and rotate=270 gives 90, while 180 reads
    // the same either way.
    const struct {
        const char* what;
        std::function<std::string()> clip;
        int32_t rotation;
        bool mirrored;
    } cases[] = {
        {"plain", sourceclips::MarkedLandscape, 0, false},
        {"rotate=90", [] { return sourceclips::MarkedRotated(90); }, 270, false},
        {"rotate=180", [] { return sourceclips::MarkedRotated(180); }, 180, false},
        {"rotate=270", [] { return sourceclips::MarkedRotated(270); }, 90, false},
        {"mirrored", sourceclips::MarkedMirrored, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Probed p = RunSarvit(c.clip());
        ASSERT_EQ(p.exitCode, 0) << p.output;
        ASSERT_EQ(p.readResult, 0);
        // FirstVideoStream can return null, so it is asserted non-null before any use.
        const MediaStream* video = FirstVideoStream(p.info);
        ASSERT_NE(video, nullptr);
        // The stored size stays as stored.
        EXPECT_EQ(video->width, 160);
        EXPECT_EQ(video->height, 90);
        EXPECT_EQ(video->rotation, c.rotation);
        EXPECT_EQ(video->mirrored, c.mirrored);
    }
}

// A song's cover is a picture stream, not video: the file stays an audio file.
TEST(Sarvit, SongsWithCoversStayAudio) {
    // For each container, stream 1 must be of cover-picture type with the cover flag and no title.
    // The file must still count as audio only, and its title must come from the song's tags.
    for (const std::string ext : {"mp3", "flac", "m4a"}) {
        SCOPED_TRACE(ext);
        const Probed p = RunSarvit(sourceclips::SongWithCover(ext));
        ASSERT_EQ(p.exitCode, 0) << p.output;
        ASSERT_EQ(p.readResult, 0);
        ASSERT_EQ(p.info.streams.size(), 2u);
        EXPECT_EQ(p.info.streams[1].type, kStreamTypeCoverPicture);
        EXPECT_TRUE(p.info.streams[1].flags & kStreamFlagCoverPicture);
        EXPECT_EQ(p.info.streams[1].title, "");
        EXPECT_TRUE(HasOnlyAudio(p.info));
        EXPECT_EQ(p.info.title, "Cover Song");
    }
}

// Seven inputs the prober cannot describe each have to fail with one line and leave no readable
// document. They are an empty file, half an MP4, random bytes, text, a FIFO, a folder and a
// missing path.
TEST(Sarvit, FailsWithOneLineAndNoDocument) {
    testsupport::TempDir dir;
    const std::string mp4 = testsupport::ClipH264Aac(2.0);

    const std::string empty = dir.file("empty.mp4");
    std::ofstream(empty).close();

    const std::string truncated = dir.file("truncated.mp4");
    {
        const std::string bytes = ReadFile(mp4);
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }

    const std::string random = dir.file("noise.avi");
    {
        // A fixed seed makes the random input the same on every run.
        std::mt19937 generator(20240611);
        std::string bytes(64 * 1024, '\0');
        for (char& b : bytes)
            b = static_cast<char>(generator() & 0xFF);
        std::ofstream(random, std::ios::binary) << bytes;
    }

    const std::string text = dir.file("notes.mp4");
    std::ofstream(text) << "Not a movie, just words.\n";

    const std::string fifo = dir.file("pipe.mp4");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody writes: opening it would block

    // The folder has a media-like name, so only its kind as a directory marks it as bad input.
    const std::string folder = dir.file("folder.mkv");
    fs::create_directories(folder);

    for (const std::string& media : {empty, truncated, random, text, fifo, folder, dir.file("missing.mp4")})
        ExpectOneLineFailure(RunSarvit(media), media);
}

TEST(Sarvit, AnyFileNameIsOneFile) {
    testsupport::TempDir dir;
    const std::string mp4 = testsupport::ClipH264Aac(2.0);
    // Each name is one the prober could misread: blanks, quotes, non-ASCII text, an option
    // spelling, a printf-style pattern, a protocol prefix with a pipe, backslashes and a foreign
    // extension. Each copy must be probed as a plain file with the source's size and two streams.
    for (const std::string name : {"with blank.mp4", "say \"hi\".mp4", "Grüße – 東京.mp4", "-o", "clip%03d.mp4",
                                   "concat:clip.mp4|other.mp4", "back\\slash\\.mp4", "clip.TXT"}) {
        const std::string path = dir.file(name);
        fs::copy_file(mp4, path);
        const Probed p = RunSarvit(path);
        EXPECT_EQ(p.exitCode, 0) << name << ": " << p.output;
        EXPECT_EQ(p.info.size, static_cast<int64_t>(fs::file_size(mp4))) << name;
        EXPECT_EQ(p.info.streamCount, 2) << name;
    }
    // A relative name that looks like a protocol is still a file of the current folder.
    fs::copy_file(mp4, dir.file("http:clip.mp4"));
    // env -C runs the prober from dir, so the bare relative name resolves there and must still be
    // opened as a local file.
    const Probed relative = RunSarvit("http:clip.mp4", {"env", "-C", dir.path().string()});
    EXPECT_EQ(relative.exitCode, 0) << relative.output;
    EXPECT_EQ(relative.info.streamCount, 2);
}

TEST(Sarvit, NeverHarmsTheFilesItIsGiven) {
    testsupport::TempDir dir;
    const std::string sarvit = testsupport::ToolPath("Sarvit");
    const std::string media = dir.file("clip.mp4");
    fs::copy_file(testsupport::ClipH264Aac(2.0), media);
    const std::string original = ReadFile(media);

    // The document may not replace the media file.
    testsupport::RunResult r = testsupport::Run({sarvit, media, "-o", media});
    // The prober must refuse and leave the media bytes unchanged.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(ReadFile(media), original);

    // A document left from an earlier run does not survive a failure.
    const std::string xml = dir.file("info.xml");
    ASSERT_EQ(testsupport::Run({sarvit, media, "-o", xml}).exitCode, 0);
    MediaInfo info;
    ASSERT_EQ(ReadMediaInfos(xml, info), 0);
    // The failed run reuses the path of a good document, which must no longer read back
    // afterwards.
    r = testsupport::Run({sarvit, dir.file("missing.mp4"), "-o", xml});
    EXPECT_EQ(r.exitCode, 1);
    MediaInfo after;
    EXPECT_EQ(ReadMediaInfos(xml, after), -1);

    // Bad command lines and unwritable outputs.
    const std::vector<std::vector<std::string>> lines = {
        {sarvit},
        {sarvit, media},
        {sarvit, media, "-o"},
        {sarvit, media, media, "-o", xml},
        {sarvit, media, "-o", dir.file("no/such/folder/info.xml")},
        {sarvit, media, "-o", dir.path().string()},
    };
    for (const auto& argv : lines) {
        r = testsupport::Run(argv);
        // The argv size tells which command line failed, and each failure must print exactly one
        // line.
        EXPECT_NE(r.exitCode, 0) << argv.size();
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    }
    EXPECT_EQ(ReadFile(media), original);
    // Only the media file, the (emptied) document and nothing half-written.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Sorting removes any dependence on the order directory_iterator returns entries in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"clip.mp4", "info.xml"}));
}
