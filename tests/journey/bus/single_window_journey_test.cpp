// Opening files while Pellary runs: a later start hands its files to the
// running window and ends at once; with the setting off, or without a session
// bus, every start has a window of its own.
#include "bus_journey.h"

#include "platform/registry.h"
#include "tests/journey/support/journey_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using busjourney::WaitForQuenby;

namespace {

class SingleWindowJourney : public ::testing::Test {
protected:
    explicit SingleWindowJourney(bool bus = true) : session(bus) {}
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << session.error();
        clip = testsupport::ClipH264Aac(30.0);
    }
    std::string Place(const std::string& relative) {
        const fs::path path = fs::path(session.Scratch()) / relative;
        fs::create_directories(path.parent_path());
        fs::copy_file(clip, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    static int Windows() { return static_cast<int>(journey::ProcessesNamed("Pellary").size()); }

    journey::DesktopSession session;
    std::string clip;
};

class SingleWindowWithoutBus : public SingleWindowJourney {
protected:
    SingleWindowWithoutBus() : SingleWindowJourney(false) {}
};

}  // namespace

// `Pellary ./name` from another folder: the running window adds the file by
// its whole path, plays it, comes to the front, and the start ends with 0 at once.
TEST_F(SingleWindowJourney, ALaterStartHandsItsFilesToTheRunningWindow) {
    const std::string first = Place("first.mp4");
    journey::App running({"Pellary", first});
    const std::string window = busjourney::PellaryWindow(running);
    ASSERT_FALSE(window.empty()) << running.Output();
    ASSERT_GT(WaitForQuenby(first), 0) << running.Output();

    const std::string odd = Place("sub dir/-odd \"q\" b.mp4");
    Place("other.mp4");
    // Made absolute as the start's own command line would be, ".." kept.
    const std::string other = session.Scratch() + "/sub dir/../other.mp4";
    journey::App later({"Pellary", "./-odd \"q\" b.mp4", "../other.mp4"}, session.Scratch() + "/sub dir");
    EXPECT_EQ(later.WaitExit(5000), 0) << later.Output();
    EXPECT_GT(WaitForQuenby(odd), 0) << "the handed file does not play; " << running.Output();
    // The title counts the entries in when it started; the next one is the second file handed.
    EXPECT_TRUE(journey::WaitForTitle(window, "^-odd \"q\" b - 2/[23]$")) << journey::WindowTitle(window);
    EXPECT_EQ(Windows(), 1);
    // Next until it plays: the second may still be on its way into the list, and Next goes round.
    EXPECT_TRUE(journey::WaitFor(
        [&] { return busjourney::Playerctl({"next"}).empty() && WaitForQuenby(other, 2000) > 0; }, 20000, 0));
    EXPECT_TRUE(journey::WaitForTitle(window, "^other - 3/3$")) << "in the order given: " << journey::WindowTitle(window);

    // A start without files brings the window back from where it was put away.
    ASSERT_EQ(journey::App({"xdotool", "windowminimize", "--sync", window}).WaitExit(), 0);
    journey::App bare({"Pellary"});
    EXPECT_EQ(bare.WaitExit(5000), 0) << bare.Output();
    EXPECT_TRUE(journey::WaitFor([&] { return journey::WindowState(std::stoul(window)).viewable; }, 5000));
    EXPECT_TRUE(journey::WaitFor(
        [&] {
            journey::App active({"xdotool", "getactivewindow"});
            active.WaitExit();
            return active.Output() == window + "\n";
        },
        5000));
    EXPECT_TRUE(journey::WaitForTitle(window, "^other - 3/3$")) << "nothing else changed: " << journey::WindowTitle(window);
    EXPECT_TRUE(running.Running());
}

// Two starts at the same moment: one window has both files.
TEST_F(SingleWindowJourney, TwoStartsAtOnceShareOneWindow) {
    const std::string a = Place("a.mp4");
    const std::string b = Place("b.mp4");
    journey::App one({"Pellary", a});
    journey::App two({"Pellary", b});
    ASSERT_TRUE(journey::WaitFor([&] { return !one.Running() || !two.Running(); }, 10000))
        << one.Output() << two.Output();
    journey::App& stayed = one.Running() ? one : two;
    journey::App& ended = one.Running() ? two : one;
    EXPECT_EQ(ended.WaitExit(), 0) << ended.Output();
    const std::string window = busjourney::PellaryWindow(stayed);
    ASSERT_FALSE(window.empty());
    // The later start's file joins after the first one's and plays.
    EXPECT_TRUE(journey::WaitForTitle(window, "^[ab] - 2/2$")) << journey::WindowTitle(window);
    EXPECT_EQ(Windows(), 1);
}

// "Use a single window" off: the later start opens its own window, and playerctl
// still finds the first under the usual name.
TEST_F(SingleWindowJourney, WithTheSettingOffEveryStartHasItsWindow) {
    platform::Registry().SetDword(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings",
                                  "SingleWindow", 0);
    const std::string a = Place("a.mp4");
    const std::string b = Place("b.mp4");
    journey::App one({"Pellary", a});
    ASSERT_FALSE(busjourney::PellaryWindow(one).empty()) << one.Output();
    journey::App two({"Pellary", b});
    EXPECT_FALSE(busjourney::PellaryWindow(two).empty()) << two.Output();
    EXPECT_GT(WaitForQuenby(a), 0);
    EXPECT_GT(WaitForQuenby(b), 0);
    EXPECT_TRUE(one.Running() && two.Running());
    EXPECT_EQ(busjourney::Playerctl({"metadata", "xesam:title"}), "a");
}

TEST_F(SingleWindowWithoutBus, EveryStartHasItsWindow) {
    const std::string a = Place("a.mp4");
    const std::string b = Place("b.mp4");
    journey::App one({"Pellary", a});
    ASSERT_FALSE(busjourney::PellaryWindow(one).empty()) << one.Output();
    journey::App two({"Pellary", b});
    EXPECT_FALSE(busjourney::PellaryWindow(two).empty()) << two.Output();
    EXPECT_GT(WaitForQuenby(a), 0);
    EXPECT_GT(WaitForQuenby(b), 0);
    EXPECT_TRUE(one.Running() && two.Running());
}
