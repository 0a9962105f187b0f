// What choosing the menu item does, as plain functions of strings and a
// registry reading: where the program is, and the command it is started with.
#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace shellext {

// The longest "AppFolder" value accepted, in bytes.
constexpr size_t kMaxAppFolderBytes = 1022;

// "<AppFolder>/<programFile>" from the string value "AppFolder" of
// HKEY_CURRENT_USER\<programKey>, when the value is a non-empty string within
// the limit and that file exists; nothing otherwise.
std::optional<std::string> LocateProgram(const platform::Registry& registry, const std::string& programKey,
                                         const std::string& programFile);

// Each path in double quotes followed by one blank, then " /s" when Shift is
// down. Quotes and backslashes inside a path are escaped so that splitting the
// text gives every path back whole; the text grows with the selection.
std::string BuildParameterText(const std::vector<std::string>& paths, bool shift);

// The program and the split parameter text, ready to start.
std::vector<std::string> ProgramArguments(const std::string& program, const std::string& parameterText);

}  // namespace shellext
