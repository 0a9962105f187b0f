// What the file list shows for a row's status: the Status text, the state icon
// and the progress mode. Also the window caption during a batch.
#pragma once

#include <cstdint>
#include <string>

namespace filelist {

// State icons of the list (14 by 14); kIconNone draws nothing.
enum StatusIcon : int {
    kIconNone = -1,
    kIconArrow = 0,        // being prepared or converted
    kIconCheck = 1,        // succeeded
    kIconExclamation = 2,  // failed
    kIconInformation = 3,  // canceled
};

// Progress modes of the current row.
enum ProgressMode : int {
    kProgressNone = 0,
    kProgressPreparing = 1,
    kProgressConverting = 2,
};

struct StatusLook {
    std::string text;  // "" for statuses without a text
    StatusIcon icon;
    ProgressMode mode;
};

// The look of a status code (converter::ConvertStatus) after the worker's
// table of texts, state images and modes; unknown codes give an empty text,
// no icon and no progress.
StatusLook LookOfStatus(int32_t status);

// Window caption while a batch runs: the application name for row -1,
// "%d/%d" for percent -1, otherwise "%d%% - %d/%d".
std::string BatchCaption(const std::string& appName, int row, int percent, int rowCount);

}  // namespace filelist
