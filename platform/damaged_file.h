// Keeping a damaged file aside, exactly as it was, before anything repairs it.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The name a damaged file is kept under: "<path>.damaged-YYYY-MM-DD-HHMMSS" in
// local time, with "-2", "-3", ... when that name is taken.
std::filesystem::path DamagedFileName(const std::filesystem::path& path);

// Keeps the file at `path` under DamagedFileName(path): a copy, else (a file
// that cannot be read) a hard link, else the file is moved there. A copy of
// the same bytes kept before is used again. `kept` receives the name. False when nothing
// could be kept; the file at `path` is then untouched.
bool KeepDamagedFile(const std::filesystem::path& path, std::filesystem::path* kept = nullptr,
                     std::string* error = nullptr);

}  // namespace platform
