// What is learnt about a source when it joins the list: its media information,
// its kind, and for a video its thumbnail.
#pragma once

#include "common/tools/thumbnail.h"
#include "convert_item.h"

#include <cstdint>

namespace converter {

// Makes the item's thumbnail once: 1 when it was attempted before, 0 made, -1 not
// made (the attempt is not repeated). The scratch picture is always deleted.
int MakeThumbnail(ConvertItem& item, const tools::ThumbnailSettings& settings, const tools::FrameGrabber& grab,
                  int32_t* cancel = nullptr);

}  // namespace converter
