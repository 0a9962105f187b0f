// The damaged copies played by Quenby into a real X window on a private Xvfb:
// the tool reports "stopped" last and ends by itself within its deadline, and
// the file is left as it was.
#include "damaged_cases.h"
#include "quenby_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace damagedcases;

namespace {

// A two-second clip plays to its end or fails long before this.
constexpr int kPlaybackDeadlineMs = 45000;

class DamagedPlayback : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedPlayback, QuenbyStopsByItselfInTime) {
    const Case& c = GetParam();
    const std::string source = c.clip->make();
    ASSERT_FALSE(source.empty());
    const std::string damaged = damage::Damage(testsupport::ReadFile(source), c.kind, c.seed);
    testsupport::TempDir dir;
    const std::string input = dir.file("damaged" + fs::path(source).extension().string());
    testsupport::WriteFile(input, damaged);

    quenbytest::XWindow window;
    quenbytest::QuenbyHost host;
    ASSERT_TRUE(host.Start(input, window.id()));
    const int exitCode = host.WaitExit(kPlaybackDeadlineMs);
    if (exitCode == -1)
        host.Kill();
    EXPECT_NE(exitCode, -1) << "still running after " << kPlaybackDeadlineMs << " ms";
    EXPECT_TRUE(exitCode == 0 || exitCode == 1) << "exit code " << exitCode << ": " << host.Text();
    const std::vector<quenbytest::ReceivedEvent> events = host.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().block.type, playback::kEventStopped);
    EXPECT_TRUE(testsupport::ReadFile(input) == damaged) << "the input was changed";
}

INSTANTIATE_TEST_SUITE_P(Clips, DamagedPlayback, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    quenbytest::Xvfb xvfb;
    if (!xvfb.ok()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
