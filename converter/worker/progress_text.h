// The figures and cell texts the worker shows while a file converts.
#pragma once

#include <cstdint>
#include <string>

namespace converter {

constexpr int64_t kProgressTickMs = 200;   // cells change at most five times a second

// Cell 4: the two durations, cell 5: the two sizes in KB. Each line is left empty
// when its value is negative; the line break is always there.
std::string FormatTimesCell(int64_t firstUs, int64_t secondUs);
std::string FormatSizesCell(int64_t firstBytes, int64_t secondBytes);

// The progress bar's total for a tool's total duration: whole hundredths of a
// second, less one.
int64_t BarDuration(int64_t totalUs);
// Position in whole hundredths of a second.
int64_t PositionHundredths(int64_t positionUs);
// 0..100, or -1 when the total is not known.
int ProgressPercent(int64_t positionUs, int64_t totalUs);

// Window title during a batch: "%d%% - %d/%d", "%d/%d" when the percentage is -1,
// and `appName` when row is -1.
std::string FormatBatchCaption(const std::string& appName, int row, int percent, int rowCount);

}  // namespace converter
