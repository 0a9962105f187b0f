/*
 * Replaces FFmpeg's log callback with one that passes on only messages at or more severe than the
 * set level, stops after maxLines of them, and prints a single notice when that budget runs out.
 */
#include "library_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace tulmek {
namespace {

std::atomic<int> gLinesLeft{0};

void Callback(void* avcl, int level, const char* fmt, va_list args) {
    if (level > av_log_get_level())
        return;
    const int left = gLinesLeft.fetch_sub(1);
    if (left > 0) {
        av_log_default_callback(avcl, level, fmt, args);
    } else if (left == 0) {
        std::fputs("Tulmek: further library messages are not shown\n", stderr);
    }
}

}  // namespace

void LimitLibraryLog(int maxLines) {
    gLinesLeft = maxLines;
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&Callback);
}

}  // namespace tulmek
