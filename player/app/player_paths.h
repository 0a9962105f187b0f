// The player's names, folders and temporary files.
#pragma once

#include <string>

namespace player {

constexpr char kAppName[] = "Pellary";
constexpr char kCompanyName[] = "Vantrel";
// The player's key under HKEY_CURRENT_USER; "AppFolder" is a value of this key.
constexpr char kRegistryRoot[] = "Software\\Vantrel\\Pellary";

// "AppFolder" of the player's key when set and not empty, else the program's folder.
std::string GetAppFolder();
// <per-user data folder>/Vantrel/Pellary, created when missing.
std::string GetDataFolder();
// The temporary folder when the setting is empty: "Temp" in the data folder.
std::string DefaultTempFolder(const std::string& dataFolder);
// An empty file with a unique "~PY" name in the system's temporary folder; "" on failure.
std::string MakeTempFileName();
// A path in `tempFolder` (created on demand) for a new file named `title` and
// `extension`, made unique with " (n)"; when the folder cannot be created, a
// unique "~PY" file in the system's temporary folder.
std::string MakeTempFolderPath(const std::string& tempFolder, const std::string& title,
                               const std::string& extension);

}  // namespace player
