#include "converter/mainwindow/rename_output.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>

namespace converter {

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool RenameWithinFolder(const std::string& path, const std::string& newName, std::string& newPath) {
    namespace fs = std::filesystem;
    if (!IsPlainFileName(newName)) return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const fs::path target = fs::path(path).parent_path() / newName;
    // Atomic "rename unless the name is taken"; file systems without it get
    // the same rule by a check first.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return false;
        if (fs::exists(fs::symlink_status(target, ec))) return false;
        fs::rename(path, target, ec);
        if (ec) return false;
    }
    newPath = target.string();
    return true;
}

}  // namespace converter
