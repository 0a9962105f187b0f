// Wildcard patterns as the file filters use them: "*", "?", "[...]" sets with
// ranges and "!" negation, "`" to take the next character literally, and "!" in
// front of the rest of a pattern to negate it. Letter case never matters.
#pragma once

#include <string>
#include <string_view>

namespace folderpicker {

// True when `name` matches `pattern` as a whole. Both are UTF-8; a byte that is
// not part of a valid UTF-8 sequence counts as one character of its own.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// The lower-case mapping the matching uses, applied to a whole UTF-8 text.
std::string LowerCaseText(std::string_view text);

}  // namespace folderpicker
