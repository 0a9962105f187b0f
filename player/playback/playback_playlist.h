// What the playback controller needs of the playlist: its entries, a stable
// identity for each (so the playing entry is found again after the list is
// reordered or the entry removed), the selection and the play marks.
#pragma once

#include <cstdint>
#include <string>

namespace playback {

struct PlaybackEntry {
    std::string path;   // file path or URL
    std::string title;
    uint32_t flags = 0;
};

// Play marks of a playlist cell.
enum PlayMark : int { kMarkNone = 0, kMarkPlaying = 1, kMarkPaused = 2 };

class PlaybackPlaylist {
public:
    using CellId = uint64_t;
    static constexpr CellId kNoCell = 0;

    virtual ~PlaybackPlaylist() = default;
    virtual int Count() const = 0;
    virtual PlaybackEntry Entry(int index) const = 0;
    // The identity of the entry at index (never kNoCell), and back; -1 when gone.
    virtual CellId CellAt(int index) const = 0;
    virtual int IndexOfCell(CellId cell) const = 0;
    // First selected entry, -1 when none is selected.
    virtual int FirstSelected() const = 0;
    virtual void SetPlayMark(int index, int mark) = 0;
    // The entry could not be played last time it was tried (or has played since).
    virtual void SetFailedMark(int index, bool failed) = 0;
};

}  // namespace playback
