// Thunar's custom actions: one shared file, uca.xml, that Thunar rewrites
// whenever the user edits actions. Ours are merged in by <unique-id>; every
// other action stays as it is.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct ThunarAction {
    std::string uniqueId;
    std::string name;
    std::string command;  // with %F for the selection
};

// Puts the action into the file (replacing one with the same id). A missing
// file starts as a copy of `seedFile` when that exists, so Thunar's default
// actions are kept. False, and the file untouched, when it cannot be parsed or
// written.
bool MergeThunarAction(const std::string& file, const std::string& seedFile, const ThunarAction& action);
// Takes the action with that id out; false when the file cannot be parsed or written.
bool RemoveThunarAction(const std::string& file, const std::string& uniqueId);
// The unique ids in the file that begin with `prefix`.
std::vector<std::string> ThunarActionIds(const std::string& file, const std::string& prefix);

}  // namespace desktop
