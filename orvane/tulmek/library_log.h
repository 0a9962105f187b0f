// FFmpeg's own messages: errors only, and not without end (a damaged file can make
// a decoder complain about every packet).
#pragma once

namespace tulmek {

void LimitLibraryLog(int maxLines);

}  // namespace tulmek
