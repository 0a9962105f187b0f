// Timing faults the preset run brought up: a cut converted to another frame rate holds
// exactly the frames that start inside the cut, and a DV file, whose every frame
// carries its own sound, keeps all its pictures when the source's sound ends early.

#include "tests/tulmek/tulmek_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tulmektest {
namespace {

struct CutCase {
    const char* name;
    const char* rate;
    int frames;  // output frames starting before 0.5 s
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TulmekCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TulmekCut, HoldsTheFramesThatStartInsideTheCut) {
    const CutCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string out = dir.file("cut.mp4");
    testsupport::RunResult r = RunTulmek({"-i", SmallClip(), "-t", "0:00:00.500", "-f", "mp4", "-vcodec", "mpeg4",
                                          "-r", c.rate, "-an", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out, true);
    ASSERT_TRUE(p.ok && p.Video());
    EXPECT_EQ(p.Video()->frames, c.frames);
}

// The source runs at 25 fps. At a faster rate the last source frame of the cut spans
// output frames that start at or after its end.
INSTANTIATE_TEST_SUITE_P(Rates, TulmekCut,
                         ::testing::Values(CutCase{"same_25", "25", 13}, CutCase{"slower_15", "15", 8},
                                           CutCase{"slower_20", "20", 10}, CutCase{"slower_24", "24", 12},
                                           CutCase{"faster_30", "30", 15}, CutCase{"ntsc", "30000/1001", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// 1 s of pictures with 0.4 s of sound.
std::string ShortSoundClip() {
    return testsupport::MakeClip("tulmek_short_sound.mp4",
                                 {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=1", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=44100:duration=0.4", "-ac", "2", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

struct DvCase {
    const char* name;
    std::vector<std::string> video;
    int frames;
};

void PrintTo(const DvCase& c, std::ostream* os) { *os << c.name; }

class TulmekDvShortSound : public ::testing::TestWithParam<DvCase> {};

TEST_P(TulmekDvShortSound, KeepsEveryPictureWithSilenceAfterTheSound) {
    const DvCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string out = dir.file("out.dv");
    std::vector<std::string> args{"-i", ShortSoundClip(), "-f", "dv", "-vcodec", "dvvideo"};
    args.insert(args.end(), c.video.begin(), c.video.end());
    args.insert(args.end(), {"-acodec", "pcm_s16le", "-ac", "2", "-ar", "48000", "-y", out});
    testsupport::RunResult r = RunTulmek(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out, true);
    ASSERT_TRUE(p.ok && p.Video() && p.Audio());
    EXPECT_EQ(p.Video()->frames, c.frames);
    EXPECT_NEAR(p.duration, 1.0, 0.01);
    EXPECT_GT(AudioLevel(out), 100.0);  // the tone is still there
}

INSTANTIATE_TEST_SUITE_P(Standards, TulmekDvShortSound,
                         ::testing::Values(DvCase{"pal", {"-s", "720x576", "-r", "25"}, 25},
                                           DvCase{"ntsc", {"-s", "720x480", "-r", "30000/1001", "-pix_fmt", "yuv411p"},
                                                  30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tulmektest
