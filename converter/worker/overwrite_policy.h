// What to do when an output file already exists.
#pragma once

#include <cstdint>

namespace converter {

constexpr int32_t kPolicyAsk = 0;
constexpr int32_t kPolicyOverwriteThisFile = 1;
constexpr int32_t kPolicyOverwriteAlways = 2;
constexpr int32_t kPolicyRenameThisFile = 3;
constexpr int32_t kPolicyRenameAlways = 4;

// The batch's starting policy from the stored "Overwrite" value. Only 2 and 4 are
// standing answers; everything else (including 5 and 6, which no dialog
// produces) means asking.
inline int32_t PolicyFromStoredSetting(int32_t stored) {
    return stored == kPolicyOverwriteAlways || stored == kPolicyRenameAlways ? stored : kPolicyAsk;
}

}  // namespace converter
