/*
 * Picks a numbered "Default" playlist slot in a data folder and holds it with an exclusive,
 * non-blocking flock on a lock file beside it. Take tries numbers 1 to 100 in order and stops at
 * the first it can lock; the descriptor stays open inside the returned object until its destructor
 * closes it or a move hands it on.
 */
#include "player/playlist/playlist_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace playlist {
namespace {

constexpr int kMaxSlots = 100;

std::string SlotName(const char* base, int number) {
    // Slot 1 has no number in its name: ("Default", 1) gives "Default.play", ("Default", 3) gives
    // "Default 3.play".
    return number == 1 ? std::string(base) + ".play" : std::string(base) + " " + std::to_string(number) + ".play";
}

// A slot whose file is there but no file (a folder, say) cannot keep a list.
bool Usable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A failed status query reads as not existing, so such a slot still counts as usable.
    return !fs::exists(status) || fs::is_regular_file(status);
}

}  // namespace

PlaylistSlot::~PlaylistSlot() {
    if (lock_ >= 0)
        ::close(lock_);
}

PlaylistSlot::PlaylistSlot(PlaylistSlot&& other) noexcept { *this = std::move(other); }

// The old descriptor is closed before the other's is taken, and the source is left with -1 so its
// destructor closes nothing.
PlaylistSlot& PlaylistSlot::operator=(PlaylistSlot&& other) noexcept {
    if (this != &other) {
        if (lock_ >= 0)
            ::close(lock_);
        number_ = other.number_;
        lock_ = std::exchange(other.lock_, -1);
        path_ = std::move(other.path_);
        previous_ = std::move(other.previous_);
    }
    return *this;
}

PlaylistSlot PlaylistSlot::Take(const std::string& dataFolder) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    PlaylistSlot slot;
    for (int number = 1; number <= kMaxSlots; ++number) {
        const std::string path = dataFolder + "/" + SlotName("Default", number);
        if (!Usable(path))
            continue;
        const std::string lockPath = path + ".lock";
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A lock file that cannot be created ends the search, leaving slot 1 without a lock.
        if (fd < 0)
            break;
        // A lock held by another process makes flock fail at once instead of waiting, and that
        // slot is skipped.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        slot.number_ = number;
        slot.lock_ = fd;
        break;
    }
    // When every slot was stepped over or held, number_ keeps its default 1, so the paths name
    // slot 1.
    slot.path_ = dataFolder + "/" + SlotName("Default", slot.number_);
    slot.previous_ = dataFolder + "/" + SlotName("Previous Playlist", slot.number_);
    return slot;
}

std::vector<std::string> PlaylistSlot::FurtherPlaylists(const std::string& dataFolder) {
    std::vector<std::string> found;
    std::error_code ec;
    // Numbering starts at 2 because slot 1 is the owner's own list.
    for (int number = 2; number <= kMaxSlots; ++number) {
        const std::string path = dataFolder + "/" + SlotName("Default", number);
        if (fs::is_regular_file(path, ec))
            found.push_back(path);
    }
    return found;
}

}  // namespace playlist
