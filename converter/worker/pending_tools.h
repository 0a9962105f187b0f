// Stand-in for the prober call until it lands.
#pragma once

#include "common/tools/media_info.h"

#include <cstdint>
#include <string>

namespace converter::pending {

inline int ProbeMediaFile(const std::string&, const std::string&, tools::MediaInfo&, int32_t*) { return -1; }

}  // namespace converter::pending
