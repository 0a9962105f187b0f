// What the prober tells about an entry, and which paths never become entries.
#pragma once

#include "common/playlist/playlist_item.h"

#include <cstdint>
#include <string>

namespace tools {
struct MediaInfo;
}

namespace playlist {

// ".gif", ".jpg", ".jpeg", ".png", ".ico", ".tif", ".tiff" or ".bmp", letter case ignored.
bool IsIgnoredPicturePath(const std::string& path);

// The title an entry gets without a title tag: the file name without folder and extension.
std::string TitleFromPath(const std::string& path);

// Runs the prober on item.file once (nothing when bit 24 is set): the media
// flags' low 16 bits join Flags, Duration is set, an empty Title becomes the
// title tag or the file name, and bit 24 is set. 0, or -1 when the file cannot
// be read. `info` receives the media information when given. Any thread.
int ReadEntryMediaInfo(PlaylistItem& item, int32_t* cancel = nullptr, tools::MediaInfo* info = nullptr);

enum class ProbeOutcome { Admit, Unreadable, StillPicture };

// The probing half of admitting a queued path (any thread): the entry for
// `path` with its media information, or why it is dropped.
ProbeOutcome ProbeQueuedPath(const std::string& path, PlaylistItem& item, int32_t* cancel = nullptr);

}  // namespace playlist
