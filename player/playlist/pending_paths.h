// What waits to become an entry, in the order it was added: paths that the
// loader probes and admits, and entries read from a playlist file that join
// the list as they are stored. The user-interface thread adds; the loader
// takes, possibly from its own thread.
#pragma once

#include "common/playlist/playlist_item.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace playlist {

struct PendingEntry {
    PlaylistItem item;   // only its File when it is to be probed
    bool probe = true;   // false: a stored entry, neither probed nor tested for duplicates
};

class PendingPaths {
public:
    void Push(std::string path) {
        PendingEntry entry;
        entry.item.file = std::move(path);
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    void PushStored(std::vector<PlaylistItem> items) {
        std::lock_guard lock(mutex_);
        for (PlaylistItem& item : items)
            entries_.push_back({std::move(item), false});
    }
    std::optional<PendingEntry> TakeNext() {
        std::lock_guard lock(mutex_);
        if (entries_.empty())
            return std::nullopt;
        PendingEntry entry = std::move(entries_.front());
        entries_.pop_front();
        ++taken_;
        return entry;
    }
    // The stored entries at the front, up to the next path to probe.
    std::vector<PlaylistItem> TakeStored() {
        std::lock_guard lock(mutex_);
        std::vector<PlaylistItem> items;
        while (!entries_.empty() && !entries_.front().probe) {
            items.push_back(std::move(entries_.front().item));
            entries_.pop_front();
            ++taken_;
        }
        return items;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        taken_ += entries_.size();
        entries_.clear();
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    // Every entry ever pushed has a number, in order: the one the next push gets.
    uint64_t NextNumber() const {
        std::lock_guard lock(mutex_);
        return taken_ + entries_.size();
    }
    // The file of the entry with that number while it still waits; nothing once it is taken.
    std::optional<std::string> FileOf(uint64_t number) const {
        std::lock_guard lock(mutex_);
        if (number < taken_ || number - taken_ >= entries_.size())
            return std::nullopt;
        return entries_[number - taken_].item.file;
    }

private:
    mutable std::mutex mutex_;
    std::deque<PendingEntry> entries_;
    uint64_t taken_ = 0;  // entries taken or cleared so far
};

}  // namespace playlist
