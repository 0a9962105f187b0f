// The converter's folders and file names.
#pragma once

#include "platform/paths.h"

#include <string>

namespace converter {

constexpr char kAppName[] = "Corvina";
// The converter's key under HKEY_CURRENT_USER; "AppFolder" is a value of this key.
constexpr char kRegistryRoot[] = "Software\\Vantrel\\Corvina";

// The installation folder: "AppFolder" of the converter's key when set and not
// empty, else the folder of the running program.
std::string GetAppFolder();

// <per-user data folder>/Vantrel/Corvina, created when missing; the installation
// folder when there is no per-user data folder.
std::string GetDataFolder();

// An empty file with a unique "~CR" name in the temporary folder; "" on failure.
std::string MakeTempFileName();

// <installation folder>/Pellary. Callers test whether it exists.
std::string GetPlayerPath();

// The user's videos folder, created when missing.
std::string GetDefaultOutputFolder();

using platform::EnsureFolder;
using platform::MakeUniqueName;
using platform::MakeUniquePath;

}  // namespace converter
