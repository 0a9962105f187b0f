// Renaming a converted file within its folder (the Rename command).
#pragma once

#include <string>

namespace converter {

// Whether `name` can be a file name of its own: not empty, no folder separator,
// not "." or "..".
bool IsPlainFileName(const std::string& name);

// Gives the file at `path` the name `newName` in the same folder. Never replaces
// an existing file. On success `newPath` is the file's new full path.
bool RenameWithinFolder(const std::string& path, const std::string& newName, std::string& newPath);

}  // namespace converter
