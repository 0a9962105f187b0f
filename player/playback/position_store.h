// Where the last files were left, so that a long one starts again there. Kept
// for the most recent kCapacity files in a small file of the player's data
// folder, replaced as a whole on every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace playback {

class PositionStore {
public:
    static constexpr size_t kCapacity = 500;
    static constexpr int64_t kMinDurationUs = 5 * 60'000'000LL;  // longer than five minutes
    static constexpr int64_t kTailUs = 60'000'000;               // the last minute counts as seen
    static constexpr int64_t kMinPositionUs = 5'000'000;         // a few seconds in is the start

    explicit PositionStore(std::string file) : file_(std::move(file)) {}

    // Reads the file; a missing file is an empty store, unreadable lines are skipped.
    void Load();
    // Replaces the file (temporary file, then rename). False when it could not be written.
    bool Save() const;

    // Whether a file of that length left at that place starts there again.
    static bool WorthResuming(int64_t positionUs, int64_t durationUs);
    // Keeps the position as the most recent when it is worth resuming, else
    // forgets the file; saves when anything changed.
    void Remember(const std::string& media, int64_t positionUs, int64_t durationUs);
    std::optional<int64_t> Lookup(const std::string& media) const;
    void Clear();  // empty, and saved so
    size_t Size() const { return entries_.size(); }
    const std::string& File() const { return file_; }

    // "12:34", "1:02:03".
    static std::string FormatTime(int64_t positionUs);

private:
    bool Erase(const std::string& media);

    std::string file_;
    std::deque<std::pair<std::string, int64_t>> entries_;  // most recent first, milliseconds
};

}  // namespace playback
