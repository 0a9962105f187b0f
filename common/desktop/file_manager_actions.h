// Per-user context-menu actions of the Linux file managers. Each format lives
// in its own folder or file; an action is written to all of them, whether or
// not that file manager is installed, so it is there when one is.
//
//   Dolphin (KIO service menu)   $XDG_DATA_HOME/kio/servicemenus/<id>.desktop, executable
//   Nautilus (script)            $XDG_DATA_HOME/nautilus/scripts/<label>, executable
//   Nemo (action)                $XDG_DATA_HOME/nemo/actions/<id>.nemo_action
//   Thunar (custom action)       $XDG_CONFIG_HOME/Thunar/uca.xml, merged by <unique-id>
//   Caja, PCManFM-Qt             $XDG_DATA_HOME/file-manager/actions/<id>.desktop
//
// Every action runs one command with the selected files and folders appended.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// Our actions' ids begin with this; anything else in those places is left alone.
inline constexpr char kActionIdPrefix[] = "vantrel-";

struct ContextAction {
    std::string id;                    // kActionIdPrefix + file-name safe characters
    std::string label;                 // the menu text
    std::vector<std::string> command;  // program path and leading arguments
};

struct ActionFolders {
    std::string dataHome;                 // $XDG_DATA_HOME
    std::string configHome;               // $XDG_CONFIG_HOME
    std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, for Thunar's system uca.xml
    static ActionFolders FromEnvironment();
};

class FileManagerActions {
public:
    explicit FileManagerActions(ActionFolders folders);

    // Writes the action in every format, replacing an earlier one with that id.
    // False when a format could not be written (the others are still written);
    // Problems() then says which and why.
    bool Install(const ContextAction& action);
    // Removes the action with that id from every format.
    bool Remove(const std::string& id);
    // What went wrong in the last Install or Remove, one sentence each.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The ids of our actions found in any format.
    std::vector<std::string> InstalledIds() const;

    // Where each format keeps an action (for tests and messages).
    std::string DolphinFile(const std::string& id) const;
    std::string NemoFile(const std::string& id) const;
    std::string FmActionFile(const std::string& id) const;
    std::string NautilusScriptsFolder() const;
    std::string ThunarFile() const;

private:
    bool Note(bool ok, const std::string& problem);

    ActionFolders folders_;
    std::vector<std::string> problems_;
};

// Quoting for the command lines the formats hold.
std::string ShellQuote(const std::string& argument);       // POSIX single quotes
std::string DesktopExecQuote(const std::string& argument);  // Desktop Entry Exec rules
// A value in a key file: backslash and line breaks escaped.
std::string KeyFileEscape(const std::string& value);

}  // namespace desktop
