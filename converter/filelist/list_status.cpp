#include "converter/filelist/list_status.h"

#include "converter/worker/convert_item.h"

#include <array>
#include <cstdio>

namespace filelist {

namespace {

struct StatusRow {
    int32_t status;
    StatusLook look;
};

constexpr std::array<StatusRow, 10> kStatusTable = {{
    {converter::kStatusPreparing, {"Preparing...", kIconArrow, kProgressPreparing}},
    {converter::kStatusConverting, {"Converting...", kIconArrow, kProgressConverting}},
    {converter::kStatusSucceeded, {"Succeeded!", kIconCheck, kProgressNone}},
    {converter::kStatusCanceled, {"Canceled!", kIconInformation, kProgressNone}},
    {converter::kStatusCanceledExists, {"Canceled: file already exists!", kIconInformation, kProgressNone}},
    {converter::kStatusFailed, {"Failed!", kIconExclamation, kProgressNone}},
    {converter::kStatusFailedNoSource, {"Failed: source file not exists!", kIconExclamation, kProgressNone}},
    {converter::kStatusFailedUnsupported, {"Failed: source file not supported!", kIconExclamation, kProgressNone}},
    {converter::kStatusFailedOutputFolder, {"Failed: can't create output folder!", kIconExclamation, kProgressNone}},
    {converter::kStatusFailedConvert, {"Failed: can't convert to target format!", kIconExclamation, kProgressNone}},
}};

}  // namespace

StatusLook LookOfStatus(int32_t status) {
    for (const StatusRow& row : kStatusTable) {
        if (row.status == status) return row.look;
    }
    return {"", kIconNone, kProgressNone};
}

std::string BatchCaption(const std::string& appName, int row, int percent, int rowCount) {
    if (row == -1) return appName;
    char text[64];
    if (percent == -1)
        std::snprintf(text, sizeof text, "%d/%d", row + 1, rowCount);
    else
        std::snprintf(text, sizeof text, "%d%% - %d/%d", percent, row + 1, rowCount);
    return text;
}

}  // namespace filelist
