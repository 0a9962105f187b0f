/*
 * Index checks make At return null rather than touch an item out of range. Clear empties only the
 * entries and leaves flags, title and artwork in place.
 */
#include "common/playlist/playlist_data.h"

namespace playlist {

const PlaylistItem* PlaylistData::At(int index) const {
    return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

PlaylistItem* PlaylistData::At(int index) {
    return index >= 0 && index < Count() ? &items_[static_cast<size_t>(index)] : nullptr;
}

void PlaylistData::AddFile(std::string path) {
    PlaylistItem item;
    item.file = std::move(path);
    items_.push_back(std::move(item));
}

void PlaylistData::Clear() { items_.clear(); }

}  // namespace playlist
