// Numbers of the update dialogs and their controls.
#pragma once

namespace update {

constexpr int kCheckDialogId = 526;
constexpr int kNewVersionDialogId = 527;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHeading = 1052;          // both dialogs, bold
constexpr int kIdCheckProgress = 1099;    // 526
constexpr int kIdCheckAutoCheck = 1100;   // 526 "Auto check for updates"
constexpr int kIdRemoteVersion = 1053;    // 527 link to the product page
constexpr int kIdOwnVersion = 1109;       // 527
constexpr int kIdDescription = 1062;      // 527 read-only
constexpr int kIdLearnMore = 1004;        // 527 link to the product page
constexpr int kIdNewsAutoCheck = 1057;    // 527 "Auto check for updates"

// Posted to dialog 526 by its fetch thread when the fetch has ended.
constexpr unsigned kMsgFetchDone = 0x0590;

}  // namespace update
