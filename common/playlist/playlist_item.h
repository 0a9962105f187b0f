// One playlist entry as playlist files store it.
#pragma once

#include <cstdint>
#include <string>

namespace playlist {

// Flag bits of an entry.
constexpr uint32_t kItemHasVideo = 1u << 0;
constexpr uint32_t kItemHasAudio = 1u << 1;
constexpr uint32_t kItemMediaFlagsMask = 0xFFFFu;      // bits 0 to 15: the media information's flags
constexpr uint32_t kItemArtworkBesideMedia = 1u << 16;  // Artwork is an absolute path, else a name in the temporary folder
constexpr uint32_t kItemPictureLoaded = 1u << 17;
constexpr uint32_t kItemMediaRead = 1u << 24;         // Flags' media bits, Duration and Title are valid
constexpr uint32_t kItemArtworkResolved = 1u << 25;

struct PlaylistItem {
    uint32_t flags = 0;
    std::string file;      // absolute path or URL
    int64_t duration = 0;  // microseconds; 0 until read, negative: no length
    std::string title;
    std::string artwork;   // empty, an absolute path, or a file name in the temporary folder

    bool operator==(const PlaylistItem&) const = default;
};

}  // namespace playlist
