// What a file's own job settings add to the encoding parameters.
#pragma once

#include "common/tools/encode_params.h"
#include "convert_item.h"

#include <string>

namespace converter {

// Input and output paths, start and duration from the cut range, and volume.
// A cut end that is not after the cut start is dropped from the item (set to -1,
// to the end); a positive cut end includes its last millisecond.
void ApplyJobToParams(tools::EncodeParams& params, const std::string& tempPath, ConvertItem& item);

// The muxer the tools choose for a file name with this extension (".m4a" gives
// "ipod"); empty when there is none.
std::string MuxerForExtension(const std::string& extension);

}  // namespace converter
