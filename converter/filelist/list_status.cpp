/*
 * Turns a worker status code into what the list shows, accepting only the icon and progress values
 * the list can draw. It also builds the window caption while a batch runs.
 */
#include "converter/filelist/list_status.h"

#include "converter/worker/convert_status.h"

#include <cstdio>

namespace filelist {

StatusLook LookOfStatus(int32_t status) {
    StatusLook look{converter::StatusText(status), kIconNone, kProgressNone};
    const int image = converter::StatusStateImage(status);
    // Any state image outside 0 to 3 stays kIconNone. For example, 5 shows no icon.
    if (image >= kIconArrow && image <= kIconInformation) look.icon = static_cast<StatusIcon>(image);
    const int mode = converter::StatusProgressMode(status);
    // Any mode other than 1 or 2 stays kProgressNone.
    if (mode == kProgressPreparing || mode == kProgressConverting) look.mode = static_cast<ProgressMode>(mode);
    return look;
}

std::string BatchCaption(const std::string& appName, int row, int percent, int rowCount) {
    if (row == -1) return appName;
    char text[64];
    // The row is zero-based and shown one-based. For example, row 2, percent 40 and 7 rows give
    // "40% - 3/7".
    if (percent == -1)
        std::snprintf(text, sizeof text, "%d/%d", row + 1, rowCount);
    else
        std::snprintf(text, sizeof text, "%d%% - %d/%d", percent, row + 1, rowCount);
    return text;
}

}  // namespace filelist
