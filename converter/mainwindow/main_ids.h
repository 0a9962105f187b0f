// Numbers of the main window (dialog 128): its controls, toolbars, menus and
// commands, as the window's resources give them.
#pragma once

namespace converter {

constexpr int kMainDialogId = 128;
constexpr int kMainMenuId = 200;
// Shares the value 128 with kMainDialogId; one numbers a dialog, the other an accelerator table.
constexpr int kMainAcceleratorsId = 128;

// Controls.
constexpr int kIdFileList = 1086;
constexpr int kIdFormatLabel = 1049;
constexpr int kIdFormatList = 1073;
constexpr int kIdPresetList = 1008;
// Both a control and a command: it has a command-table row and a command handler, and its button
// runs ExecuteCommand with this number.
constexpr int kIdFormatSettings = 1021;
constexpr int kIdFolderLabel = 1047;
constexpr int kIdOutputFolder = 1010;
constexpr int kIdBrowseFolder = 1023;
constexpr int kIdOpenFolder = 1024;
constexpr int kIdSaveToInputFolders = 1063;
constexpr int kIdAutoAddToITunes = 1038;
constexpr int kIdAutoClose = 1043;
constexpr int kIdAlwaysOnTop = 1041;
constexpr int kIdStart = 1000;
// Start and Stop get the same rectangle from the layout, and Stop starts hidden.
constexpr int kIdStop = 1003;
constexpr int kIdClose = 2;

// Toolbars.
constexpr int kIdFileToolbar = 59393;
// Toolbar numbers double as control numbers, keying their rectangles in the layout result.
constexpr int kIdOptionsToolbar = 59392;

// Commands.
constexpr int kCmdOptions = 32776;
constexpr int kCmdHelp = 32778;
constexpr int kCmdAutoPlay = 32773;
constexpr int kCmdAutoOpen = 32774;
constexpr int kCmdAutoShutdown = 32821;
constexpr int kCmdFormatsManager = 32818;
constexpr int kCmdAppSettings = 32777;
constexpr int kCmdHowToUse = 32831;
constexpr int kCmdCheckForUpdates = 32834;
constexpr int kCmdEmailUs = 32814;
constexpr int kCmdWebSite = 32815;
constexpr int kCmdAbout = 57664;
constexpr int kCmdNewWindow = 32772;
constexpr int kCmdAddFiles = 32781;
constexpr int kCmdAddFolder = 32786;
constexpr int kCmdRemove = 32791;
constexpr int kCmdRemoveAll = 32801;
constexpr int kCmdPlaySource = 32820;
constexpr int kCmdPlay = 32808;
constexpr int kCmdPlayAll = 32810;
constexpr int kCmdAddToITunes = 32805;
constexpr int kCmdAddAllToITunes = 32807;
constexpr int kCmdCopyToFolder = 32796;
constexpr int kCmdCopyAllToFolder = 32802;
constexpr int kCmdRename = 32794;
constexpr int kCmdConversionProperties = 32819;
constexpr int kCmdSelectAll = 57642;

// Popups of menu 200.
constexpr int kPopupOptions = 0;
// These indices follow the row order of MainMenu(), because the window pushes its popups in that
// order; reordering the rows means renumbering these.
constexpr int kPopupHelp = 1;
constexpr int kPopupMainDialog = 2;
constexpr int kPopupList = 3;

}  // namespace converter
