/*
 * Keeps every status in one table that pairs it with its list text, state image and progress mode.
 * StatusText, StatusStateImage and StatusProgressMode read from that table and fall back to
 * defaults for values not in it. StatusForResult maps ConvertOne's results onto statuses, and the
 * Is… predicates classify them.
 */
#include "convert_status.h"

#include "convert_item.h"

namespace converter {

namespace {

struct StatusRow {
    int32_t status;
    const char* text;
    int image;
    int mode;
};

// Find does not depend on the table's order. A status missing here gets an empty text, image
// kStateImageNone and no progress mode.
constexpr StatusRow kStatuses[] = {
    {kStatusNone, "", kStateImageNew, kProgressNone},
    {kStatusPreparing, "Preparing...", kStateImageArrow, kProgressPreparing},
    {kStatusConverting, "Converting...", kStateImageArrow, kProgressConverting},
    {kStatusSucceeded, "Succeeded!", kStateImageSucceeded, kProgressNone},
    {kStatusCanceled, "Canceled!", kStateImageCanceled, kProgressNone},
    {kStatusCanceledExists, "Canceled: file already exists!", kStateImageCanceled, kProgressNone},
    {kStatusFailed, "Failed!", kStateImageFailed, kProgressNone},
    {kStatusFailedNoSource, "Failed: source file not exists!", kStateImageFailed, kProgressNone},
    {kStatusFailedUnsupported, "Failed: source file not supported!", kStateImageFailed, kProgressNone},
    {kStatusFailedOutputFolder, "Failed: can't create output folder!", kStateImageFailed, kProgressNone},
    {kStatusFailedConvert, "Failed: can't convert to target format!", kStateImageFailed, kProgressNone},
};

// A linear search that returns the first entry matching the status, or null.
const StatusRow* Find(int32_t status) {
    for (const auto& row : kStatuses)
        if (row.status == status)
            return &row;
    return nullptr;
}

}  // namespace

std::string StatusText(int32_t status) {
    const StatusRow* row = Find(status);
    return row ? row->text : "";
}

int StatusStateImage(int32_t status) {
    const StatusRow* row = Find(status);
    return row ? row->image : kStateImageNone;
}

int StatusProgressMode(int32_t status) {
    const StatusRow* row = Find(status);
    return row ? row->mode : kProgressNone;
}

// Stopped and canceled both show as canceled. kResultNoChange and unknown results give -1, and the
// caller then leaves the row's status alone.
int32_t StatusForResult(int result) {
    switch (result) {
    case kResultSucceeded: return kStatusSucceeded;
    case kResultStopped:
    case kResultCanceled: return kStatusCanceled;
    case kResultExists: return kStatusCanceledExists;
    case kResultFailed: return kStatusFailed;
    case kResultNoSource: return kStatusFailedNoSource;
    case kResultUnsupported: return kStatusFailedUnsupported;
    case kResultNoOutputFolder: return kStatusFailedOutputFolder;
    case kResultConvertFailed: return kStatusFailedConvert;
    default: return -1;
    }
}

// Final means a listed status from Succeeded (10) upward, so 0 to 2 and unlisted numbers such as
// 30 are not final.
bool IsFinalStatus(int32_t status) { return status >= kStatusSucceeded && Find(status) != nullptr; }

// A numeric range rather than a table lookup; all of 40 to 44 are listed statuses.
bool IsFailureStatus(int32_t status) { return status >= kStatusFailed && status <= kStatusFailedConvert; }

bool IsCancelStatus(int32_t status) { return status == kStatusCanceled || status == kStatusCanceledExists; }

}  // namespace converter
