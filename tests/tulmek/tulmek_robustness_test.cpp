// Bad command lines, damaged and stalled inputs, and inputs with awkward timing:
// the tool either converts what there is or fails cleanly, never hangs, and keeps
// sound and picture together.

#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tulmektest {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- command line

struct BadLine {
    // Also used as the suffix of the instance's test name.
    const char* name;
    std::vector<std::string> args;  // "@IN" and "@OUT" stand for a clip and the output
    // Text that the single error line must contain, so the message points at the offending part.
    const char* mentions;
};

// gtest prints parameters through this overload. Printing only the name keeps failure output short
// instead of dumping the argument vector.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

// Each row breaks the command line in exactly one way. For example, empty_output passes "" as the
// output path, and two_outputs adds a second path after the output.
const BadLine kBadLines[] = {
    {"unknown_option", {"-i", "@IN", "-deinterlace", "-y", "@OUT"}, "-deinterlace"},
    {"missing_value", {"-i", "@IN", "-y", "@OUT", "-ss"}, "-ss"},
    {"bad_size", {"-i", "@IN", "-s", "wide", "-y", "@OUT"}, "-s"},
    {"bad_time", {"-i", "@IN", "-t", "soon", "-y", "@OUT"}, "-t"},
    {"bad_pixel_format", {"-i", "@IN", "-pix_fmt", "yuv999p", "-y", "@OUT"}, "-pix_fmt"},
    {"map_of_missing_input", {"-i", "@IN", "-map", "0:0", "-map", "1:1", "-y", "@OUT"}, "-map"},
    {"no_output", {"-i", "@IN", "-y"}, "output"},
    {"empty_output", {"-i", "@IN", "-y", ""}, "output"},
    {"no_input", {"-y", "@OUT"}, "input"},
    {"two_outputs", {"-i", "@IN", "-y", "@OUT", "other.mp4"}, "other.mp4"},
};

// Parameterised over kBadLines; each row runs as its own test.
class TulmekCommandLine : public ::testing::TestWithParam<BadLine> {};

// Command-line mistakes must exit with 2. This keeps them apart from failures during a conversion,
// which exit with 1.
TEST_P(TulmekCommandLine, OneLineOnStandardErrorAndExitCode2) {
    testsupport::TempDir dir;
    const std::string out = dir.file("never.mp4");
    std::vector<std::string> args;
    // The placeholders are replaced with real paths here. A missing "@OUT" placeholder simply
    // means no output is named.
    for (const std::string& a : GetParam().args)
        args.push_back(a == "@IN" ? SmallClip() : a == "@OUT" ? out : a);
    auto r = RunTulmek(args);
    EXPECT_EQ(r.exitCode, 2);
    // Exactly one newline means the whole complaint fits on one line of standard error.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
    // Even when the line names a valid output path, a rejected command line must not create that
    // file.
    EXPECT_FALSE(fs::exists(out));
}

// The name generator turns each row into a suffix, such as
// Errors/TulmekCommandLine.OneLineOnStandardErrorAndExitCode2/bad_size.
INSTANTIATE_TEST_SUITE_P(Errors, TulmekCommandLine, ::testing::ValuesIn(kBadLines),
                         [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(TulmekPaths, NamesWithQuotesAndBlanksStayWhole) {
    testsupport::TempDir dir;
    // Blanks, double quotes and a "-y" inside a file name must travel as part of one argument.
    // They must not be split or read as options.
    const std::string in = dir.file("my \"best\" clip.mp4");
    fs::copy_file(SmallClip(), in);
    const std::string out = dir.file("out \"converted\" -y.avi");
    auto r = RunTulmek({"-i", in, "-title", "say \"hi\"", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Probe(out).ok);
}

TEST(TulmekPaths, ExistingOutputNeedsY) {
    testsupport::TempDir dir;
    const std::string out = dir.file("kept.mp4");
    // The file exists before the run, and "-y" is absent.
    std::ofstream(out) << "precious";
    auto r = RunTulmek({"-i", SmallClip(), out});
    // Refusing to overwrite a file is a run failure (1), not a command-line error (2). The old
    // content must survive untouched.
    EXPECT_EQ(r.exitCode, 1);
    std::ifstream in(out);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
}

// ---------------------------------------------------------------- damaged and stalled inputs

std::string TruncatedCopy(const testsupport::TempDir& dir, const std::string& source, const std::string& name,
                          double fraction) {
    const std::string path = dir.file(name);
    std::ifstream in(source, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the leading part of the file, rounded down: a 1000-byte file with a fraction of 0.5
    // keeps 500 bytes.
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(TulmekDamagedInput, TruncatedStreamConvertsWhatIsThere) {
    testsupport::TempDir dir;
    // The 20 s clip is repacked into MPEG-TS without re-encoding. Unlike an MP4, a cut transport
    // stream stays readable up to the cut.
    const std::string ts = testsupport::MakeClip("tulmek_sync_20s.ts", {"-i", SyncClip(), "-c", "copy"});
    const std::string cut = TruncatedCopy(dir, ts, "half.ts", 0.5);
    const std::string out = dir.file("half.mp4");
    auto r = RunTulmek({"-i", cut, "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out);
    ASSERT_TRUE(p.Video() && p.Audio());
    // The two streams end where the cut left each of them, around the middle.
    for (double d : {p.Video()->duration, p.Audio()->duration}) {
        // Cutting the file at half its bytes should end each stream well inside 5 to 15 s of the
        // 20 s clip.
        EXPECT_GT(d, 5);
        EXPECT_LT(d, 15);
    }
}

TEST(TulmekDamagedInput, DamagedMiddleIsSkipped) {
    testsupport::TempDir dir;
    const std::string damaged = dir.file("damaged.mp4");
    fs::copy_file(SyncClip(), damaged);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = static_cast<std::streamoff>(fs::file_size(damaged));
        // 20000 bytes of a fixed pattern. They are the same on every run, so a failure repeats.
        std::string noise(20000, '\0');
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + 13) % 251);
        // The pattern overwrites the file at a quarter and at half its size, and the size does not
        // change. The block scope closes the stream so the writes are flushed before the tool
        // reads the file.
        for (std::streamoff at : {size / 4, size / 2})
            f.seekp(at).write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    const std::string out = dir.file("repaired.avi");
    auto r = RunTulmek({"-i", damaged, "-vcodec", "mpeg4", "-acodec", "libmp3lame", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out);
    ASSERT_TRUE(p.Video() && p.Audio());
    // The damaged parts are skipped, but the output still spans the clip's 20 s within 0.5 s.
    EXPECT_NEAR(p.duration, 20, 0.5);
}

TEST(TulmekDamagedInput, UnreadableFileFailsCleanly) {
    testsupport::TempDir dir;
    // An MP4 whose index at the end is cut off cannot be read at all.
    const std::string cut = TruncatedCopy(dir, SyncClip(), "cut.mp4", 0.6);
    std::ofstream(dir.file("noise.avi")) << std::string(5000, 'x');
    // Three inputs that cannot be read: the cut MP4, 5000 'x' bytes named .avi, and a path that
    // does not exist. Each must exit with 1 and an error that carries the tool's prefix.
    for (const std::string& in : {cut, dir.file("noise.avi"), dir.file("missing.mkv")}) {
        // The same output path is reused. This works because every failing run must leave no file
        // there.
        const std::string out = dir.file("out.mkv");
        auto r = RunTulmek({"-i", in, "-y", out});
        EXPECT_EQ(r.exitCode, 1) << in;
        EXPECT_NE(r.output.find("Tulmek:"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(out)) << in;
    }
}

TEST(TulmekDamagedInput, StalledInputFailsAfterThirtySeconds) {
    testsupport::TempDir dir;
    const std::string fifo = dir.file("stalled.ts");
    // A named pipe. Opening it to read waits for the writer. Reads then block, instead of reaching
    // end of file, for as long as the writer keeps its end open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> release{false};
    // A writer that sends the start of a stream and then neither sends more nor ends it.
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        // The writer sends 32 KiB from the start of the transport-stream copy of the sync clip.
        std::ifstream in(testsupport::MakeClip("tulmek_sync_20s.ts", {"-i", SyncClip(), "-c", "copy"}), std::ios::binary);
        std::vector<char> head(32 * 1024);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        if (fd >= 0 && write(fd, head.data(), head.size()) < 0) {
        }
        // The pipe stays open until the test has finished timing the run. Closing it earlier would
        // give the tool an end of file, and the test would no longer check the stall time-out.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fd >= 0)
            close(fd);
    });
    const std::string out = dir.file("stalled.mp4");
    const auto started = std::chrono::steady_clock::now();
    auto r = RunTulmek({"-i", fifo, "-y", out});
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    // The writer is released only after the tool has returned, and then it is joined before the
    // checks.
    release = true;
    writer.join();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The tool should give up after about 30 s. The window from 29 to 45 s allows for start-up
    // time and a loaded machine.
    EXPECT_GE(seconds, 29);
    EXPECT_LE(seconds, 45);
    EXPECT_FALSE(fs::exists(out));
}

// ---------------------------------------------------------------- timing

TEST(TulmekTiming, SoundAndPictureStayTogetherOverTwentySeconds) {
    // Each row converts the 20 s sync clip with other settings, and the video and audio lengths
    // must agree within 0.1 s.
    testsupport::TempDir dir;
    struct Row {
        const char* name;
        std::vector<std::string> args;
        double seconds;
    };
    // The cut rows keep 10 s starting at 5 s or 5.5 s. The ntsc row changes the frame rate to
    // 30000/1001.
    const Row rows[] = {
        {"h264_aac.mp4", {"-vcodec", "libx264", "-acodec", "libfaac"}, 20},
        {"mpeg4_mp3.avi", {"-vcodec", "mpeg4", "-b:v", "800000", "-acodec", "libmp3lame", "-b:a", "128000"}, 20},
        {"cut.mp4", {"-ss", "0:00:05.000", "-t", "0:00:10.000", "-vcodec", "libx264", "-acodec", "libfaac"}, 10},
        {"cut.avi", {"-ss", "0:00:05.500", "-t", "0:00:10.000", "-vcodec", "mpeg4", "-acodec", "libmp3lame"}, 10},
        {"ntsc.mpg", {"-f", "vcd", "-vcodec", "mpeg1video", "-r", "30000/1001", "-acodec", "mp2"}, 20},
    };
    for (const Row& row : rows) {
        const std::string out = dir.file(row.name);
        std::vector<std::string> args{"-i", SyncClip()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.insert(args.end(), {"-y", out});
        auto r = RunTulmek(args);
        ASSERT_EQ(r.exitCode, 0) << row.name << ": " << r.output;
        Probed p = Probe(out, true);
        ASSERT_TRUE(p.Video() && p.Audio()) << row.name;
        // The video length is the decoded frame count divided by the rate. At 25 fps, 500 frames
        // make 20 s; at 30000/1001, 600 frames make about 20.02 s.
        const double rate = p.Video()->frameRate == "30000/1001" ? 30000.0 / 1001 : 25.0;
        const double video = p.Video()->frames / rate;
        // When the audio stream reports no duration (0), the container's duration stands in for
        // it.
        const double audio = p.Audio()->duration > 0 ? p.Audio()->duration : p.duration;
        EXPECT_NEAR(video, row.seconds, 0.1) << row.name;
        EXPECT_NEAR(audio, row.seconds, 0.1) << row.name;
        EXPECT_NEAR(video, audio, 0.1) << row.name;
    }
}

TEST(TulmekTiming, VariableFrameRateBecomesConstant) {
    testsupport::TempDir dir;
    const std::string out = dir.file("cfr.mp4");
    auto r = RunTulmek({"-i", VariableRateClip(), "-vcodec", "libx264", "-acodec", "libfaac", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out, true);
    ASSERT_TRUE(p.Video() && p.Audio());
    EXPECT_EQ(p.Video()->frameRate, "25/1");
    EXPECT_EQ(p.Video()->averageRate, "25/1");
    // 3 s at a constant 25 fps gives 75 frames; the margin of 2 allows for a frame dropped or
    // repeated at either end.
    EXPECT_NEAR(p.Video()->frames, 75, 2);
    EXPECT_NEAR(p.Video()->duration, p.Audio()->duration, 0.1);
}

TEST(TulmekTiming, SongWithCoverArtConvertsAsSound) {
    testsupport::TempDir dir;
    const std::string out = dir.file("song.mp4");
    auto r = RunTulmek({"-i", CoverArtSong(), "-vcodec", "libx264", "-acodec", "libfaac", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out);
    // Count leaves attached pictures out, so the cover is not a video stream even though it is one
    // of the two streams.
    EXPECT_EQ(p.Count("video"), 0);
    ASSERT_EQ(p.Count("audio"), 1);
    EXPECT_NEAR(p.Audio()->duration, 2.0, 0.1);
    // The picture stays the song's cover.
    ASSERT_EQ(p.streams.size(), 2u);
    // The second stream must still be marked as an attached picture, not turned into a picture
    // track.
    EXPECT_TRUE(p.streams[1].coverArt);
}

}  // namespace
}  // namespace tulmektest
