// Playing files in the suite's player: each path is one argument of the
// player's command line, never a shell's. Without the player the first file
// opens in the desktop's default application, which takes one file only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace actions {

struct Launcher {
    // Starts argv[0] detached (no shell); false when nothing started.
    std::function<bool(const std::vector<std::string>& argv)> startDetached;
    // Opens a file with the desktop's preferred application.
    std::function<bool(const std::string& path)> openWithDesktop;
};

// platform::StartDetached and platform::OpenWithDesktop.
Launcher DesktopLauncher();

enum class PlayOutcome { NothingToPlay, Player, DesktopDefault, Failed };

// Starts the player at `playerPath` with the files, or, when it is not there
// (or does not start), opens the first file with the desktop.
PlayOutcome PlayFiles(const std::vector<std::string>& files, const std::string& playerPath,
                      const Launcher& launcher);

}  // namespace actions
