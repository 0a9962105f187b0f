// Damaged copies of small generated clips through the real tools, as the programs
// run them: the prober, a conversion and a frame grab. None may crash, none may
// run past the tool's own time-out, and a run that fails leaves no output behind.
#include "clips.h"
#include "common/tools/encoder.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "damage.h"
#include "damaged_cases.h"
#include "platform/process_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using damage::Kind;
using namespace damagedcases;

namespace {

// The tools' own limits with room for a slow machine: Sarvit gives up after 10 s,
// Tulmek after 30 s without data moving.
constexpr auto kProbeDeadline = std::chrono::seconds(25);
constexpr auto kToolDeadline = std::chrono::seconds(60);

struct BoundedRun {
    int result = 0;
    bool timedOut = false;
};

// Runs `run` with a cancel flag that is raised once the deadline passes.
BoundedRun RunWithDeadline(std::chrono::seconds deadline, const std::function<int(int32_t*)>& run) {
    int32_t cancel = 0;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool timedOut = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, deadline, [&] { return finished; })) {
            timedOut = true;
            platform::WriteCancelFlag(&cancel, 2);
        }
    });
    const int result = run(&cancel);
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    return {result, timedOut};
}

class DamagedMedia : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        const std::string source = c.clip->make();
        ASSERT_FALSE(source.empty());
        const std::string original = testsupport::ReadFile(source);
        ASSERT_FALSE(original.empty()) << source;
        input_ = (inputs_.path() / ("damaged" + fs::path(source).extension().string())).string();
        damaged_ = damage::Damage(original, c.kind, c.seed);
        testsupport::WriteFile(input_, damaged_);
    }

    // Every run leaves the damaged file as it was.
    void TearDown() override { EXPECT_TRUE(testsupport::ReadFile(input_) == damaged_) << "the input was changed"; }

    // The run ended before its deadline and left either a finished output, which
    // `isWhole` looks at, or nothing at all.
    void ExpectInTimeWithWholeOutputOrNone(const BoundedRun& run, const std::string& output,
                                           const std::function<void()>& isWhole) {
        EXPECT_FALSE(run.timedOut);
        if (run.result == 0) {
            isWhole();
            fs::remove(output);
        }
        std::string left;
        for (const auto& entry : fs::directory_iterator(outputs_.path()))
            left += " " + entry.path().filename().string();
        EXPECT_TRUE(left.empty()) << "left behind:" << left;
    }

    testsupport::TempDir inputs_;
    testsupport::TempDir outputs_;
    std::string input_;
    std::string damaged_;
};

TEST_P(DamagedMedia, ProberAnswersInTimeWithADocumentOrNothing) {
    const std::string xml = outputs_.file("info.xml");
    tools::ProbeRunner prober;
    prober.SetToolPath(testsupport::ToolPath("Sarvit"));
    const BoundedRun run = RunWithDeadline(
        kProbeDeadline, [&](int32_t* cancel) { return prober.SetPathsAndRun(input_, xml, cancel); });
    ExpectInTimeWithWholeOutputOrNone(run, xml, [&] {
        tools::MediaInfo info;
        EXPECT_EQ(tools::ReadMediaInfos(xml, info), 0) << testsupport::ReadFile(xml);
    });
}

TEST_P(DamagedMedia, ConversionEndsInTimeWithAWholeFileOrNone) {
    const std::string out = outputs_.file("converted.avi");
    tools::Encoder encoder;
    encoder.InitWithListener(testsupport::ToolPath("Tulmek"), testsupport::ToolPath("Presets"), 0, nullptr);
    tools::EncodeParams& params = encoder.Params();
    tools::Reset(params);
    params.inputPath = input_;
    params.outputPath = out;
    params.videoCodec = "mpeg4";
    params.audioCodec = "libmp3lame";
    const BoundedRun run = RunWithDeadline(kToolDeadline, [&](int32_t* cancel) { return encoder.Encode(cancel); });
    ExpectInTimeWithWholeOutputOrNone(run, out, [&] {
        tools::MediaInfo info;
        EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), out, info, nullptr), 0);
    });
}

TEST_P(DamagedMedia, FrameGrabEndsInTimeWithAPictureOrNone) {
    const std::string picture = outputs_.file("frame.jpg");
    tools::Encoder encoder;
    encoder.InitWithListener(testsupport::ToolPath("Tulmek"), testsupport::ToolPath("Presets"), 0, nullptr);
    const BoundedRun run = RunWithDeadline(kToolDeadline, [&](int32_t* cancel) {
        return encoder.GrabFrame(input_, picture, 1000, nullptr, cancel);
    });
    ExpectInTimeWithWholeOutputOrNone(run, picture, [&] { EXPECT_GT(fs::file_size(picture), 0u); });
}

INSTANTIATE_TEST_SUITE_P(Clips, DamagedMedia, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
