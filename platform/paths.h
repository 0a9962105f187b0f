// Folders and file names: creating folders, unique temporary files, unique names
// in a folder, and the user's special folders. Paths are UTF-8 with "/" separators.
#pragma once

#include <string>

namespace platform {

// True at once when the path exists; otherwise creates every prefix of the path
// that ends just before a "/" (from the second character on), then the path
// itself, ignoring single failures, and tells whether the path exists afterwards.
bool EnsureFolder(const std::string& path);

// The system's temporary folder: $TMPDIR, else /tmp.
std::string TempFolder();

// Creates an empty file "<prefix>XXXXXX.tmp" with a unique name in the temporary
// folder and returns its path, or "" when none could be made. The caller owns it.
std::string MakeTempFileName(const std::string& prefix);

// The title unchanged when folder/title+extension does not exist, else the first
// "title (n)" (n = 1, 2, ...) whose path does not exist. `extension` has its dot.
std::string MakeUniqueName(const std::string& folder, const std::string& title, const std::string& extension);
// The same, returning the whole path.
std::string MakeUniquePath(const std::string& folder, const std::string& title, const std::string& extension);

// $HOME (from the password database when unset); "" when unknown.
std::string HomeFolder();
// $XDG_DATA_HOME, else ~/.local/share; "" when neither can be found.
std::string UserDataFolder();
// $XDG_CONFIG_HOME, else ~/.config; "" when neither can be found.
std::string UserConfigFolder();
// The XDG videos folder (XDG_VIDEOS_DIR of user-dirs.dirs), else ~/Videos.
std::string UserVideosFolder();

// The running program's file and its folder.
std::string RunningProgramPath();
std::string RunningProgramFolder();

// The folder part of a path (everything before the last "/"), "" when there is none.
std::string FolderOf(const std::string& path);

}  // namespace platform
