// Numbers, texts and layout measures of the "Select a Folder" dialog.
#pragma once

namespace folderpicker {

inline constexpr int kDialogFolderPicker = 509;

// Controls; each widget carries its number as objectName and "controlId" property.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdTree = 1017;
inline constexpr int kIdFilterCombo = 1018;
inline constexpr int kIdScanSubfolders = 1025;
inline constexpr int kIdFilterLabel = 1028;
inline constexpr int kIdBrowseButton = 1032;  // present but always hidden
inline constexpr int kIdPrompt = 1052;

inline constexpr const char* kTextCaption = "Select a Folder";
inline constexpr const char* kTextFilterLabel = "Add files matched:";
inline constexpr const char* kTextBrowse = "...";
inline constexpr const char* kTextScanSubfolders = "Scan subfolders";
inline constexpr const char* kTextOk = "OK";
inline constexpr const char* kTextCancel = "Cancel";
inline constexpr const char* kTextOpenFolder = "Open";

// The filter text handed out when the combo was left empty.
inline constexpr const char* kFilterAll = "*";

// Posted when the initial folder has been looked up off the UI thread.
inline constexpr int kMsgInitialFolderFound = 0x0590;

// The tree's context menu takes its command numbers from this range.
inline constexpr int kFolderMenuFirstId = 3584;
inline constexpr int kFolderMenuLastId = 4095;
inline constexpr int kFolderMenuOpen = kFolderMenuFirstId;

// Layout, in pixels unless named otherwise.
inline constexpr int kInitialWidthDlu = 280;
inline constexpr int kInitialHeightDlu = 239;
inline constexpr int kMinWidth = 320;
inline constexpr int kMinHeight = 280;
inline constexpr int kEdgeMargin = 10;          // right edges; Cancel's right and bottom
inline constexpr int kButtonGap = 6;            // between OK and Cancel
inline constexpr int kComboAboveButtons = 9;    // combo bottom to the buttons' top
inline constexpr int kTreeAboveCombo = 27;      // tree bottom to the combo's top
inline constexpr int kLeftMargin = 10;          // left edges of every control
inline constexpr int kTopMargin = 10;           // top of the prompt
inline constexpr int kPromptToTree = 4;         // prompt bottom to the tree's top
inline constexpr int kButtonWidthDlu = 50;
inline constexpr int kButtonHeightDlu = 14;

}  // namespace folderpicker
