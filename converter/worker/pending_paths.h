// Stand-ins for the path helpers of the platform layer until that lands.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace converter::pending {

inline bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts; any error counts as absent.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The title itself when free, else the first "title (n)" from 1: with clip.mp4 and "clip (1).mp4"
// taken, "clip (2)".
inline std::string MakeUniqueName(const std::string& folder, const std::string& title, const std::string& ext) {
    if (!Exists(folder + "/" + title + ext))
        return title;
    for (long n = 1;; ++n) {
        std::string t = title + " (" + std::to_string(n) + ")";
        if (!Exists(folder + "/" + t + ext))
            return t;
    }
}

inline std::string MakeUniquePath(const std::string& folder, const std::string& title, const std::string& ext) {
    return folder + "/" + MakeUniqueName(folder, title, ext) + ext;
}

// Success is judged by the result, so a folder that already exists passes.
inline bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace converter::pending

#include <cstdlib>
#include <unistd.h>

namespace converter::pending {

// TMPDIR unless it is unset or empty. mkstemp creates the file and fills in the X's; the
// descriptor is closed but the file stays. An empty string means failure.
inline std::string MakeTempFileName() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/~CRXXXXXX";
    const int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return templ;
}

}  // namespace converter::pending
