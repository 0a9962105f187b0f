// What a key did, shown over the picture: a seek, a volume change and a speed
// change put a few words on the video, also in full screen, and they are gone
// a few seconds later; with "Show messages on the video" off nothing shows.
// A black film: any light pixel inside the tool's picture is a message.
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

using journey::DisplayWindowOf;
using journey::QuenbyPlaying;

namespace {

class VideoMessagesJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << session.error();
        const std::string clip = testsupport::MakeClip(
            "journey_black_30.mp4", {"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=10:duration=30", "-c:v",
                                     "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
        fs::copy_file(clip, film);
    }

    // Starts Pellary on the film; false when its picture did not come.
    bool Start() {
        app = std::make_unique<journey::App>(std::vector<std::string>{"Pellary", film});
        window = journey::WaitForWindow(".", app->pid(), 15000);
        int quenby = 0;
        if (window.empty() || !journey::WaitFor([&] { return (quenby = QuenbyPlaying(film)) > 0; }, 15000))
            return false;
        surface = DisplayWindowOf(quenby);
        return journey::WaitFor([&] { return journey::WindowState(surface).children > 0; }, 10000) &&
               journey::WaitFor([&] { return LightPixels() == 0; }, 5000);
    }

    long LightPixels() const {
        const auto pixels = journey::ScreenPixels(journey::WindowState(surface).screen);
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
            return ((p >> 16) & 0xff) > 180 && ((p >> 8) & 0xff) > 180 && (p & 0xff) > 180;
        });
    }

    // Whether a message came after `keys` and went again within a few seconds.
    // The first words wait for the fonts (a fresh home has no font cache).
    ::testing::AssertionResult ShowsAndGoes(const std::string& keys, int showMs = 3000) {
        if (!journey::Key(window, keys))
            return ::testing::AssertionFailure() << "no key " << keys;
        if (!journey::WaitFor([&] { return LightPixels() > 30; }, showMs, 20))
            return ::testing::AssertionFailure() << "nothing over the picture after " << keys;
        if (!journey::WaitFor([&] { return LightPixels() == 0; }, 4000))
            return ::testing::AssertionFailure() << "still there after " << keys << ": " << LightPixels();
        return ::testing::AssertionSuccess();
    }

    journey::DesktopSession session;
    const std::string film = session.Scratch() + "/Dark film.mp4";
    std::unique_ptr<journey::App> app;
    std::string window;
    unsigned long surface = 0;
};

}  // namespace

TEST_F(VideoMessagesJourney, SeekVolumeAndSpeedShowOverThePictureAndGo) {
    ASSERT_TRUE(Start()) << app->Output();
    EXPECT_TRUE(ShowsAndGoes("ctrl+Right", 20000));
    EXPECT_TRUE(ShowsAndGoes("F9"));
    EXPECT_TRUE(ShowsAndGoes("bracketright"));
    // Full screen: the picture covers the screen and the words are on it.
    ASSERT_TRUE(journey::Key(window, "alt+Return"));
    ASSERT_TRUE(journey::WaitFor([&] { return journey::WindowGeometry(window).width >= 1600; }))
        << journey::WindowGeometry(window).width;
    journey::WaitFor([&] { return LightPixels() == 0; }, 3000);
    EXPECT_TRUE(ShowsAndGoes("F10"));
    EXPECT_TRUE(ShowsAndGoes("ctrl+Left"));
    app->Terminate();
}

TEST_F(VideoMessagesJourney, NoneWithTheSettingOff) {
    platform::Registry().SetDword(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings",
                                  "ShowMessagesOnVideo", 0);
    ASSERT_TRUE(Start()) << app->Output();
    // Long enough after the first key for the fonts the words would need.
    int waitMs = 10000;
    for (const char* keys : {"ctrl+Right", "F9", "bracketright"}) {
        ASSERT_TRUE(journey::Key(window, keys));
        // As many light pixels as the shortest words make when shown: a stray one is not a message.
        EXPECT_FALSE(journey::WaitFor([&] { return LightPixels() > 30; }, waitMs, 20)) << keys << ": " << LightPixels();
        waitMs = 1500;
    }
    app->Terminate();
}
