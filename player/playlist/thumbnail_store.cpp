/*
 * Keeps a bounded least-recently-used cache of entry thumbnails keyed by picture file path. A list
 * holds each path and image with the most recent at the front, and byPath_ maps each path to its
 * list node, so lookups and moves to the front need no search. Picture loads on a miss and records
 * failed paths; Put stores an extractor's picture at the configured size; Configure changes the
 * folder and size and so empties everything.
 */
#include "player/playlist/thumbnail_store.h"

#include "player/playlist/entry_artwork.h"
#include "player/playlist/playlist_document.h"

namespace playlist {

// A capacity of 0 is raised to 1 so that the eviction loop keeps the picture just inserted.
ThumbnailStore::ThumbnailStore(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

void ThumbnailStore::Configure(std::string tempFolder, QSize size) {
    tempFolder_ = std::move(tempFolder);
    size_ = size;
    Clear();
}

std::string ThumbnailStore::PicturePath(const PlaylistItem& item) const {
    if (item.flags & kItemArtworkBesideMedia)
        return item.artwork;
    // Other artwork yields a path only when it is temporary and a folder is configured; otherwise
    // the entry has no picture file.
    return HasTemporaryArtwork(item) && !tempFolder_.empty() ? tempFolder_ + "/" + item.artwork : std::string();
}

QImage ThumbnailStore::Picture(const PlaylistItem& item) {
    // Without the picture-loaded flag nothing is looked up or loaded, even for a cached path.
    if (!(item.flags & kItemPictureLoaded))
        return {};
    const std::string path = PicturePath(item);
    if (path.empty())
        return {};
    if (const auto found = byPath_.find(path); found != byPath_.end()) {
        // splice relinks the node to the front without copying it, and the iterator held in
        // byPath_ stays valid.
        pictures_.splice(pictures_.begin(), pictures_, found->second);
        return found->second->second;
    }
    if (failed_.count(path))
        return {};
    QImage picture = LoadScaledPicture(path, size_);
    if (picture.isNull()) {
        failed_.insert(path);
        return {};
    }
    Insert(path, picture);
    return picture;
}

void ThumbnailStore::Put(const PlaylistItem& item, QImage picture) {
    const std::string path = PicturePath(item);
    if (path.empty() || picture.isNull())
        return;
    failed_.erase(path);
    if (picture.size() != size_)
        picture = ScaleOnBlack(picture, size_);
    Insert(path, std::move(picture));
}

void ThumbnailStore::Insert(const std::string& path, QImage picture) {
    if (const auto found = byPath_.find(path); found != byPath_.end()) {
        found->second->second = std::move(picture);
        pictures_.splice(pictures_.begin(), pictures_, found->second);
        return;
    }
    pictures_.emplace_front(path, std::move(picture));
    byPath_.emplace(path, pictures_.begin());
    // With capacity 600, inserting the 601st path drops the back node, the least recently used,
    // from both the list and the map.
    while (pictures_.size() > capacity_) {
        byPath_.erase(pictures_.back().first);
        pictures_.pop_back();
    }
}

bool ThumbnailStore::Contains(const PlaylistItem& item) const {
    const std::string path = PicturePath(item);
    return !path.empty() && byPath_.count(path) != 0;
}

void ThumbnailStore::Clear() {
    pictures_.clear();
    byPath_.clear();
    failed_.clear();
}

int IconKind(const PlaylistItem& item, bool hasPicture) {
    if (hasPicture)
        return kIconPicture;
    const bool video = item.flags & kItemHasVideo, audio = item.flags & kItemHasAudio;
    return video && audio ? 2 : video ? 1 : audio ? 0 : -1;
}

}  // namespace playlist
