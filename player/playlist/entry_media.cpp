/*
 * Derives entry titles from paths and fills a playlist entry from the prober. ReadEntryMediaInfo
 * probes an entry at most once, guarded by kItemMediaRead. ProbeQueuedPath builds a fresh entry
 * from a bare path with it and sorts the result into admitted, unreadable or a single still
 * picture.
 */
#include "player/playlist/entry_media.h"

#include "common/app/recent_list.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "common/playlist/playlist_text.h"

#include <array>

namespace playlist {

bool IsIgnoredPicturePath(const std::string& path) {
    static constexpr std::array<std::string_view, 8> kPictures = {".gif", ".jpg", ".jpeg", ".png",
                                                                   ".ico", ".tif", ".tiff", ".bmp"};
    const size_t dot = path.rfind('.');
    // A dot inside a folder name, as in "/a.png/song", is no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    const std::string_view ext = std::string_view(path).substr(dot);
    for (const std::string_view picture : kPictures)
        if (EqualsNoCase(ext, picture))
            return true;
    return false;
}

std::string TitleFromPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name like ".hidden" whole; "clip.mp4" becomes "clip".
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string DisplayTitle(const PlaylistItem& item) {
    if (!item.title.empty())
        return item.title;
    if (IsUrl(item.file))
        return item.file;
    const size_t slash = item.file.find_last_of('/');
    const std::string name = slash == std::string::npos ? item.file : item.file.substr(slash + 1);
    // A path ending in '/' leaves an empty name, so the whole path is shown.
    return name.empty() ? item.file : name;
}

int ReadEntryMediaInfo(PlaylistItem& item, int32_t* cancel, tools::MediaInfo* infoOut) {
    // Already read: counted as success without probing again.
    if (item.flags & kItemMediaRead)
        return 0;
    tools::MediaInfo info;
    if (tools::ProbeMediaFile(item.file, info, cancel) != 0)
        return -1;
    // Only the bits in kItemMediaFlagsMask are taken from the probe.
    item.flags |= info.flags & kItemMediaFlagsMask;
    item.duration = info.duration;
    // The tag is trimmed first, so a tag of only spaces counts as none.
    if (std::string tag = app::TrimWhiteSpace(info.title); !tag.empty())
        item.title = std::move(tag);
    else if (item.title.empty())
        item.title = TitleFromPath(item.file);
    item.flags |= kItemMediaRead;
    if (infoOut)
        *infoOut = std::move(info);
    return 0;
}

ProbeOutcome ProbeQueuedPath(const std::string& path, PlaylistItem& item, int32_t* cancel) {
    // Reset so that no flags of an earlier entry, such as kItemMediaRead, skip the probe.
    item = PlaylistItem();
    item.file = path;
    tools::MediaInfo info;
    if (ReadEntryMediaInfo(item, cancel, &info) != 0)
        return ProbeOutcome::Unreadable;
    if (tools::IsSingleStillPicture(info))
        return ProbeOutcome::StillPicture;
    return ProbeOutcome::Admit;
}

}  // namespace playlist
