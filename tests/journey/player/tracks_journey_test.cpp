// Subtitles as a person meets them: a subtitle file beside a film shows at
// once, Shift+J turns it off and J brings it back, seen on the screen.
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

TEST(TracksJourney, SubtitlesBesideTheFilmShowAndTurnOffAndOnWithTheKeys) {
    journey::DesktopSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    // A black film: any light pixel in its picture is the subtitle.
    const std::string clip = testsupport::MakeClip(
        "journey_black_30.mp4", {"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=10:duration=30", "-c:v",
                                 "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string film = session.Scratch() + "/Night film.mp4";
    fs::copy_file(clip, film);
    testsupport::WriteFile(session.Scratch() + "/Night film.srt",
                           "1\n00:00:00,000 --> 00:01:00,000\nWWWWWWWW WWWWWWWW\n\n");

    // Only the subtitle may be light: no words over the picture about the keys.
    platform::Registry().SetDword(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings",
                                  "ShowMessagesOnVideo", 0);
    journey::App app({"Pellary", film});
    const std::string window = journey::WaitForWindow(".", app.pid(), 15000);
    ASSERT_FALSE(window.empty()) << app.Output();
    int quenby = 0;
    ASSERT_TRUE(journey::WaitFor([&] { return (quenby = QuenbyPlaying(film)) > 0; }, 15000)) << app.Output();
    const unsigned long surface = DisplayWindowOf(quenby);
    ASSERT_TRUE(journey::WaitFor([&] { return journey::WindowState(surface).children > 0; }, 10000));
    const auto lightPixels = [&] {
        const auto pixels = journey::ScreenPixels(journey::WindowState(surface).screen);
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
            return ((p >> 16) & 0xff) > 180 && ((p >> 8) & 0xff) > 180 && (p & 0xff) > 180;
        });
    };

    EXPECT_TRUE(journey::WaitFor([&] { return lightPixels() > 100; }, 10000)) << "shown at once: " << lightPixels();
    ASSERT_TRUE(journey::Key(window, "shift+j"));
    EXPECT_TRUE(journey::WaitFor([&] { return lightPixels() == 0; }, 5000)) << "off: " << lightPixels();
    ASSERT_TRUE(journey::Key(window, "j"));
    EXPECT_TRUE(journey::WaitFor([&] { return lightPixels() > 100; }, 5000)) << "back on: " << lightPixels();
    EXPECT_EQ(QuenbyPlaying(film), quenby) << "the same tool played on";

    // Paused, the picture shows the change at once, either way.
    ASSERT_TRUE(journey::Key(window, "space"));
    ASSERT_TRUE(journey::WaitFor([] {
        return testsupport::Run({"playerctl", "--player=Pellary", "status"}).output.find("Paused") == 0;
    })) << "not paused";
    ASSERT_TRUE(journey::Key(window, "shift+j"));
    EXPECT_TRUE(journey::WaitFor([&] { return lightPixels() == 0; }, 5000)) << "off while paused: " << lightPixels();
    ASSERT_TRUE(journey::Key(window, "j"));
    EXPECT_TRUE(journey::WaitFor([&] { return lightPixels() > 100; }, 5000)) << "on while paused: " << lightPixels();
    app.Terminate();
}
