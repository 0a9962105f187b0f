// What the options do to the picture and the sound: cut, volume, crop, tags, same
// quality, preset files, two inputs, size limit, and the frame grab.

#include "tool_message_receiver.h"
#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tulmektest {
namespace {

namespace fs = std::filesystem;

// The thresholds leave room for colour drift from lossy coding. Green only needs its own channel
// above 100.
bool IsRed(const std::array<int, 3>& c) { return c[0] > 180 && c[1] < 80 && c[2] < 80; }
bool IsBlue(const std::array<int, 3>& c) { return c[2] > 180 && c[0] < 80 && c[1] < 80; }
bool IsGreen(const std::array<int, 3>& c) { return c[1] > 100 && c[0] < 80 && c[2] < 80; }

// The 192x152 green frame with the 160x120 pattern overlaid at (16,16) leaves exactly 16 pixels of
// border on each side. Lossless x264 in yuv444p keeps the border edges exact.
std::string BorderedClip() {
    // 160x120 test pattern inside a 16-pixel green border.
    return testsupport::MakeClip(
        "tulmek_bordered.mp4",
        {"-f", "lavfi", "-i", "color=c=0x00ff00:s=192x152:r=25:d=1", "-f", "lavfi", "-i",
         "testsrc=size=160x120:rate=25:duration=1", "-filter_complex", "[0:v][1:v]overlay=16:16", "-c:v", "libx264",
         "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p"});
}

// At 25 fps, a cut of 0.6 s should hold 15 frames, give or take one, and about 0.6 s of sound. The
// centre pixel of the first frame shows where the cut began. A start at 0.960 s is still red, and
// a start at 1.000 s is already blue.
TEST(TulmekCut, StartsAtTheFrameAndSampleAsked) {
    testsupport::TempDir dir;
    struct Cut {
        const char* start;
        const char* length;
        double seconds;
        bool blueFirst;
    };
    // The colour clip is red for one second, then blue.
    for (const Cut& cut : {Cut{"0:00:01.000", "0:00:00.600", 0.6, true}, Cut{"0:00:00.200", "0:00:00.400", 0.4, false},
                           Cut{"0:00:00.960", "0:00:00.500", 0.5, false}}) {
        const std::string out = dir.file(std::string("cut") + cut.start + ".mkv");
        auto r = RunTulmek({"-i", ColourClip(), "-ss", cut.start, "-t", cut.length, "-vcodec", "mjpeg", "-acodec",
                            "pcm_s16le", "-y", out});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Probed p = Probe(out, true);
        ASSERT_TRUE(p.Video() && p.Audio());
        EXPECT_NEAR(p.Video()->frames, cut.seconds * 25, 1) << cut.start;
        // When the audio stream reports no duration, the container's duration is used.
        EXPECT_NEAR(p.Audio()->duration > 0 ? p.Audio()->duration : p.duration, cut.seconds, 0.03) << cut.start;
        auto first = PixelAt(out, 80, 60);
        EXPECT_TRUE(cut.blueFirst ? IsBlue(first) : IsRed(first)) << cut.start << ": " << first[0] << "," << first[1]
                                                                  << "," << first[2];
    }
}

// A start beyond the clip's end must exit with 1 and leave no output file behind.
TEST(TulmekCut, StartPastTheEndIsAFailureNotAnEmptyFile) {
    testsupport::TempDir dir;
    const std::string out = dir.file("empty.mp4");
    auto r = RunTulmek({"-i", SmallClip(), "-ss", "0:00:05.000", "-y", out});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_FALSE(fs::exists(out));
}

// 256 is the unchanged level, so its run omits -vol entirely and serves as the reference. 512
// should double the level and 64 should quarter it. The lambda uses EXPECT because gtest's ASSERT
// macros can only be used in functions that return void.
TEST(TulmekVolume, ScalesTheLevelBy256ths) {
    testsupport::TempDir dir;
    auto level = [&](const char* vol) {
        const std::string out = dir.file(std::string("vol") + vol + ".wav");
        std::vector<std::string> args{"-i", SmallClip(), "-vn", "-acodec", "pcm_s16le"};
        if (std::string(vol) != "256")
            args.insert(args.end(), {"-vol", vol});
        args.insert(args.end(), {"-y", out});
        auto r = RunTulmek(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return AudioLevel(out);
    };
    const double unchanged = level("256");
    // A near-silent reference would make the ratios meaningless.
    ASSERT_GT(unchanged, 100);
    EXPECT_NEAR(level("512") / unchanged, 2.0, 0.1);
    EXPECT_NEAR(level("64") / unchanged, 0.25, 0.03);
}

// The uncropped file proves the border really is green at (4,4). Cropping 16 from each side must
// leave 160x120, with no green two pixels in from any corner.
TEST(TulmekCrop, RemovesTheEdgesAsked) {
    testsupport::TempDir dir;
    const std::string whole = dir.file("whole.mkv"), cropped = dir.file("cropped.mkv");
    ASSERT_EQ(RunTulmek({"-i", BorderedClip(), "-vcodec", "mjpeg", "-y", whole}).exitCode, 0);
    auto r = RunTulmek({"-i", BorderedClip(), "-cropleft", "16", "-croptop", "16", "-cropright", "16", "-cropbottom",
                        "16", "-vcodec", "mjpeg", "-y", cropped});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsGreen(PixelAt(whole, 4, 4)));
    Probed p = Probe(cropped);
    ASSERT_TRUE(p.Video());
    EXPECT_EQ(p.Video()->width, 160);
    EXPECT_EQ(p.Video()->height, 120);
    for (auto [x, y] : {std::pair{2, 2}, std::pair{157, 2}, std::pair{2, 117}, std::pair{157, 117}})
        EXPECT_FALSE(IsGreen(PixelAt(cropped, x, y))) << x << "," << y;
}

// The same tags are checked in two containers. -author is read back as the artist tag. Only the
// leading characters of date and track are compared, so a full date or a track written as a
// fraction still passes.
TEST(TulmekMetadata, TagsReachTheContainer) {
    testsupport::TempDir dir;
    for (const char* ext : {".mp4", ".mkv"}) {
        const std::string out = dir.file(std::string("tags") + ext);
        auto r = RunTulmek({"-i", SmallClip(), "-title", "A \"quoted\" title", "-author", "Someone", "-copyright",
                            "(c) 2011 Vantrel", "-comment", "converted", "-album", "Collected", "-year", "2011",
                            "-track", "3", "-y", out});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Probed p = Probe(out);
        EXPECT_EQ(p.tags["title"], "A \\\"quoted\\\" title") << ext;  // ffprobe's flat output escapes quotes
        EXPECT_EQ(p.tags["artist"], "Someone") << ext;
        EXPECT_EQ(p.tags["copyright"], "(c) 2011 Vantrel") << ext;
        EXPECT_EQ(p.tags["comment"], "converted") << ext;
        EXPECT_EQ(p.tags["album"], "Collected") << ext;
        EXPECT_EQ(p.tags["date"].substr(0, 4), "2011") << ext;
        EXPECT_EQ(p.tags["track"].substr(0, 1), "3") << ext;
    }
}

// Each codec encodes the first two seconds twice: once with -sameq and once starved at 40000 bits
// per second. The -sameq output must reach 36 dB PSNR against the source and beat the starved one
// by more than 3 dB.
TEST(TulmekSameQuality, KeepsThePictureCloseToTheSource) {
    testsupport::TempDir dir;
    const std::string source = SyncClip();
    struct Row {
        const char* codec;
        const char* ext;
    };
    for (const Row& row : {Row{"mpeg4", ".avi"}, Row{"libx264", ".mp4"}, Row{"libxvid", ".avi"}, Row{"wmv2", ".wmv"},
                           Row{"libtheora", ".ogv"}, Row{"libvpx", ".webm"}}) {
        const std::string same = dir.file(std::string("same_") + row.codec + row.ext);
        const std::string starved = dir.file(std::string("low_") + row.codec + row.ext);
        ASSERT_EQ(RunTulmek({"-i", source, "-t", "0:00:02.000", "-vcodec", row.codec, "-sameq", "-an", "-y", same})
                      .exitCode,
                  0);
        ASSERT_EQ(RunTulmek({"-i", source, "-t", "0:00:02.000", "-vcodec", row.codec, "-b:v", "40000", "-an", "-y",
                             starved})
                      .exitCode,
                  0);
        const double samePsnr = Psnr(same, source), lowPsnr = Psnr(starved, source);
        EXPECT_GE(samePsnr, 36.0) << row.codec;
        EXPECT_GT(samePsnr, lowPsnr + 3) << row.codec;
    }
}

TEST(TulmekPresetFile, OptionsApplyAndUnusableOnesAreReported) {
    testsupport::TempDir dir;
    testsupport::ToolMessageReceiver window;
    const std::string preset = dir.file("custom.preset");
    // The preset holds a comment, a blank line, a profile that must take effect, a flags2 line and
    // a line without '='. The test expects a text record mentioning flags2 and one saying "not
    // key=value".
    std::ofstream(preset) << "# an old-style preset\n\nprofile=baseline\nflags2=+bpyramid\nnot a pair\ng=12\n";
    const std::string out = dir.file("preset.mp4");
    auto r = RunTulmek({"-i", SmallClip(), "-vcodec", "libx264", "-vpre", preset, "-y", out, "-callbackwindow",
                        std::to_string(window.handle()), "-context", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Probe(out).Video()->profile, "Constrained Baseline");
    std::string texts;
    for (const auto& m : window.MessagesOfKind(tools::kToolText))
        texts += std::string(m.message.text) + "\n";
    EXPECT_NE(texts.find("flags2"), std::string::npos) << texts;
    EXPECT_NE(texts.find("not key=value"), std::string::npos) << texts;
}

// The shipped presets must apply without anything reported as ignored or not used. The libvpx rows
// have no profile to check, so for them only the output text is examined.
TEST(TulmekPresetFile, ShippedPresetsApplyCompletely) {
    testsupport::TempDir dir;
    struct Row {
        const char* preset;
        const char* codec;
        const char* ext;
        const char* profile;
    };
    for (const Row& row : {Row{"libx264-baseline", "libx264", ".mp4", "Constrained Baseline"},
                           Row{"libx264-main", "libx264", ".mp4", "Main"}, Row{"libvpx-360p", "libvpx", ".webm", ""},
                           Row{"libvpx-720p", "libvpx", ".webm", ""}, Row{"libvpx-1080p", "libvpx", ".webm", ""}}) {
        const std::string file = PresetsDir() + "/" + row.preset + ".preset";
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string out = dir.file(std::string(row.preset) + row.ext);
        auto r = RunTulmek({"-i", SmallClip(), "-vcodec", row.codec, "-vpre", file, "-an", "-y", out});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("ignored"), std::string::npos) << row.preset << ": " << r.output;
        EXPECT_EQ(r.output.find("not used"), std::string::npos) << row.preset << ": " << r.output;
        if (*row.profile) {
            EXPECT_EQ(Probe(out).Video()->profile, row.profile);
        }
    }
}

// -itsoffset comes before the second -i, so it delays that input. The maps take stream 0 of each
// input. One second of sound starting at 0.5 s makes the result about 1.5 s long.
TEST(TulmekInputs, SecondInputIsPlacedAtItsOffset) {
    testsupport::TempDir dir;
    const std::string out = dir.file("two.mkv");
    auto r = RunTulmek({"-i", SmallClip(), "-itsoffset", "0:00:00.500", "-i", testsupport::ClipAudioWav(1.0), "-map",
                        "0:0", "-map", "1:0", "-vcodec", "mjpeg", "-acodec", "pcm_s16le", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out);
    ASSERT_TRUE(p.Video() && p.Audio());
    EXPECT_NEAR(p.duration, 1.5, 0.1);
    // The first half second of sound is the silence before the offset.
    const std::string head = dir.file("head.wav");
    ASSERT_EQ(RunTulmek({"-i", out, "-t", "0:00:00.400", "-vn", "-acodec", "pcm_s16le", "-y", head}).exitCode, 0);
    EXPECT_LT(AudioLevel(head), 10);
}

// -threads and -bufsize come before -i. The expected settings are 2000000 and 1000000 bits written
// in kilobits, 2000 and 1000, as libx264 records them in its stream.
TEST(TulmekRateControl, ThreadsAndBufferSizeReachTheEncoder) {
    testsupport::TempDir dir;
    const std::string out = dir.file("vbv.mp4");
    auto r = RunTulmek({"-threads", "2", "-bufsize", "2000000", "-i", SmallClip(), "-vcodec", "libx264", "-b:v",
                        "1000000", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // libx264 writes its settings into the stream.
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("vbv_bufsize=2000"), std::string::npos);
    EXPECT_NE(bytes.find("vbv_maxrate=1000"), std::string::npos);
}

// The file must reach the 150000-byte limit and overshoot it by less than 80000 bytes. It must
// still probe with a duration between 0.5 and 10 seconds.
TEST(TulmekSizeLimit, EndsAPlayableFileAtTheSize) {
    testsupport::TempDir dir;
    const std::string out = dir.file("limited.mp4");
    auto r = RunTulmek({"-i", SyncClip(), "-fs", "150000", "-vcodec", "mpeg4", "-b:v", "400000", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto size = fs::file_size(out);
    EXPECT_GE(size, 150000u);
    EXPECT_LT(size, 150000u + 80000u);
    Probed p = Probe(out);
    ASSERT_TRUE(p.ok && p.Video());
    EXPECT_GT(p.duration, 0.5);
    EXPECT_LT(p.duration, 10);
}

// ---------------------------------------------------------------- frame grab

struct GrabCase {
    // blue: whether the centre of the grabbed picture should be blue, from the second half of the
    // colour clip, rather than red.
    const char* time;
    const char* name;
    const char* codec;
    bool blue;
};

// The picture's codec follows the extension: .jpg gives mjpeg, .png gives png, .bmp gives bmp, and
// .tmp gives mjpeg. A time past the end gives the last, blue frame. A large negative context value
// is still accepted.
TEST(TulmekFrameGrab, OnePictureOfTheFrameAtTheTime) {
    testsupport::TempDir dir;
    for (const GrabCase& c : {GrabCase{"0:00:00.500", "grab.jpg", "mjpeg", false},
                              GrabCase{"0:00:01.500", "grab.png", "png", true},
                              GrabCase{"0:00:01.000", "grab.bmp", "bmp", true},
                              GrabCase{"0:00:00.000", "grab.tmp", "mjpeg", false},
                              GrabCase{"0:00:09.000", "late.jpg", "mjpeg", true}}) {  // past the end: the last frame
        const std::string out = dir.file(c.name);
        // The converter creates the picture's temporary file before it grabs.
        std::ofstream(out).close();
        auto r = RunTulmek({"-i", ColourClip(), "-ss", c.time, "-f", "image2", "-vframes", "1", "-y", out, "-context",
                            "-1234567890123"});
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.output;
        Probed p = Probe(out);
        ASSERT_EQ(p.Count("video"), 1) << c.name;
        EXPECT_EQ(p.Video()->codec, c.codec) << c.name;
        EXPECT_EQ(p.Video()->width, 160);
        EXPECT_EQ(p.Video()->height, 120);
        auto colour = PixelAt(out, 80, 60);
        EXPECT_TRUE(c.blue ? IsBlue(colour) : IsRed(colour)) << c.name;
    }
}

// A song with cover art yields its green picture. A WAV with no picture must exit with 1 and leave
// no file.
TEST(TulmekFrameGrab, CoverArtOfASongAndNothingFromSilence) {
    testsupport::TempDir dir;
    const std::string out = dir.file("cover.jpg");
    auto r = RunTulmek({"-i", CoverArtSong(), "-ss", "0:00:01.000", "-f", "image2", "-vframes", "1", "-y", out,
                        "-context", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(IsGreen(PixelAt(out, 32, 32)));

    const std::string none = dir.file("none.jpg");
    r = RunTulmek({"-i", testsupport::ClipAudioWav(1.0), "-ss", "0:00:00.500", "-f", "image2", "-vframes", "1", "-y",
                   none, "-context", "3"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(none));
}

}  // namespace
}  // namespace tulmektest
