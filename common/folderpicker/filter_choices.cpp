/*
 * Splits the combo's choices text at "|". The list ends at the first empty piece or at the end of
 * the text.
 */
#include "common/folderpicker/filter_choices.h"

namespace folderpicker {

std::vector<std::string> SplitFilterChoices(const std::string& choicesText) {
    std::vector<std::string> choices;
    size_t start = 0;
    // After a trailing "|", start equals the size and the loop stops without adding an empty
    // choice.
    while (start < choicesText.size()) {
        size_t end = choicesText.find('|', start);
        if (end == std::string::npos)
            end = choicesText.size();
        if (end == start)
            break;
        choices.push_back(choicesText.substr(start, end - start));
        start = end + 1;
    }
    return choices;
}

}  // namespace folderpicker
