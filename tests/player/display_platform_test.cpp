// Which window system Pellary asks Qt for, and what it says without a picture.
#include "player/app/display_platform.h"
#include "player/app/player_command_line.h"

#include <gtest/gtest.h>

#include <map>

using namespace player;

TEST(DisplayPlatform, AWaylandDesktopWithXwaylandGetsXcbUnlessTheUserChose) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        std::string platform;
        bool forced;
    };
    // A Wayland session that also has DISPLAY set, which the cases below treat as Xwayland being
    // there.
    const std::map<std::string, std::string> wayland = {
        {"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}};
    // Either XDG_SESSION_TYPE or WAYLAND_DISPLAY marks a Wayland session; with DISPLAY too, the
    // choice is xcb;wayland, which Qt tries in order. An empty platform leaves Qt's own choice.
    const Case cases[] = {
        {wayland, {"Pellary", "a.mp4"}, "xcb;wayland", false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}}, {"Pellary"}, "xcb;wayland", false},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, {"Pellary"}, "xcb;wayland", false},
        // No Xwayland: Qt's choice stands, and the window says why there is no picture.
        {{{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {"Pellary"}, "", false},
        {{{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {"Pellary"}, "", false},
        {{}, {"Pellary"}, "", false},
        // The user's choice is kept, by the environment or by Qt's option.
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}, {"QT_QPA_PLATFORM", "wayland"}}, {"Pellary"}, "", true},
        {wayland, {"Pellary", "-platform", "wayland", "a.mp4"}, "wayland", true},
        {wayland, {"Pellary", "a.mp4", "-platform"}, "xcb;wayland", false},  // no name after it
    };
    for (const Case& c : cases) {
        // A variable that is not set reads as empty.
        const auto lookup = [&c](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        const PlatformChoice choice = ChooseDisplayPlatform(lookup, c.args);
        // Cases have no names, so a failure is told apart by its counts of arguments and
        // variables.
        EXPECT_EQ(choice.platform, c.platform) << c.args.size() << " " << c.env.size();
        EXPECT_EQ(choice.forced, c.forced) << c.args.size() << " " << c.env.size();
    }
}

TEST(DisplayPlatform, ThePlatformsNameIsNoPathToPlay) {
    // The name after -platform belongs to the option and is not a path; the other arguments are
    // joined to /v.
    EXPECT_EQ(ParsePlayerCommandLine({"Pellary", "-platform", "xcb", "a.mp4", "b.mp4"}, "/v"),
              (std::vector<std::string>{"/v/a.mp4", "/v/b.mp4"}));
}

TEST(DisplayPlatform, OnlyAPlatformWithX11WindowsShowsVideoAndTheTextSaysWhatToDo) {
    // Only xcb and offscreen can show video here; the three other platforms cannot.
    EXPECT_TRUE(CanShowVideo("xcb"));
    EXPECT_TRUE(CanShowVideo("offscreen"));
    EXPECT_FALSE(CanShowVideo("wayland"));
    EXPECT_FALSE(CanShowVideo("wayland-egl"));
    EXPECT_FALSE(CanShowVideo("eglfs"));
    // Without DISPLAY the text asks for Xwayland; with it, the text asks to run without
    // QT_QPA_PLATFORM.
    EXPECT_NE(NoVideoText("wayland", "").find("Install Xwayland"), std::string::npos);
    EXPECT_NE(NoVideoText("wayland", ":1").find("without QT_QPA_PLATFORM"), std::string::npos);
}
