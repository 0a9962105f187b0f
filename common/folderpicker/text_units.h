// UTF-8 text as a sequence of characters for the wildcard matcher.
#pragma once

#include <string>
#include <string_view>

namespace folderpicker::detail {

// Decodes UTF-8. A byte that does not start a valid sequence becomes
// 0xDC00 + byte, a value no valid sequence decodes to, so it matches only itself.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view chars);

// The single lower-case mapping used on both sides of every comparison.
char32_t Lower(char32_t c);
std::u32string Lower(std::u32string text);

// MatchWildcard on decoded text.
bool MatchChars(std::u32string_view pattern, std::u32string_view name);

}  // namespace folderpicker::detail
