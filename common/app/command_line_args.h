// Telling options from paths on a command line where absolute paths start with "/".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace app {

// An argument that starts with "-" is an option. One that starts with "/" is an
// option when the rest is one of `knownNames`, or a single word that names
// nothing on disk; "/home/u/a.mp4" and "/tmp" are paths. Anything else is a path.
bool IsOptionArgument(const std::string& arg, std::initializer_list<std::string_view> knownNames = {});

}  // namespace app
