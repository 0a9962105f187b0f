// Texts, state images and progress modes of the per-file statuses, and the
// mapping from ConvertOne's results to statuses.
#pragma once

#include <cstdint>
#include <string>

namespace converter {

// State images of the list's status column (mask 0xF000 of the row state).
constexpr int kStateImageArrow = 0;
constexpr int kStateImageSucceeded = 1;
constexpr int kStateImageFailed = 2;
constexpr int kStateImageCanceled = 3;
constexpr int kStateImageNone = 14;   // any status without its own image
constexpr int kStateImageNew = 15;    // a row that was just added

// Progress modes of the current row.
constexpr int kProgressNone = 0;
constexpr int kProgressPreparing = 1;
constexpr int kProgressConverting = 2;

// ConvertOne's results.
constexpr int kResultSucceeded = 0;
constexpr int kResultNoChange = 1;
constexpr int kResultStopped = 2;
constexpr int kResultCanceled = 3;
constexpr int kResultExists = 4;
constexpr int kResultFailed = -1;
constexpr int kResultNoSource = -2;
constexpr int kResultUnsupported = -3;
constexpr int kResultNoOutputFolder = -4;
constexpr int kResultConvertFailed = -5;

// "Succeeded!", "Failed: source file not exists!", ...; empty for 0 and unknown values.
std::string StatusText(int32_t status);
int StatusStateImage(int32_t status);
int StatusProgressMode(int32_t status);

// The status a result leads to; -1 when the row keeps its status (result 1).
int32_t StatusForResult(int result);

bool IsFinalStatus(int32_t status);
bool IsFailureStatus(int32_t status);   // 40 to 44
bool IsCancelStatus(int32_t status);    // 20 and 21

}  // namespace converter
