// What is learnt about a source when it joins the list: its media information,
// its kind, and for a video (or a song with a cover) its thumbnail.
#pragma once

#include "common/tools/thumbnail.h"
#include "convert_item.h"

#include <cstdint>
#include <memory>
#include <string>

namespace converter {

// What probing a source found.
enum class SourceCheck {
    Ready,         // media to convert
    Missing,       // no such file
    Unreadable,    // the prober cannot describe it
    StillPicture,  // a single picture: not something to convert
};

// Probes the item's source into its source information; on success sets flags
// bit 0 and the kind (1 video, 2 audio only, 0 other).
SourceCheck ProbeSourceItem(ConvertItem& item, const std::string& proberPath, int32_t* cancel = nullptr);

// An audio file whose thumbnail is its cover picture.
bool HasCoverThumbnail(const ConvertItem& item);

// A list item for a file being added: probed, and for a video or a song with a
// cover with its thumbnail; none when the file is not media to convert.
std::unique_ptr<ConvertItem> PrepareSourceItem(const std::string& path, const std::string& proberPath,
                                               const tools::ThumbnailSettings& settings,
                                               const tools::FrameGrabber& grab, int32_t* cancel = nullptr);

// Makes the item's thumbnail once (a video's frame, a song's cover): 1 when it was
// attempted before, 0 made, -1 not made (the attempt is not repeated). The scratch picture is always deleted.
int MakeThumbnail(ConvertItem& item, const tools::ThumbnailSettings& settings, const tools::FrameGrabber& grab,
                  int32_t* cancel = nullptr);

}  // namespace converter
