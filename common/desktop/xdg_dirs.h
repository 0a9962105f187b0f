// The freedesktop base folders, read once from the environment and handed to
// everything that looks files up on the desktop, so tests can point them at a
// temporary home.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct XdgDirs {
    std::string configHome;               // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
    std::string dataHome;                 // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::string> dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
    std::vector<std::string> desktops;    // $XDG_CURRENT_DESKTOP, lower-cased, in order

    static XdgDirs FromEnvironment();
};

}  // namespace desktop
