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

// The title an entry shows, in its cell and in the window's title while it
// plays, probed or not: its Title (the media's title tag, or the title its
// playlist file gave), else the address of a URL, else the file name.
std::string DisplayTitle(const PlaylistItem& item);

// Runs the prober on item.file once (nothing when bit 24 is set): the media
// flags' low 16 bits join Flags, Duration is set, the title tag becomes the
// Title (without one, an empty Title becomes the file name: a title a
// playlist file gave stays), and bit 24 is set. 0, or -1 when the file cannot
// be read. `info` receives the media information when given. Any thread.
int ReadEntryMediaInfo(PlaylistItem& item, int32_t* cancel = nullptr, tools::MediaInfo* info = nullptr);

enum class ProbeOutcome { Admit, Unreadable, StillPicture };

// The probing half of admitting a queued path (any thread): the entry for
// `path` with its media information, or why it is dropped.
ProbeOutcome ProbeQueuedPath(const std::string& path, PlaylistItem& item, int32_t* cancel = nullptr);

}  // namespace playlist
