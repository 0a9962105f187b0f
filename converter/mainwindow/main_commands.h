// The main window's commands as tables: texts, tooltips, accelerators, the
// popups of menu 200, and the rule that enables each command.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace converter {

// When a command or control is enabled (evaluated when the window is idle).
enum class EnableRule {
    Always,
    RowSelected,
    ListNotEmpty,
    FirstSelectedSucceeded,
    SomeRowSucceeded,
    IdleWithFormat,        // the preset list and "Settings..."
    IdleNotSavingToInput,  // "..." of the output folder
    OutputTextNotEmpty,    // "Open"
    Idle,
    Converting,            // "Stop" (not while stopping)
};

enum class BatchState { Idle, Converting, Stopping };

// What the rules look at.
struct CommandContext {
    BatchState state = BatchState::Idle;
    int rowCount = 0;
    int selectedCount = 0;
    bool firstSelectedSucceeded = false;
    bool someRowSucceeded = false;
    bool formatSelected = false;
    bool saveToInputFolders = false;
    bool outputTextEmpty = true;
};

bool RuleHolds(EnableRule rule, const CommandContext& context);

struct CommandRow {
    int id;
    std::string_view menuText;     // text in the popups ("" when only a button)
    std::string_view toolbarText;  // text on a toolbar button ("" when none)
    std::string_view tooltip;      // toolbar tooltip
    EnableRule rule;
    bool checkable;                // shows a check mark while its flag is set
};

// Every command of the window, in no particular order.
std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(int id);

// The popups of menu 200 ("_OPTIONS_", "_HELP_", "_MAINDLG_", "_LIST_"): command
// numbers in order, 0 for a separator.
struct PopupRow {
    std::string_view name;
    std::vector<int> items;
};
const std::vector<PopupRow>& MainMenu();

// Accelerator table 128.
struct AcceleratorSpec {
    std::string_view keys;  // in QKeySequence's portable text form
    int command;
};
std::span<const AcceleratorSpec> Accelerators();

// The file toolbar's buttons and the options toolbar's drop-downs, in order.
std::span<const int> FileToolbarButtons();
std::span<const int> OptionsToolbarButtons();

// Controls of the dialog whose enabling follows a rule (beside the commands).
struct ControlRule {
    int id;
    EnableRule rule;
};
std::span<const ControlRule> ControlRules();

}  // namespace converter
