// The picture of a playlist entry: a picture file beside the media file, else a
// frame grabbed from its video into the temporary folder. No widgets; any thread.
#pragma once

#include "common/tools/thumbnail.h"
#include "common/playlist/playlist_item.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <string>

namespace playlist {

struct ArtworkSettings {
    std::string tempFolder;    // where extracted thumbnails are kept
    QSize size{160, 90};       // "Thumbnail.cx" x "Thumbnail.cy"
    int32_t timeMs = 1000;     // "Thumbnail.Time": where frame grabs start
    tools::FrameGrabber grab;  // none: no frame is grabbed
};

// What a worker is doing with an entry, so that nothing runs twice for it.
// The other two busy states live elsewhere: whether the picture is in memory
// is the thumbnail store's (ThumbnailStore::Contains), and an extraction is
// tried once because bit 25 is set once it has been.
enum EntryBusy : uint32_t {
    kBusyProbing = 1u << 0,
    kBusyResolvingArtwork = 1u << 1,
    kBusyExtracting = 1u << 2,
};
using BusyBits = std::atomic<uint32_t>;

// The first existing file named like the media file with ".jpg", ".jpeg",
// ".gif", ".tif", ".tiff", ".png" or ".bmp" instead of its extension; "" when
// there is none. Only a local absolute path has pictures beside it.
std::string FindPictureBeside(const std::string& mediaPath);

// The picture fitted into `size` with its shape kept, centred on black.
QImage ScaleOnBlack(const QImage& picture, QSize size);

// Loads a picture file (as JPEG first, then whatever it is) fitted on black
// into `size`; null when it cannot be loaded. Large JPEGs are decoded at a
// reduced size.
QImage LoadScaledPicture(const std::string& path, QSize size);

// Creates an empty file for a new thumbnail in `folder` (made when missing),
// named after `title` with ".jpg" and made unique with " (n)"; the name is
// taken atomically, so two workers never get the same one. The path, or ""
// when nothing could be created.
std::string ClaimThumbnailFile(const std::string& folder, const std::string& title);

// The name of the entry's extracted thumbnail in the temporary folder: its
// title, then a short digest of its file and of the settings the picture is
// made with, and ".jpg". The same for every run and window.
std::string ThumbnailFileName(const PlaylistItem& item, const ArtworkSettings& settings);

// Extracts a thumbnail of a video entry: frames from Thumbnail.Time on (at most
// the duration) until one is usable, fitted on black and kept as a JPEG in the
// temporary folder under ThumbnailFileName. A song with a cover picture gets
// its cover the same way. A picture already there, made after the media file
// last changed, is taken as it is; otherwise a new one replaces it. The file's
// bare name, with `thumbnail` set; "" on failure or when cancelled, and then
// no new file is left behind.
std::string ExtractThumbnail(const PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel,
                             QImage& thumbnail, BusyBits* busy = nullptr);

// Resolves the artwork of an entry whose bit 25 is clear: a picture beside the
// media (bit 16, Artwork its path; bit 17 when it loads), else for a video (or a
// song with a cover) a thumbnail extracted (bit 17, Artwork its bare name); then
// bit 25. `picture`
// receives what was loaded. False when cancelled: `item` is then unchanged.
bool ResolveArtwork(PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel, QImage& picture,
                    BusyBits* busy = nullptr);

// Completes one entry as an extractor does: its media information when bit 24
// is clear, then, unless stopped, its artwork when bit 25 is clear. What a stop
// cut short is left out. True when `item` changed.
bool CompleteEntry(PlaylistItem& item, const ArtworkSettings& settings, int32_t* cancel, QImage& picture,
                   BusyBits* busy = nullptr);

}  // namespace playlist
