// The entries of the picker's filter combo, kept as one "|"-separated text.
#pragma once

#include <string>
#include <vector>

namespace folderpicker {

// Splits choices at "|", in order, stopping at the first empty piece, so that
// "*.*|*.mp4||ignored" gives "*.*" and "*.mp4".
std::vector<std::string> SplitFilterChoices(const std::string& choicesText);

}  // namespace folderpicker
