/*
 * Picks a playlist reader by the lower-cased extension and supplies the file access that the
 * readers share. Both file openers refuse anything but a regular file of at most
 * kMaxPlaylistFileSize bytes. The default Read loads the bytes, works out the playlist's folder,
 * then hands both to the kind's Parse. The byte entry points call Parse on a temporary instance.
 */
#include "common/playlist/playlist_format.h"

#include "common/playlist/playlist_text.h"
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace playlist {

std::FILE* OpenPlaylistFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the regular-file check
    // below then turns such files away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxPlaylistFileSize) {
        ::close(fd);
        return nullptr;
    }
    // On success the FILE owns the descriptor, so fclose closes it; on failure it is closed here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

bool ReadPlaylistBytes(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<uint64_t>(st.st_size) <= kMaxPlaylistFileSize;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            // A read interrupted by a signal is simply tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);  // a file that shrank meanwhile is read as it was
    }
    ::close(fd);
    return ok;
}

std::string FolderOfPlaylist(const std::string& path) {
    std::error_code ec;
    // Where absolute fails, the path as given is used instead.
    const std::string absolute = std::filesystem::absolute(path, ec).string();
    return platform::FolderOf(ec ? path : absolute);
}

namespace {

std::string LowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // Only a dot after the last slash starts an extension: "/a.b/c" has none, and "/a/B.M3U" gives
    // ".m3u".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace

// A failed read leaves `data` untouched.
int PlaylistFormat::Read(const std::string& path, PlaylistData& data) const {
    std::string bytes;
    if (!ReadPlaylistBytes(path, bytes))
        return -1;
    return Parse(bytes, FolderOfPlaylist(path), data);
}

std::unique_ptr<PlaylistFormat> CreatePlaylistFormat(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".play")
        return std::make_unique<PlayPlaylistFormat>();
    if (ext == ".m3u" || ext == ".m3u8")
        return std::make_unique<M3uPlaylistFormat>();
    if (ext == ".pls")
        return std::make_unique<PlsPlaylistFormat>();
    return nullptr;
}

bool IsPlaylistFile(const std::string& path) { return CreatePlaylistFormat(path) != nullptr; }

int ReadPlayPlaylist(std::string_view bytes, PlaylistData& data) {
    // The ".play" parser takes no folder, so none is given.
    return PlayPlaylistFormat().Parse(bytes, {}, data);
}

int ReadM3uPlaylist(std::string_view bytes, const std::string& folder, PlaylistData& data) {
    return M3uPlaylistFormat().Parse(bytes, folder, data);
}

int ReadPlsPlaylist(std::string_view bytes, const std::string& folder, PlaylistData& data) {
    return PlsPlaylistFormat().Parse(bytes, folder, data);
}

}  // namespace playlist
