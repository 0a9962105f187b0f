#include "player/app/player_command_line.h"

#include "common/app/command_line_args.h"
#include "common/playlist/playlist_text.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace player {

std::vector<std::string> ParsePlayerCommandLine(const std::vector<std::string>& args,
                                                const std::string& workingFolder) {
    std::vector<std::string> paths;
    for (size_t i = 1; i < args.size(); ++i) {
        // Qt's "-platform NAME" chooses the window system; its name is no path.
        if (args[i] == "-platform") {
            ++i;
            continue;
        }
        if (!args[i].empty() && !app::IsOptionArgument(args[i]))
            paths.push_back(playlist::AbsoluteGivenPath(args[i], workingFolder));
    }
    return paths;
}

std::string WorkingFolder() {
    // $PWD keeps the names of symbolic links the user went through.
    const char* pwd = std::getenv("PWD");
    struct stat named{}, here{};
    if (pwd && pwd[0] == '/' && ::stat(pwd, &named) == 0 && ::stat(".", &here) == 0 && named.st_dev == here.st_dev &&
        named.st_ino == here.st_ino)
        return pwd;
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    return ec ? std::string() : current.string();
}

}  // namespace player
