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
// "Bit Rate", then a "Stream #n" group for every video and audio stream (other
// streams add no rows but still use up their number).
void AddInfoRows(std::vector<InfoRow>& rows, const MediaInfo& info, const std::string& path);

}  // namespace tools
