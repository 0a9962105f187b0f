/*
 * Keeps a damaged file aside under a dated sibling name, reusing an earlier kept copy when there
 * is one. KeepDamagedFile first asks KeptBefore for a matching "<name>.damaged-" sibling. Only
 * when none is found does it ask DamagedFileName for a fresh name, then try a copy, a hard link
 * and a rename in that order, stopping at the first that works.
 */
#include "platform/damaged_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Reads the whole file as raw bytes. It gives nullopt when the file cannot be opened or a read
// fails, so an unreadable file never compares equal to any candidate.
std::optional<std::string> Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// A copy kept before (by another run that found the same damage), or an empty path.
fs::path KeptBefore(const fs::path& path) {
    // Errors from file_size and from directory iteration land in ec and are ignored; a folder that
    // cannot be listed simply yields no match.
    std::error_code ec;
    const std::string prefix = path.filename().string() + ".damaged-";
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::optional<std::string> bytes = Contents(path);
    const std::uintmax_t size = fs::file_size(path, ec);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0)
            continue;
        // A hard link to the file itself, as the link fallback makes, counts as kept even when its
        // bytes can no longer be read.
        if (fs::equivalent(entry.path(), path, ec))
            return entry.path();
        // Sizes are compared first, so only candidates of the same size are read in full.
        if (bytes && fs::file_size(entry.path(), ec) == size && Contents(entry.path()) == bytes)
            return entry.path();
    }
    return {};
}

}  // namespace

fs::path DamagedFileName(const fs::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = path.string() + ".damaged-" + stamp;
    std::error_code ec;
    fs::path name = base;
    // symlink_status makes even a dangling symlink count as taken. When the dated name exists,
    // "-2" is tried, then "-3", and so on.
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool KeepDamagedFile(const fs::path& path, fs::path* kept, std::string* error) {
    if (fs::path before = KeptBefore(path); !before.empty()) {
        if (kept)
            *kept = before;
        return true;
    }
    const fs::path name = DamagedFileName(path);
    std::error_code ec;
    // copy_options::none makes the copy fail when the name already exists instead of overwriting
    // it.
    bool done = fs::copy_file(path, name, fs::copy_options::none, ec);
    if (!done) {
        // Removes whatever a failed copy may have left, so that link can create the name.
        fs::remove(name, ec);
        done = ::link(path.c_str(), name.c_str()) == 0;
    }
    if (!done) {
        // The last resort moves the original away, so afterwards nothing is left at path. Only a
        // failed rename writes errno's text into error.
        done = ::rename(path.c_str(), name.c_str()) == 0;
        if (!done && error)
            *error = std::strerror(errno);
    }
    if (done && kept)
        *kept = name;
    return done;
}

}  // namespace platform
