// The thumbnails of the playlist's entries in memory. Only a bounded number is
// kept; a picture pushed out is loaded again from the entry's Artwork (the file
// beside the media or the extracted frame in the temporary folder) the next
// time a cell shows it. Used on the user-interface thread.
#pragma once

#include "common/playlist/playlist_item.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace playlist {

class ThumbnailStore {
public:
    explicit ThumbnailStore(size_t capacity = 600);

    // Where extracted thumbnails live and the size every picture is scaled to.
    void Configure(std::string tempFolder, QSize size);
    QSize Size() const { return size_; }
    const std::string& TempFolder() const { return tempFolder_; }

    // The entry's picture scaled to Size(): from memory, or loaded again when
    // bit 17 is set; null when the entry has none or it cannot be loaded (a
    // file that failed to load is not tried again until Put or Clear).
    QImage Picture(const PlaylistItem& item);
    // A picture an extractor made for the entry.
    void Put(const PlaylistItem& item, QImage picture);
    void Clear();

    // Whether the entry's picture is in memory now (its image-loaded state).
    bool Contains(const PlaylistItem& item) const;
    size_t Count() const { return pictures_.size(); }
    size_t Capacity() const { return capacity_; }

    // The file an entry's picture comes from: Artwork itself with bit 16, else
    // that name in the temporary folder; "" without Artwork. Entries sharing an
    // Artwork share their picture.
    std::string PicturePath(const PlaylistItem& item) const;

private:
    using Entry = std::pair<std::string, QImage>;  // path, picture; most recently used first
    void Insert(const std::string& path, QImage picture);

    size_t capacity_;
    std::string tempFolder_;
    QSize size_{160, 90};
    std::list<Entry> pictures_;
    std::unordered_map<std::string, std::list<Entry>::iterator> byPath_;
    std::unordered_set<std::string> failed_;
};

// The icon kind of an entry: 10 with a picture, else by its Flags: 2 video and
// audio, 1 video only, 0 audio only, -1 neither.
int IconKind(const PlaylistItem& item, bool hasPicture);
constexpr int kIconPicture = 10;

}  // namespace playlist
