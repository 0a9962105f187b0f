#include "player/playlist/thumbnail_store.h"

namespace playlist {

ThumbnailStore::ThumbnailStore(size_t capacity) : capacity_(capacity) {}

void ThumbnailStore::Configure(std::string tempFolder, QSize size) {
    tempFolder_ = std::move(tempFolder);
    size_ = size;
    Clear();
}

QImage ThumbnailStore::Picture(const PlaylistItem&) { return {}; }

void ThumbnailStore::Put(const PlaylistItem&, QImage) {}

void ThumbnailStore::Clear() {}

int IconKind(const PlaylistItem& item, bool hasPicture) {
    if (hasPicture)
        return kIconPicture;
    const bool video = item.flags & kItemHasVideo, audio = item.flags & kItemHasAudio;
    return video && audio ? 2 : video ? 1 : audio ? 0 : -1;
}

}  // namespace playlist
