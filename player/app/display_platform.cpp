/*
 * Picks QT_QPA_PLATFORM from the command line and environment before Qt starts, and words the
 * message shown when the platform in use cannot host the video. A platform the user named is
 * marked forced and left as it is.
 */
#include "player/app/display_platform.h"

#include <cstdlib>

namespace player {

std::string PlatformArgument(const std::vector<std::string>& args) {
    // Stops one short of the end, so a trailing "-platform" with no name is ignored, and args[0]
    // is never read.
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "-platform")
            return args[i + 1];
    return {};
}

PlatformChoice ChooseDisplayPlatform(const EnvironmentLookup& env, const std::vector<std::string>& args) {
    PlatformChoice choice;
    if (const std::string named = PlatformArgument(args); !named.empty()) {
        choice.platform = named;
        choice.forced = true;
        return choice;
    }
    // An environment choice is kept as it stands: platform stays empty, so ApplyDisplayPlatform
    // writes nothing.
    if (!env("QT_QPA_PLATFORM").empty()) {
        choice.forced = true;
        return choice;
    }
    const bool wayland = env("XDG_SESSION_TYPE") == "wayland" || !env("WAYLAND_DISPLAY").empty();
    // Without Xwayland Qt's own choice stands: the window shows and says why there
    // is no picture. Wayland stays the fallback should $DISPLAY lead nowhere.
    if (wayland && !env("DISPLAY").empty())
        choice.platform = "xcb;wayland";
    return choice;
}

void ApplyDisplayPlatform(const PlatformChoice& choice) {
    if (!choice.platform.empty())
        setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
}

bool CanShowVideo(const std::string& qtPlatform) {
    return qtPlatform == "xcb" || qtPlatform == "offscreen" || qtPlatform == "minimal";
}

std::string NoVideoText(const std::string& qtPlatform, const std::string& xDisplay) {
    // An empty $DISPLAY is taken to mean no Xwayland is running.
    if (xDisplay.empty())
        return "No picture: video needs X11 (Xwayland), and this desktop has none. Sound plays. "
               "Install Xwayland and start Pellary again.";
    return "No picture: video needs X11, and Pellary runs on " + qtPlatform +
           ". Sound plays. Start Pellary without QT_QPA_PLATFORM or -platform to use Xwayland.";
}

}  // namespace player
