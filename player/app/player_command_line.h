// The player's command line: every argument that is not an option is a path to
// play (a media file, a folder, a playlist file or a URL); options are ignored,
// and so is the window system's name after "-platform".
#pragma once

#include <string>
#include <vector>

namespace player {

// `args` as the process got them, the program name first. A relative path is
// made absolute against `workingFolder` (unless it is ""), so that entries,
// the default playlist and the recent files still find it from elsewhere.
std::vector<std::string> ParsePlayerCommandLine(const std::vector<std::string>& args,
                                                const std::string& workingFolder = "");

// The process's working folder as the shell that started it names it ($PWD,
// when that is the same folder), else as the system does; "" when it is gone.
std::string WorkingFolder();

}  // namespace player
