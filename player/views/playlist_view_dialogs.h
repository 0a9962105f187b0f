#pragma once

#include <string>

namespace player {

struct FolderChoice { std::string folder; std::string patterns; bool recursive = false; };

}  // namespace player
