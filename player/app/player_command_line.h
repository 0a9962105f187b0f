// The player's command line: every argument that is not an option is a path to
// play (a media file, a folder, a playlist file or a URL); options are ignored.
#pragma once

#include <string>
#include <vector>

namespace player {

// `args` as the process got them, the program name first.
std::vector<std::string> ParsePlayerCommandLine(const std::vector<std::string>& args);

}  // namespace player
