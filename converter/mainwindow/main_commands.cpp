/*
 * Holds the main window's command data as constant tables and serves them through spans. Each
 * command row carries its texts, tooltip, enabling rule and whether it is checkable, and RuleHolds
 * decides a rule against a snapshot of the window's state. The menu popups, accelerators, toolbar
 * orders and control rules refer to commands only by number, so a number used there needs a
 * matching row in the command table before the window can find an action for it.
 */
#include "converter/mainwindow/main_commands.h"

#include "converter/mainwindow/main_ids.h"

#include <array>

namespace converter {

// Selection rules read only the counts and flags in the context, while idle-based rules also need
// state Idle. So while Stopping, every idle rule and Converting are all false, and Start and Stop
// are both disabled then.
bool RuleHolds(EnableRule rule, const CommandContext& c) {
    const bool idle = c.state == BatchState::Idle;
    switch (rule) {
    case EnableRule::Always: return true;
    case EnableRule::RowSelected: return c.selectedCount > 0;
    case EnableRule::ListNotEmpty: return c.rowCount > 0;
    // Also needs a non-empty selection, so a leftover firstSelectedSucceeded flag with nothing
    // selected still gives false.
    case EnableRule::FirstSelectedSucceeded: return c.selectedCount > 0 && c.firstSelectedSucceeded;
    case EnableRule::SomeRowSucceeded: return c.someRowSucceeded;
    case EnableRule::IdleWithFormat: return idle && c.formatSelected;
    case EnableRule::IdleNotSavingToInput: return idle && !c.saveToInputFolders;
    // outputTextEmpty defaults to true, so a default-built context disables Open.
    case EnableRule::OutputTextNotEmpty: return !c.outputTextEmpty;
    case EnableRule::Idle: return idle;
    case EnableRule::Converting: return c.state == BatchState::Converting;
    }
    // Reached only for a value outside the enumerators, which then disables the command.
    return false;
}

namespace {

using R = EnableRule;

// Adding a row means raising the count of 30, since the array cannot take more initializers than
// its size. A row with empty menuText gets its toolbar text as its action text. The window makes
// no action for the last three rows, which are its own buttons.
constexpr std::array<CommandRow, 30> kCommands = {{
    {kCmdAddFiles, "Add Files...", "Add Files", "Add video files to convert (Insert)", R::Always, false},
    {kCmdAddFolder, "Add Folder...", "Add Folder", "Add files in a specified folder to convert (Ctrl+Insert)",
     R::Always, false},
    {kCmdRemove, "Remove", "Remove", "Remove selected items (Delete)", R::RowSelected, false},
    {kCmdRemoveAll, "Remove All", "", "Remove all items (Ctrl+Delete)", R::ListNotEmpty, false},
    {kCmdPlay, "Play", "Play", "Play converted files (Ctrl+P)", R::FirstSelectedSucceeded, false},
    {kCmdAddToITunes, "Add to iTunes", "Add to iTunes", "Add converted videos/audios to iTunes",
     R::FirstSelectedSucceeded, false},
    {kCmdPlaySource, "Play Source File", "", "", R::RowSelected, false},
    {kCmdPlayAll, "Play All", "", "", R::SomeRowSucceeded, false},
    {kCmdAddAllToITunes, "Add All to iTunes", "", "", R::SomeRowSucceeded, false},
    {kCmdCopyToFolder, "Copy to Folder...", "", "", R::FirstSelectedSucceeded, false},
    {kCmdCopyAllToFolder, "Copy All to Folder...", "", "", R::SomeRowSucceeded, false},
    {kCmdRename, "Rename", "", "", R::FirstSelectedSucceeded, false},
    {kCmdConversionProperties, "Conversion Properties...", "", "", R::RowSelected, false},
    {kCmdSelectAll, "", "", "", R::Always, false},
    {kCmdAutoPlay, "Auto play converted files when done", "", "", R::Always, true},
    {kCmdAutoOpen, "Auto open output folder when done", "", "", R::Always, true},
    {kCmdAutoShutdown, "Auto shutdown this computer when done", "", "", R::Always, true},
    {kCmdFormatsManager, "Video/Audio Formats...", "", "", R::Always, false},
    {kCmdAppSettings, "Settings...", "", "", R::Always, false},
    {kCmdHowToUse, "How To Use", "", "", R::Always, false},
    {kCmdCheckForUpdates, "Check for Updates...", "", "", R::Always, false},
    {kCmdEmailUs, "Email Us", "", "", R::Always, false},
    {kCmdWebSite, "Web Site", "", "", R::Always, false},
    {kCmdAbout, "About...", "", "", R::Always, false},
    {kCmdNewWindow, "New Window", "", "", R::Always, false},
    {kCmdOptions, "", "Options", "", R::Always, false},
    {kCmdHelp, "", "Help", "", R::Always, false},
    // Buttons of the dialog that are commands too.
    {kIdFormatSettings, "", "Settings...", "Format settings", R::IdleWithFormat, false},
    {kIdStart, "", "Start", "Start converting", R::Idle, false},
    {kIdStop, "", "Stop", "Stop converting", R::Converting, false},
}};

// Add Files has two keys; the window collects both onto one action before setting its shortcuts.
// Each command named here needs a row in the command table, or its keys are dropped.
constexpr std::array<AcceleratorSpec, 6> kAccelerators = {{
    {"Ctrl+A", kCmdSelectAll},
    {"Ctrl+N", kCmdAddFiles},
    {"Ins", kCmdAddFiles},
    {"Ctrl+Ins", kCmdAddFolder},
    {"Ctrl+P", kCmdPlay},
    {"F2", kCmdRename},
}};

// The order here is the button order on the file toolbar.
constexpr std::array<int, 6> kFileToolbar = {kCmdAddFiles, kCmdAddFolder, kCmdRemove,
                                             kCmdRemoveAll, kCmdPlay, kCmdAddToITunes};
constexpr std::array<int, 2> kOptionsToolbar = {kCmdOptions, kCmdHelp};

// Rules for dialog controls that are not actions. Start and Settings also appear in the command
// table, with the same rules there.
constexpr std::array<ControlRule, 8> kControlRules = {{
    {kIdFormatList, R::Idle},
    {kIdPresetList, R::IdleWithFormat},
    {kIdFormatSettings, R::IdleWithFormat},
    {kIdSaveToInputFolders, R::Idle},
    {kIdOutputFolder, R::IdleNotSavingToInput},
    {kIdBrowseFolder, R::IdleNotSavingToInput},
    {kIdOpenFolder, R::OutputTextNotEmpty},
    {kIdStart, R::Idle},
}};

}  // namespace

// A view of the static array, valid for the program's whole life.
std::span<const CommandRow> CommandTable() { return kCommands; }

// Linear search returning the first row with the id, or nullptr when none matches.
const CommandRow* FindCommand(int id) {
    for (const CommandRow& row : kCommands) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// A function-local static built on the first call; a 0 entry is a separator. The popup order fixes
// the kPopup indices. Auto play, Auto open and Auto shutdown appear in two popups and share one
// action each.
const std::vector<PopupRow>& MainMenu() {
    static const std::vector<PopupRow> menu = {
        {"_OPTIONS_", {kCmdAutoPlay, kCmdAutoOpen, kCmdAutoShutdown, 0, kCmdFormatsManager, kCmdAppSettings}},
        {"_HELP_", {kCmdHowToUse, 0, kCmdCheckForUpdates, 0, kCmdEmailUs, kCmdWebSite, 0, kCmdAbout}},
        {"_MAINDLG_", {kCmdNewWindow, 0, kCmdAutoPlay, kCmdAutoOpen, kCmdAutoShutdown}},
        {"_LIST_", {kCmdAddFiles, kCmdAddFolder, kCmdRemove, kCmdRemoveAll, kCmdPlaySource, 0, kCmdPlay,
                    kCmdPlayAll, kCmdAddToITunes, kCmdAddAllToITunes, kCmdCopyToFolder, kCmdCopyAllToFolder,
                    kCmdRename, 0, kCmdConversionProperties}},
    };
    return menu;
}

std::span<const AcceleratorSpec> Accelerators() { return kAccelerators; }
std::span<const int> FileToolbarButtons() { return kFileToolbar; }
std::span<const int> OptionsToolbarButtons() { return kOptionsToolbar; }
std::span<const ControlRule> ControlRules() { return kControlRules; }

}  // namespace converter
