// Pellary's playback as a person meets it: Play and Stop over a list of
// entries that cannot play, file names with any byte, the word and the mark
// for a file that cannot play, the video kept in sight across the panes, and
// a folder played round with Repeat All.
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

using journey::DisplayWindowOf;
using journey::QuenbyPlaying;

// The window Pellary shows; its title changes while it plays.
std::string PellaryWindow(const journey::App& app) { return journey::WaitForWindow(".", app.pid(), 15000); }

bool NoQuenby() { return journey::ProcessesNamed("Quenby").empty(); }

// True when, for `ms`, no Quenby runs and the title stays the program's name.
bool StaysStopped(const std::string& window, int ms) {
    return !journey::WaitFor([&] { return !NoQuenby() || journey::WindowTitle(window) != "Pellary"; }, ms, 20);
}

bool Inside(const journey::Geometry& inner, const journey::Geometry& outer) {
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

std::string CopyOf(const std::string& clip, const std::string& path) {
    fs::copy_file(clip, path, fs::copy_options::overwrite_existing);
    return path;
}

class PlayerJourney : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ok()) << session.error(); }
    std::string Scratch(const std::string& name) const { return session.Scratch() + "/" + name; }

    journey::DesktopSession session;
};

}  // namespace

// Play over a list whose entries cannot play starts Quenby for one after
// another; Stop, however given, ends the run at once.
TEST_F(PlayerJourney, StopEndsARunOfEntriesThatCannotPlay) {
    const std::string list = Scratch("dead.m3u");
    {
        std::ofstream out(list);
        for (int i = 0; i < 40; ++i)
            out << (i % 2 ? "http://127.0.0.1:1/x" + std::to_string(i) + ".mp4" : Scratch("gone" + std::to_string(i) + ".mp4"))
                << "\n";
    }
    journey::App app({"Pellary", list});
    const std::string window = PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();

    const struct {
        const char* how;
        std::function<bool()> stop;
    } stops[] = {
        {"Ctrl+S", [&] { return journey::Key(window, "ctrl+s"); }},
        {"x in the display view", [&] { return journey::Key(window, "x"); }},
        {"the Stop button", [&] {
             const journey::Geometry g = journey::WindowGeometry(window);
             return journey::Click(window, 66, g.height - 15);
         }},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.how);
        ASSERT_TRUE(journey::Key(window, "ctrl+p"));
        ASSERT_TRUE(journey::WaitForTitle(window, " - [0-9]+/40$", 10000)) << journey::WindowTitle(window);
        ASSERT_TRUE(journey::WaitForTitle(window, " - ([3-9]|[1-3][0-9])/40$", 10000))
            << "the run goes from entry to entry: " << journey::WindowTitle(window);
        ASSERT_TRUE(s.stop());
        EXPECT_TRUE(journey::WaitFor([&] { return NoQuenby() && journey::WindowTitle(window) == "Pellary"; }, 3000))
            << "still running: " << journey::WindowTitle(window);
        EXPECT_TRUE(StaysStopped(window, 1500)) << "nothing comes after a user's stop";
    }
    EXPECT_TRUE(app.Running());
}

// Quenby receives the file's path byte for byte, whatever the name holds, and plays it.
TEST_F(PlayerJourney, FileNamesWithAnyBytePlay) {
    const std::string clip = testsupport::ClipH264Aac(20.0);
    const std::string names[] = {
        "a \"q\" b.mp4", "back\\slash \\\"x.mp4", "trailing\\", "new\nline.mp4", "-dash.mp4", "caf\xc3\xa9 \xe2\x82\xac.mp4",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = CopyOf(clip, Scratch(name));
        journey::App app({"Pellary", path});
        const std::string window = PellaryWindow(app);
        ASSERT_FALSE(window.empty()) << app.Output();
        int quenby = 0;
        EXPECT_TRUE(journey::WaitFor([&] { return (quenby = QuenbyPlaying(path)) > 0; }, 15000))
            << "no Quenby with the path as it is; output: " << app.Output();
        if (quenby == 0)
            continue;
        // Playing: the tool's video window appears inside the surface and the tool stays.
        const unsigned long surface = DisplayWindowOf(quenby);
        EXPECT_TRUE(journey::WaitFor([&] { return journey::WindowState(surface).children > 0; }, 10000));
        EXPECT_EQ(QuenbyPlaying(path), quenby);
        EXPECT_EQ(app.Output().find("Cannot play"), std::string::npos) << app.Output();
        app.Terminate();
    }
}

// A file that cannot play is named in the status text with the tool's reason
// and its cell is marked; nothing asks the user anything.
TEST_F(PlayerJourney, AFileThatCannotPlayIsSaidAndMarked) {
    const std::string list = Scratch("one.m3u");
    testsupport::WriteFile(list, Scratch("missing.mp4") + "\nhttp://127.0.0.1:1/dead.mp4\n");
    journey::App app({"Pellary", list});
    const std::string window = PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    const journey::Geometry frame = journey::WindowGeometry(window);
    const auto redMarks = [&] {
        const auto pixels = journey::ScreenPixels({frame.x, frame.y, 400, 120});
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            return r > 190 && g < 70 && b < 70;
        });
    };
    // A local file that is not there is marked as soon as it is listed; the dead
    // address only once it has been tried.
    EXPECT_TRUE(journey::WaitFor([&] { return redMarks() > 0; }, 10000));
    const auto before = redMarks();
    ASSERT_TRUE(journey::Key(window, "ctrl+p"));
    EXPECT_TRUE(journey::WaitFor([&] { return app.Output().find("Cannot play missing.mp4: No such file or directory") !=
                                              std::string::npos; }, 10000))
        << app.Output();
    EXPECT_TRUE(journey::WaitFor([&] {
        return app.Output().find("Cannot play http://127.0.0.1:1/dead.mp4: Connection refused") != std::string::npos;
    }, 10000)) << app.Output();
    // Both cells carry the mark once the playlist shows again.
    EXPECT_TRUE(journey::WaitFor([&] { return redMarks() > 2 * 40; }, 5000)) << redMarks() << " " << before;
    EXPECT_EQ(journey::FindWindow(".", app.pid()), window) << "no dialog opened";
}

// F6 and Tab while a video plays: the video follows the pane, over its cell in
// the playlist and back, and the same tool goes on playing.
TEST_F(PlayerJourney, SwitchingPanesKeepsTheVideoInSight) {
    const std::string clip = CopyOf(testsupport::ClipH264Aac(20.0), Scratch("clip.mp4"));
    journey::App app({"Pellary", clip});
    const std::string window = PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    int quenby = 0;
    ASSERT_TRUE(journey::WaitFor([&] { return (quenby = QuenbyPlaying(clip)) > 0; }, 15000)) << app.Output();
    const unsigned long surface = DisplayWindowOf(quenby);
    ASSERT_TRUE(journey::WaitFor([&] {
        const journey::XWindowState s = journey::WindowState(surface);
        return s.viewable && s.children > 0;  // the tool draws into it and it can be seen
    }, 10000));
    const journey::Geometry frame = journey::WindowGeometry(window);
    const int fullWidth = journey::WindowState(surface).screen.width;

    for (const char* key : {"F6", "Tab"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(journey::Key(window, key));
        // To the playlist: the video sits over its cell, smaller than in the display view.
        EXPECT_TRUE(journey::WaitFor([&] {
            const journey::XWindowState s = journey::WindowState(surface);
            return s.viewable && s.screen.width < fullWidth && Inside(s.screen, frame);
        }, 5000)) << "the video is hidden in the playlist view";
        ASSERT_TRUE(journey::Key(window, key));
        EXPECT_TRUE(journey::WaitFor([&] {
            const journey::XWindowState s = journey::WindowState(surface);
            return s.viewable && s.screen.width == fullWidth;
        }, 5000)) << "back in the display view";
        EXPECT_EQ(QuenbyPlaying(clip), quenby) << "the same playback goes on";
    }
}

// A folder of real and broken files played to its end and round again with
// Repeat All, then stopped.
TEST_F(PlayerJourney, AFolderPlaysRoundWithRepeatAllThenStops) {
    const std::string folder = Scratch("mixed");
    fs::create_directories(folder);
    const std::string clip = testsupport::ClipH264Aac(1.0);
    CopyOf(clip, folder + "/a real.mp4");
    testsupport::WriteFile(folder + "/b broken.mp4", std::string(30000, 'x'));
    CopyOf(clip, folder + "/c real.mp4");
    journey::App app({"Pellary", folder});
    const std::string window = PellaryWindow(app);
    ASSERT_FALSE(window.empty()) << app.Output();
    ASSERT_TRUE(journey::WaitForTitle(window, " - 1/[0-9]+$", 15000)) << journey::WindowTitle(window);
    std::smatch count;
    const std::string first = journey::WindowTitle(window);
    ASSERT_TRUE(std::regex_search(first, count, std::regex("/([0-9]+)$")));
    const std::string last = " - " + count[1].str() + "/" + count[1].str() + "$";
    ASSERT_TRUE(journey::Key(window, "ctrl+t"));  // Repeat All
    ASSERT_TRUE(journey::WaitForTitle(window, last, 20000)) << "to the end: " << journey::WindowTitle(window);
    ASSERT_TRUE(journey::WaitForTitle(window, " - 1/[0-9]+$", 20000)) << "and round: " << journey::WindowTitle(window);
    ASSERT_TRUE(journey::Key(window, "ctrl+s"));
    EXPECT_TRUE(journey::WaitFor([&] { return NoQuenby() && journey::WindowTitle(window) == "Pellary"; }, 3000))
        << journey::WindowTitle(window);
    EXPECT_TRUE(StaysStopped(window, 1500));
    EXPECT_TRUE(app.Running());
}
