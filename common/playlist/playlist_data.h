// The content of one playlist file in memory.
#pragma once

#include "common/playlist/playlist_item.h"

#include <cstdint>
#include <string>
#include <vector>

namespace playlist {

class PlaylistData {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Null for an index below 0 or not below Count.
    const PlaylistItem* At(int index) const;
    PlaylistItem* At(int index);
    // Appends a new entry whose File is `path`.
    void AddFile(std::string path);
    void Add(PlaylistItem item) { items_.push_back(std::move(item)); }
    void Clear();

    std::vector<PlaylistItem>& Items() { return items_; }
    const std::vector<PlaylistItem>& Items() const { return items_; }

    uint32_t flags = 0;
    std::string title;
    std::string artwork;

private:
    std::vector<PlaylistItem> items_;
};

}  // namespace playlist
