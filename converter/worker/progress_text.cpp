/*
 * Turns tool figures in microseconds and bytes into the two-line cells, progress bar values and
 * the window caption shown during a batch.
 */
#include "progress_text.h"

#include "common/tools/formatters.h"

#include <algorithm>
#include <cstdio>

namespace converter {

using tools::FormatGroupedNumber;
using tools::FormatMicroseconds;

namespace {

std::string Kilobytes(int64_t bytes) { return tools::FormatKilobytes(bytes); }

}  // namespace

std::string FormatTimesCell(int64_t firstUs, int64_t secondUs) {
    return (firstUs >= 0 ? FormatMicroseconds(firstUs) : std::string()) + "\n" +
           (secondUs >= 0 ? FormatMicroseconds(secondUs) : std::string());
}

std::string FormatSizesCell(int64_t firstBytes, int64_t secondBytes) {
    return (firstBytes >= 0 ? Kilobytes(firstBytes) : std::string()) + "\n" +
           (secondBytes >= 0 ? Kilobytes(secondBytes) : std::string());
}

// 5,000,000 us gives 500 hundredths, less one: 499.
int64_t BarDuration(int64_t totalUs) { return totalUs / 10000 - 1; }

// 2,505,000 us gives 250.
int64_t PositionHundredths(int64_t positionUs) { return static_cast<int64_t>(positionUs * 0.0001); }

int ProgressPercent(int64_t positionUs, int64_t totalUs) {
    if (totalUs <= 0)
        return -1;
    const int64_t whole = BarDuration(totalUs);
    // A total under two hundredths of a second leaves nothing to divide by.
    if (whole <= 0)
        return PositionHundredths(positionUs) > 0 ? 100 : 0;
    // Position 2,500,000 us of 5,000,000 us: 250 × 100 / 499 = 50. A position past the end is held
    // at 100.
    const int64_t percent = PositionHundredths(positionUs) * 100 / whole;
    return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

std::string FormatBatchCaption(const std::string& appName, int row, int percent, int rowCount) {
    if (row < 0)
        return appName;
    char buf[64];
    // row is 0-based and shown 1-based: row 2, 40 percent, 7 rows gives "40% - 3/7".
    if (percent == -1)
        std::snprintf(buf, sizeof buf, "%d/%d", row + 1, rowCount);
    else
        std::snprintf(buf, sizeof buf, "%d%% - %d/%d", percent, row + 1, rowCount);
    return buf;
}

}  // namespace converter
