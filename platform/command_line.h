// Command-line text as the programs and tools exchange it: tokens separated by
// blanks, paths between double quotes. Splitting follows the Windows rules
// (quotes group, backslashes escape only before a quote), so any file name,
// including one with a double quote or a trailing backslash, survives a round trip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits command-line text into an argument vector.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Returns the argument between double quotes, escaped so that SplitCommandLine
// gives it back unchanged as one argument.
std::string QuoteArgument(std::string_view argument);

}  // namespace platform
