// Replacing a small file so that readers see either the old or the new content whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Writes `data` to a temporary file in the folder of `path`, flushes it to disk and
// renames it over `path` (following a symbolic link at `path`). On failure the old file
// is untouched, the temporary file is removed, and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr);

// Keeps the current file at `path` under the first free name of "<path>.bak",
// "<path>.bak.1", ... (a hard link where possible, else a copy). True when the file
// was kept or there is no file.
bool KeepBackupOf(const std::filesystem::path& path, std::filesystem::path* backup = nullptr,
                  std::string* error = nullptr);

}  // namespace app
