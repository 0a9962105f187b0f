// Which default playlist this player keeps its list in. The first running
// player owns "Default.play"; a further window (with "Use a single window"
// off) takes "Default 2.play", "Default 3.play", ... beside it, so that no
// window writes over another's list. A slot is held by a lock on
// "<name>.lock" for the life of the process, which the system lets go of
// however the process ends.
#pragma once

#include <string>
#include <vector>

namespace playlist {

class PlaylistSlot {
public:
    PlaylistSlot() = default;
    ~PlaylistSlot();
    PlaylistSlot(PlaylistSlot&& other) noexcept;
    PlaylistSlot& operator=(PlaylistSlot&& other) noexcept;
    PlaylistSlot(const PlaylistSlot&) = delete;
    PlaylistSlot& operator=(const PlaylistSlot&) = delete;

    // The first slot of `dataFolder` no other process holds and whose file
    // is a file or absent (a folder in its place is stepped over). Slot 1
    // without a lock when the folder cannot hold one.
    static PlaylistSlot Take(const std::string& dataFolder);

    // The default playlists of further windows found in `dataFolder`
    // ("Default 2.play", ...), in order of their number.
    static std::vector<std::string> FurtherPlaylists(const std::string& dataFolder);

    int Number() const { return number_; }
    bool Owner() const { return number_ == 1; }
    // "Default.play", "Default 2.play", ...
    const std::string& Path() const { return path_; }
    // Where the list this slot's window replaced is kept: "Previous Playlist.play",
    // "Previous Playlist 2.play", ...
    const std::string& PreviousPath() const { return previous_; }

private:
    int number_ = 1;
    int lock_ = -1;
    std::string path_;
    std::string previous_;
};

}  // namespace playlist
