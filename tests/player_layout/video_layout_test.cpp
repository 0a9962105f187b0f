// Where the video lands in the playback window, as a table.
#include "player/playback/video_layout.h"

#include <gtest/gtest.h>

using namespace playback;

TEST(VideoLayout, Table) {
    // Zoom is a percentage, and rows with zoom 0 fit the video to the area. The expected rectangle
    // is left, top, width and height inside the area.
    struct Case {
        const char* what;
        VideoGeometry video;
        int zoom;
        QSize area;
        QRect expected;
    } cases[] = {
        {"16/9 PAL at 100% is widened and centred", {720, 576, 16, 9}, 100, {1280, 720}, {128, 72, 1024, 576}},
        {"200% larger than the area is fitted by width", {720, 576, 16, 9}, 200, {1280, 720}, {0, 0, 1280, 720}},
        {"200% fitted by height when the width would be too tall", {640, 480, 4, 3}, 200, {1000, 600},
         {100, 0, 800, 600}},
        {"50% of a square-pixel clip", {640, 360, 16, 9}, 50, {1280, 720}, {480, 270, 320, 180}},
        {"fit keeps proportions and even sides", {640, 480, 4, 3}, 0, {1001, 601}, {100, 0, 800, 600}},
        {"fit rounds to the nearest pixel, then cuts to even", {320, 240, 4, 3}, 0, {333, 333}, {0, 41, 332, 250}},
        {"a tall aspect grows the height", {400, 400, 1, 2}, 100, {1000, 1000}, {300, 100, 400, 800}},
        {"an aspect of 0.01 or less is ignored", {300, 200, 1, 200}, 100, {1000, 1000}, {350, 400, 300, 200}},
        {"no aspect keeps the coded size", {300, 200, 0, 0}, 100, {1000, 1000}, {350, 400, 300, 200}},
        {"no video size, no rectangle", {0, 0, 16, 9}, 100, {1000, 1000}, {}},
    };
    // Worked example: PAL 720 x 576 at 16:9 becomes 1024 x 576 at 100%, centred at (1280-1024)/2 =
    // 128 and (720-576)/2 = 72. Fitting 320 x 240 into 333 x 333 gives 333 x 249.75, rounded to
    // 250 high with the width cut to an even 332, and top (333-250)/2 = 41.
    for (const Case& c : cases)
        EXPECT_EQ(LayOutVideo(c.video, c.zoom, c.area), c.expected) << c.what;
}

TEST(VideoLayout, ZoomSteps) {
    // From fit the steps run 100, 200, 50 and back to 100; a zoom outside the cycle, like 75,
    // returns to fit.
    int zoom = kZoomFit;
    const int expected[] = {100, 200, 50, 100};
    for (int step : expected) {
        zoom = NextZoomStep(zoom);
        EXPECT_EQ(zoom, step);
    }
    EXPECT_EQ(NextZoomStep(75), kZoomFit);
    const VideoGeometry odd{719, 480, 4, 3};
    // An odd coded width rules out 50%, so a new video of that width turns a 50% zoom into 100%
    // but leaves 200% alone.
    EXPECT_FALSE(HalfZoomAllowed(odd));
    EXPECT_EQ(ZoomForNewVideo(odd, kZoom50), kZoom100);
    EXPECT_EQ(ZoomForNewVideo(odd, kZoom200), kZoom200);
    EXPECT_EQ(ZoomForNewVideo({720, 480, 4, 3}, kZoom50), kZoom50);
}
