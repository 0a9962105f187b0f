/*
 * Replaces a file's content by writing a temporary file beside it, flushing it and renaming it
 * over the target. It also keeps backups as hard links or copies. Both public functions go through
 * ResolveTarget, so a symbolic link stays in place and the file it points to is the one replaced
 * or kept. SetError builds error text from errno, and only when the caller passes a string.
 */
#include "common/app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace app {
namespace {

void SetError(std::string* error, const std::string& what, int err) {
    if (error)
        *error = what + ": " + std::strerror(err);
}

// Loops because write may accept fewer bytes than asked. A call interrupted by a signal (EINTR) is
// retried; any other failure ends the write.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a symbolic link at `path` points to, so that the link survives.
fs::path ResolveTarget(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec))
        return path;
    fs::path target = fs::read_symlink(path, ec);
    if (ec)
        return path;
    // A relative link target is relative to the link's own folder, so a link d/f pointing to g
    // resolves to d/g.
    return target.is_absolute() ? target : path.parent_path() / target;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view data, std::string* error) {
    const fs::path target = ResolveTarget(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);

    // The temporary file sits in the target's own folder so that rename stays on one file system.
    // mkostemp replaces the six X characters in the writable buffer with a unique suffix.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot create a temporary file in " + folder.string(), errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        int err = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.data());
        SetError(error, what, err);
        return false;
    };

    // The new file keeps the permissions of the one it replaces.
    struct stat st {};
    // Masking with 07777 keeps only the permission and special bits. When there is no file to
    // replace, the new file gets 0644.
    mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0)
        return fail("cannot set the permissions of " + std::string(temp.data()));
    if (!WriteAll(fd, data))
        return fail("cannot write " + std::string(temp.data()));
    if (::fsync(fd) != 0)
        return fail("cannot flush " + std::string(temp.data()));
    // fd is cleared before closing, so that fail does not close the descriptor a second time when
    // close reports an error.
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return fail("cannot close " + std::string(temp.data()));
    if (::rename(temp.data(), target.c_str()) != 0)
        return fail("cannot replace " + target.string());
    // Flushing the folder makes the rename itself reach the disk. A folder that cannot be opened
    // is skipped.
    SyncFolder(folder);
    return true;
}

bool KeepBackupOf(const fs::path& path, fs::path* backup, std::string* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec)))
        return true;
    const fs::path source = ResolveTarget(path);
    // Names are tried in order: i=0 gives path.bak, i=1 gives path.bak.1, up to path.bak.999. A
    // taken name moves on to the next.
    for (int i = 0; i < 1000; ++i) {
        fs::path name = path;
        name += i == 0 ? std::string(".bak") : ".bak." + std::to_string(i);
        if (::link(source.c_str(), name.c_str()) == 0) {
            if (backup)
                *backup = name;
            return true;
        }
        if (errno == EEXIST)
            continue;
        // No hard links here: copy instead, never over an existing file.
        std::error_code copyError;
        if (fs::copy_file(source, name, fs::copy_options::none, copyError)) {
            if (backup)
                *backup = name;
            return true;
        }
        if (copyError == std::errc::file_exists)
            continue;
        if (error)
            *error = "cannot keep " + path.string() + ": " + copyError.message();
        return false;
    }
    if (error)
        *error = "cannot keep " + path.string() + ": no free backup name";
    return false;
}

}  // namespace app
