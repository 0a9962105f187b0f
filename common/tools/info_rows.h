// The information listing of a probed file: label/value rows for the properties views.
#pragma once

#include <string>
#include <vector>

#include "common/tools/media_info.h"

namespace tools {

struct InfoRow {
    std::string label;
    std::string value;

    bool operator==(const InfoRow&) const = default;
};

// Appends the rows for a probed file: "File Name", "File Size", "Duration", "Format",
// "Bit Rate" ("Chapters" when there are any), then a "Stream #n" group for every
// video, audio and subtitle stream (other streams add no rows but still use up
// their number). Video groups end with "Rotation" when the picture is turned for
// display; audio and subtitle groups with "Language" and "Title" when the file
// names them.
void AddInfoRows(std::vector<InfoRow>& rows, const MediaInfo& info, const std::string& path);

}  // namespace tools
