// What to do when an output file already exists.
#pragma once

#include <cstdint>

namespace converter {

constexpr int32_t kOverwriteAsk = 0;
constexpr int32_t kOverwriteThisFile = 1;
constexpr int32_t kOverwriteAlways = 2;
constexpr int32_t kRenameThisFile = 3;
constexpr int32_t kRenameAlways = 4;

// The batch's starting policy from the stored "Overwrite" value. Only 2 and 4 are
// standing answers; everything else (including 5 and 6, which no dialog
// produces) means asking.
inline int32_t PolicyFromStoredSetting(int32_t stored) {
    return stored == kOverwriteAlways || stored == kRenameAlways ? stored : kOverwriteAsk;
}

}  // namespace converter
