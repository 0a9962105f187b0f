// Text of unknown encoding read as UTF-8, for files that were saved in another one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsUtf8(std::string_view text);

// UTF-16 by its byte-order mark, else UTF-8 as it is, else Latin-1.
std::string TextAsUtf8(std::string_view bytes);

}  // namespace platform
