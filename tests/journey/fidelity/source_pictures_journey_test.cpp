// What a person sees of sources that are more than a picture and a sound: a
// phone's video, stored landscape and marked as turned, stands upright in
// Corvina's list; a song's cover shows in Pellary's grid instead of the note.
#include "platform/registry.h"
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"
#include "tests/support/source_clips.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Where pixels of one colour lie in a part of the screen.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1, count = 0;
    int width() const { return count ? x1 - x0 + 1 : 0; }
    int height() const { return count ? y1 - y0 + 1 : 0; }
    double cx() const { return (x0 + x1) / 2.0; }
    double cy() const { return (y0 + y1) / 2.0; }
};

using Colour = std::function<bool(int r, int g, int b)>;
const Colour kRed = [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; };
const Colour kGreen = [](int r, int g, int b) { return g > 180 && r < 80 && b < 80; };
const Colour kBlue = [](int r, int g, int b) { return b > 180 && r < 80 && g < 80; };
const Colour kYellow = [](int r, int g, int b) { return r > 180 && g > 180 && b < 80; };

// Within the part of the screen's `pixels` (rows of `width`) that `within` says.
Box Find(const std::vector<uint32_t>& pixels, int width, const Colour& colour,
         const std::function<bool(int x, int y)>& within = {}) {
    Box box;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
        if (!colour(r, g, b))
            continue;
        const int x = static_cast<int>(i % static_cast<size_t>(width)), y = static_cast<int>(i / static_cast<size_t>(width));
        if (within && !within(x, y))
            continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
        ++box.count;
    }
    return box;
}

std::string Describe(const Box& b) {
    return std::to_string(b.width()) + "x" + std::to_string(b.height()) + " at " + std::to_string(b.x0) + "," +
           std::to_string(b.y0) + " (" + std::to_string(b.count) + " pixels)";
}

}  // namespace

// Stored 160 x 90, blue with red top left and green top right, marked to be shown
// turned 90 degrees clockwise: the row's thumbnail is portrait, red top right.
TEST(SourcePicturesJourney, APhoneVideoStandsUprightInTheList) {
    journey::DesktopSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    const std::string app = session.Scratch() + "/app";
    fs::create_directories(app);
    fs::create_directory_symlink(testsupport::BuildRoot() + "/Orvane", app + "/Orvane");
    platform::Registry().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", app);
    const std::string clip = session.Scratch() + "/VID_2024 phone 'portrait'.mp4";
    fs::copy_file(sourceclips::MarkedRotated(270), clip);

    journey::App corvina({"Corvina", clip});
    const std::string window = journey::WaitForWindow("^Corvina$", corvina.pid());
    ASSERT_NE(window, "") << corvina.Output();
    ASSERT_TRUE(journey::WaitForToolsIdle());
    const journey::Geometry g = journey::WindowGeometry(window);
    std::vector<uint32_t> pixels;
    Box red, green;
    // The row is drawn once its thumbnail is in.
    journey::WaitFor(
        [&] {
            pixels = journey::ScreenPixels(g);
            // The green marker is the only green; red is looked for in its row's cell only.
            green = Find(pixels, g.width, kGreen);
            red = Find(pixels, g.width, kRed, [&](int x, int y) {
                return green.count && std::abs(x - green.cx()) < 80 && y <= green.y1 && y > green.y1 - 100;
            });
            return red.count > 20 && green.count > 20;
        },
        10000, 100);
    ASSERT_GT(red.count, 20) << Describe(red);
    ASSERT_GT(green.count, 20) << Describe(green);
    // Stored side by side along the top; upright they stand one above the other
    // down the right edge of a picture about 90 pixels high.
    EXPECT_NEAR(red.cx(), green.cx(), 3) << Describe(red) << " / " << Describe(green);
    EXPECT_GT(green.cy() - red.cy(), 60) << Describe(red) << " / " << Describe(green);
    // Between them, the blue picture reaches left of the markers, about 50 pixels:
    // portrait, not stretched across the 160-pixel cell.
    const int y = static_cast<int>((red.cy() + green.cy()) / 2);
    const int right = static_cast<int>(red.cx());
    int x = right;
    auto blueAt = [&](int px) {
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(px)];
        return kBlue((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    while (x > 0 && blueAt(x))
        --x;
    const int blueWidth = right - x;
    EXPECT_GT(blueWidth, 35);
    EXPECT_LT(blueWidth, 65);
}

// A song with a cover: once it has played, its cell in the grid shows the cover
// (red, green / blue, yellow quarters), whole and square.
TEST(SourcePicturesJourney, ASongShowsItsCoverInTheGrid) {
    journey::DesktopSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    const std::string song = session.Scratch() + "/01 - Grüße & \"Cover\".mp3";
    fs::copy_file(sourceclips::SongWithCover("mp3"), song);

    journey::App pellary({"Pellary", song});
    const std::string window = journey::WaitForWindow("^(Pellary|.* - [0-9]+/[0-9]+)$", pellary.pid(), 15000);
    ASSERT_NE(window, "") << pellary.Output();
    // Played to its end (3 s): the playback window has left the cell.
    ASSERT_TRUE(journey::WaitFor([] { return !journey::ProcessesNamed("Quenby").empty(); }, 10000, 50));
    ASSERT_TRUE(journey::WaitFor([] { return journey::ProcessesNamed("Quenby").empty(); }, 20000, 100));
    ASSERT_TRUE(journey::WaitForToolsIdle());
    const journey::Geometry g = journey::WindowGeometry(window);
    Box red, green, blue, yellow;
    journey::WaitFor(
        [&] {
            const auto pixels = journey::ScreenPixels(g);
            // The yellow quarter is the only yellow; the others are looked for beside it.
            yellow = Find(pixels, g.width, kYellow);
            const auto near = [&](int x, int y) {
                return yellow.count && std::abs(x - yellow.cx()) < 100 && std::abs(y - yellow.cy()) < 100;
            };
            red = Find(pixels, g.width, kRed, near);
            green = Find(pixels, g.width, kGreen, near);
            blue = Find(pixels, g.width, kBlue, near);
            return red.count > 400 && green.count > 400 && blue.count > 400 && yellow.count > 400;
        },
        10000, 100);
    ASSERT_GT(red.count, 400) << Describe(red);
    ASSERT_GT(yellow.count, 400) << Describe(yellow);
    EXPECT_LT(red.cx(), green.cx());
    EXPECT_LT(red.cy(), blue.cy());
    EXPECT_GT(yellow.cx(), blue.cx());
    EXPECT_GT(yellow.cy(), green.cy());
    // The cover fills the 90-pixel height of the 160 x 90 thumbnail, square: not
    // stretched to the cell's shape (and not the playback tool's own picture of it).
    EXPECT_NEAR(red.width(), 45, 3) << Describe(red);
    EXPECT_NEAR(red.height(), 45, 3) << Describe(red);
}
