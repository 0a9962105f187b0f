// Comparing version texts "major.minor.build".
#pragma once

#include <string>

namespace update {

// 1 when `a` is newer than `b`, -1 when older, 0 when equal. Blanks anywhere are
// ignored; a text without exactly three parts counts as 0.0.0; a part "x"
// counts as -1, any other part as its leading decimal number (0 without one).
int CompareVersions(const std::string& a, const std::string& b);

}  // namespace update
