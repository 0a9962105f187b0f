/*
 * Sorts command-line words into options and paths. A leading dash always marks an option. A
 * slash-led word is an option when its rest is a known name; otherwise a further slash marks a
 * path, and a single word counts as a path only when it exists on disk.
 */
#include "common/app/command_line_args.h"

#include <algorithm>
#include <filesystem>

namespace app {

bool IsOptionArgument(const std::string& arg, std::initializer_list<std::string_view> knownNames) {
    if (arg.empty())
        return false;
    if (arg[0] == '-')
        return true;
    if (arg[0] != '/')
        return false;
    const std::string name = arg.substr(1);
    if (std::find(knownNames.begin(), knownNames.end(), name) != knownNames.end())
        return true;
    if (name.find('/') != std::string::npos)
        return false;
    std::error_code ec;
    return name.empty() || !std::filesystem::exists(arg, ec);
}

}  // namespace app
