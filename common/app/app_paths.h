// The folders a program of the suite finds by its registry key and name.
#pragma once

#include <string>

namespace app {

// "AppFolder" of the program's key under HKEY_CURRENT_USER when set and not
// empty, else the folder of the running program.
std::string GetAppFolder(const std::string& registryRoot);

// <per-user data folder>/Vantrel/<appName>, created when missing; the
// installation folder when there is no per-user data folder.
std::string GetDataFolder(const std::string& appName, const std::string& registryRoot);

}  // namespace app
