#include "player/app/player_command_line.h"

#include "common/app/command_line_args.h"

namespace player {

std::vector<std::string> ParsePlayerCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    for (size_t i = 1; i < args.size(); ++i)
        if (!args[i].empty() && !app::IsOptionArgument(args[i]))
            paths.push_back(args[i]);
    return paths;
}

}  // namespace player
