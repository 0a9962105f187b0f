// Where Pellary's windows live. The playback tool draws into a window of ours
// from its own process, which needs X11: on a Wayland desktop with Xwayland the
// player runs on Xwayland (Qt's "xcb") unless the user chose a platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace player {

// The environment as the choice sees it: a variable's value, "" when unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;

struct PlatformChoice {
    std::string platform;  // what QT_QPA_PLATFORM is to be (";" between fallbacks); "" keeps Qt's own choice
    bool forced = false;   // the user named one (QT_QPA_PLATFORM, or "-platform NAME")
};

// `args` as the process got them, the program name first.
PlatformChoice ChooseDisplayPlatform(const EnvironmentLookup& env, const std::vector<std::string>& args);

// Sets QT_QPA_PLATFORM for the choice, before the application object exists.
void ApplyDisplayPlatform(const PlatformChoice& choice);

// The name after "-platform" on the command line, "" without one.
std::string PlatformArgument(const std::vector<std::string>& args);

// Whether the tool can draw into our windows on the Qt platform `qtPlatform`
// ("xcb" can; a Wayland platform cannot; "offscreen" and "minimal" show nothing
// and are left alone).
bool CanShowVideo(const std::string& qtPlatform);

// What the user is told when the picture cannot be shown: `xDisplay` is $DISPLAY.
std::string NoVideoText(const std::string& qtPlatform, const std::string& xDisplay);

}  // namespace player
