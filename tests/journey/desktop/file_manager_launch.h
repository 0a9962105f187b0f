// What each file manager starts when its user chooses one of our actions,
// worked out with the parsers those file managers use (GLib's key files,
// markup and shell quoting), so a test can run exactly that command.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace journey {

// The action with that <unique-id> as Thunar reads uca.xml; Thunar refuses the
// whole file (and shows no custom action) on any markup error or unknown element.
struct ThunarEntry {
    std::string uniqueId;
    std::string name;     // the untranslated <name>
    std::string command;
};
std::optional<std::vector<ThunarEntry>> ReadThunarActions(const std::string& ucaFile, std::string* error);

// The argument vector each one runs for the selected absolute paths; nothing
// when the file or its command cannot be read.
// Thunar: every path g_shell_quote'd into %F, the line split by g_shell_parse_argv.
std::optional<std::vector<std::string>> ThunarArgv(const std::string& command, const std::vector<std::string>& paths);
// Nemo with Quote=double: each path in double quotes with its quotes escaped.
std::optional<std::vector<std::string>> NemoArgv(const std::string& actionFile, const std::vector<std::string>& paths);
// A desktop-entry Exec line (Dolphin's service menu, libfm-qt's and Caja's
// actions) in `group`: %F becomes the quoted paths, %% a percent sign.
std::optional<std::vector<std::string>> DesktopExecArgv(const std::string& file, const std::string& group,
                                                        const std::vector<std::string>& paths);

}  // namespace journey
