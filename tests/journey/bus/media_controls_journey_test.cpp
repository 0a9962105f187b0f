// The desktop's media controls on a running Pellary, through playerctl as the
// media keys and the panel's widget reach it: play-pause reaching the tool,
// next, position, what is playing, volume and repeat, both ways.
#include "bus_journey.h"

#include "tests/journey/support/journey_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using busjourney::Playerctl;
using busjourney::WaitForPlayerctl;

namespace {

class MediaControlsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << session.error();
        const std::string clip = testsupport::ClipH264Aac(30.0);
        fs::copy_file(clip, first);
        fs::copy_file(clip, second);
    }

    // Seconds as playerctl prints a position.
    double Position() {
        try {
            return std::stod(Playerctl({"position"}));
        } catch (const std::exception&) {
            return -1;
        }
    }

    journey::DesktopSession session;
    const std::string first = session.Scratch() + "/first clip.mp4";
    const std::string second = session.Scratch() + "/caf\xc3\xa9 \"2\".mp4";
};

}  // namespace

// The media key's play-pause pauses the tool itself (its position stands
// still) and the window's own Play/Pause key resumes what the desktop paused.
TEST_F(MediaControlsJourney, PlayPauseReachesTheTool) {
    journey::App app({"Pellary", first, second});
    const std::string window = busjourney::PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    ASSERT_GT(busjourney::WaitForQuenby(first), 0) << app.Output();
    ASSERT_EQ(WaitForPlayerctl({"status"}, "Playing"), "Playing");
    ASSERT_TRUE(journey::WaitFor([&] { return Position() > 0.5; }, 10000)) << Playerctl({"position"});

    ASSERT_EQ(Playerctl({"play-pause"}), "");
    EXPECT_EQ(WaitForPlayerctl({"status"}, "Paused"), "Paused");
    const double paused = Position();
    EXPECT_FALSE(journey::WaitFor([&] { return Position() > paused + 0.5; }, 1500, 250))
        << "the tool went on playing: " << paused << " -> " << Position();

    ASSERT_TRUE(journey::Key(window, "ctrl+p"));
    EXPECT_EQ(WaitForPlayerctl({"status"}, "Playing"), "Playing");
    EXPECT_TRUE(journey::WaitFor([&] { return Position() > paused + 0.5; }, 5000)) << Position();
}

TEST_F(MediaControlsJourney, TheDesktopSeesAndControlsWhatPlays) {
    journey::App app({"Pellary", first, second});
    const std::string window = busjourney::PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    ASSERT_GT(busjourney::WaitForQuenby(first), 0) << app.Output();
    ASSERT_EQ(WaitForPlayerctl({"status"}, "Playing"), "Playing");

    EXPECT_EQ(Playerctl({"metadata", "xesam:title"}), "first clip");
    EXPECT_EQ(Playerctl({"metadata", "xesam:url"}), "file://" + session.Scratch() + "/first%20clip.mp4");
    const std::string length = Playerctl({"metadata", "mpris:length"});
    EXPECT_NEAR(std::stoll(length), 30'000'000, 200'000) << length;
    EXPECT_EQ(Playerctl({"metadata", "mpris:trackid"}).rfind("'/org/vantrel/Pellary/Track/", 0), 0u);

    // Position: set, read back, and a jump within the entry.
    ASSERT_EQ(Playerctl({"position", "20"}), "");
    EXPECT_TRUE(journey::WaitFor([&] { return Position() >= 19.5 && Position() < 25; }, 5000)) << Position();
    ASSERT_EQ(Playerctl({"position", "10-"}), "");
    EXPECT_TRUE(journey::WaitFor([&] { return Position() >= 9 && Position() < 15; }, 5000)) << Position();

    // Volume on the desktop's scale, and the tool started next gets it.
    ASSERT_EQ(Playerctl({"volume", "0.4"}), "");
    EXPECT_EQ(WaitForPlayerctl({"volume"}, "0.400000"), "0.400000");

    // Repeat: set from the desktop, and the window's Ctrl+T seen there.
    for (const char* loop : {"Track", "Playlist", "None"}) {
        ASSERT_EQ(Playerctl({"loop", loop}), "");
        EXPECT_EQ(WaitForPlayerctl({"loop"}, loop), loop);
    }
    ASSERT_TRUE(journey::Key(window, "ctrl+t"));
    EXPECT_EQ(WaitForPlayerctl({"loop"}, "Playlist"), "Playlist");

    ASSERT_EQ(Playerctl({"next"}), "");
    const int quenby = busjourney::WaitForQuenby(second);
    ASSERT_GT(quenby, 0) << "next did not play the second entry";
    const auto args = journey::ProcessArguments(quenby);
    const auto volume = std::find(args.begin(), args.end(), "-volume");
    ASSERT_NE(volume, args.end());
    EXPECT_EQ(*(volume + 1), "40");
    EXPECT_EQ(WaitForPlayerctl({"metadata", "xesam:title"}, "caf\xc3\xa9 \"2\""), "caf\xc3\xa9 \"2\"");
    EXPECT_TRUE(journey::WaitForTitle(window, " - 2/2$")) << journey::WindowTitle(window);

    ASSERT_EQ(Playerctl({"stop"}), "");
    EXPECT_EQ(WaitForPlayerctl({"status"}, "Stopped"), "Stopped");
    EXPECT_TRUE(journey::WaitFor([] { return journey::ProcessesNamed("Quenby").empty(); }, 5000));
}

namespace {

// A property of the player interface as gdbus prints it ("(<1.5>,)"); "" on failure.
std::string PlayerProperty(const std::string& name) {
    const auto r = testsupport::Run({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.Pellary",
                                     "--object-path", "/org/mpris/MediaPlayer2", "--method",
                                     "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", name});
    std::string out = r.exitCode == 0 ? r.output : "";
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

}  // namespace

// playerctl has no words for the rate: gdbus sets and reads it as any client
// would, and dbus-monitor sees what the bus was told.
TEST_F(MediaControlsJourney, TheRateFollowsTheSpeedBothWays) {
    journey::App app({"Pellary", first});
    const std::string window = busjourney::PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    ASSERT_GT(busjourney::WaitForQuenby(first), 0) << app.Output();
    ASSERT_EQ(WaitForPlayerctl({"status"}, "Playing"), "Playing");
    journey::App monitor({"dbus-monitor", "--address", session.BusAddress(),
                          "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"});

    EXPECT_EQ(PlayerProperty("MinimumRate"), "(<0.5>,)");
    EXPECT_EQ(PlayerProperty("MaximumRate"), "(<2.0>,)");
    EXPECT_EQ(PlayerProperty("Rate"), "(<1.0>,)");

    // Set from the desktop: the tool plays at it and reports it back.
    const auto set = testsupport::Run({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.Pellary",
                                       "--object-path", "/org/mpris/MediaPlayer2", "--method",
                                       "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player", "Rate",
                                       "<1.5>"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    EXPECT_TRUE(journey::WaitFor([] { return PlayerProperty("Rate") == "(<1.5>,)"; })) << PlayerProperty("Rate");
    EXPECT_TRUE(journey::WaitFor([&] { return monitor.Output().find("double 1.5") != std::string::npos; }, 5000))
        << monitor.Output();
    // The window's own key, seen on the bus.
    ASSERT_TRUE(journey::Key(window, "bracketright"));
    EXPECT_TRUE(journey::WaitFor([] { return PlayerProperty("Rate") == "(<1.6000000000000001>,)" ||
                                             PlayerProperty("Rate") == "(<1.6>,)"; }))
        << PlayerProperty("Rate");
    EXPECT_TRUE(journey::WaitFor([&] { return monitor.Output().find("double 1.6") != std::string::npos; }, 5000))
        << monitor.Output();
}
