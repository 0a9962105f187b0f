/*
 * Starts files either in the player, as one detached command line of absolute paths, or, failing
 * that, by handing only the first file to the desktop. DesktopLauncher wires both ways of starting
 * to the platform functions.
 */
#include "converter/actions/play_files.h"

#include "platform/desktop.h"

#include <unistd.h>

#include <filesystem>

namespace actions {

namespace {

// True only for an existing regular file that this process may execute; a missing player or a
// folder sends PlayFiles to the desktop fallback.
bool IsProgram(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// A relative name starting with "-" would read as an option to the player.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // When the path cannot be made absolute, it is passed on unchanged.
    return ec ? path : absolute.string();
}

}  // namespace

Launcher DesktopLauncher() {
    return Launcher{[](const std::vector<std::string>& argv) { return platform::StartDetached(argv); },
                    [](const std::string& path) { return platform::OpenWithDesktop(path); }};
}

PlayOutcome PlayFiles(const std::vector<std::string>& files, const std::string& playerPath,
                      const Launcher& launcher) {
    if (files.empty()) return PlayOutcome::NothingToPlay;
    // A player that does not start falls through to the desktop fallback instead of reporting
    // Failed.
    if (IsProgram(playerPath) && launcher.startDetached) {
        std::vector<std::string> argv{playerPath};
        for (const std::string& file : files) argv.push_back(Absolute(file));
        if (launcher.startDetached(argv)) return PlayOutcome::Player;
    }
    if (launcher.openWithDesktop && launcher.openWithDesktop(Absolute(files.front())))
        return PlayOutcome::DesktopDefault;
    return PlayOutcome::Failed;
}

}  // namespace actions
