// Display matrices as containers keep them, read as a turn and a mirror.
#include <gtest/gtest.h>

#include <cmath>

#include "common/tools/display_orientation.h"

extern "C" {
#include <libavutil/display.h>
}

using tools::DisplayOrientation;
using tools::OrientationFromDisplayMatrix;

namespace {

constexpr int32_t kOne = 1 << 16;
constexpr int32_t kW = 1 << 30;

// ffmpeg's own rule for the turn it applies when it makes a picture upright.
int32_t ClockwiseAsFfmpegTurns(const int32_t m[9]) {
    double theta = -std::round(av_display_rotation_get(m));
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    return static_cast<int32_t>(theta);
}

}  // namespace

TEST(DisplayOrientation, ReadsTurnsAndMirrors) {
    const struct {
        const char* what;
        int32_t m[9];
        int32_t rotation;
        bool mirrored;
    } cases[] = {
        {"identity", {kOne, 0, 0, 0, kOne, 0, 0, 0, kW}, 0, false},
        // What a phone held upright writes: the stored landscape picture turns clockwise.
        {"phone portrait", {0, kOne, 0, -kOne, 0, 0, 1080 * kOne, 0, kW}, 90, false},
        {"upside down", {-kOne, 0, 0, 0, -kOne, 0, 1920 * kOne, 1080 * kOne, kW}, 180, false},
        {"phone portrait, other way", {0, -kOne, 0, kOne, 0, 0, 0, 1920 * kOne, kW}, 270, false},
        {"mirror", {-kOne, 0, 0, 0, kOne, 0, 160 * kOne, 0, kW}, 0, true},
        {"upside-down mirror", {kOne, 0, 0, 0, -kOne, 0, 0, 90 * kOne, kW}, 180, true},
        {"mirror then clockwise", {0, -kOne, 0, -kOne, 0, 0, 0, 0, kW}, 90, true},
        {"mirror then anticlockwise", {0, kOne, 0, kOne, 0, 0, 0, 0, kW}, 270, true},
        {"scaled turn", {0, 2 * kOne, 0, -3 * kOne, 0, 0, 0, 0, kW}, 90, false},
        {"nearly upright", {kOne, 1000, 0, -1000, kOne, 0, 0, 0, kW}, 0, false},
        {"degenerate", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, false},
    };
    for (const auto& c : cases) {
        const DisplayOrientation o = OrientationFromDisplayMatrix(c.m);
        EXPECT_EQ(o.rotation, c.rotation) << c.what;
        EXPECT_EQ(o.mirrored, c.mirrored) << c.what;
    }
}

// Without a mirror the turn is the one ffmpeg applies, for every matrix it makes.
TEST(DisplayOrientation, TurnsAsFfmpegDoes) {
    for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0, -180.0, 89.6, 360.0}) {
        int32_t m[9];
        av_display_rotation_set(m, angle);
        const int32_t turn = ClockwiseAsFfmpegTurns(m);
        EXPECT_EQ(OrientationFromDisplayMatrix(m).rotation, turn) << angle;
        EXPECT_FALSE(OrientationFromDisplayMatrix(m).mirrored) << angle;
        // Flipping the displayed picture left to right is the same as mirroring the
        // stored one and turning the other way.
        av_display_matrix_flip(m, 1, 0);
        const DisplayOrientation flipped = OrientationFromDisplayMatrix(m);
        EXPECT_TRUE(flipped.mirrored) << angle;
        EXPECT_EQ(flipped.rotation, (360 - turn) % 360) << angle;
    }
}

TEST(DisplayOrientation, UprightChains) {
    const struct {
        int32_t rotation;
        bool mirrored;
        const char* chain;
    } cases[] = {
        {0, false, ""}, {90, false, "transpose=clock"}, {180, false, "hflip,vflip"}, {270, false, "transpose=cclock"},
        {0, true, "hflip"}, {90, true, "hflip,transpose=clock"}, {180, true, "vflip"}, {270, true, "hflip,transpose=cclock"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools::UprightFilterChain({c.rotation, c.mirrored}), c.chain) << c.rotation << c.mirrored;
}
