// The thumbnails of the playlist's entries in memory. Only a bounded number is
// kept; a picture pushed out is loaded again from the entry's Artwork (the file
// beside the media or the extracted frame in the temporary folder) the next
// time a cell shows it. Used on the user-interface thread.
#pragma once

#include "player/playlist/playlist_item.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <string>

namespace playlist {

class ThumbnailStore {
public:
    explicit ThumbnailStore(size_t capacity = 600);

    // Where extracted thumbnails live and the size every picture is scaled to.
    void Configure(std::string tempFolder, QSize size);
    QSize Size() const { return size_; }
    const std::string& TempFolder() const { return tempFolder_; }

    // The entry's picture scaled to Size(): from memory, or loaded again when
    // bit 17 is set; null when the entry has none or it cannot be loaded.
    QImage Picture(const PlaylistItem& item);
    // A picture an extractor made for the entry.
    void Put(const PlaylistItem& item, QImage picture);
    void Clear();

private:
    size_t capacity_;
    std::string tempFolder_;
    QSize size_{160, 90};
};

// The icon kind of an entry: 10 with a picture, else by its Flags: 2 video and
// audio, 1 video only, 0 audio only, -1 neither.
int IconKind(const PlaylistItem& item, bool hasPicture);
constexpr int kIconPicture = 10;

}  // namespace playlist
