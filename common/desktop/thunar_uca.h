// Thunar's custom actions: one shared file, uca.xml, that Thunar rewrites
// whenever the user edits actions. Ours are spliced in and out of the file's
// text by <unique-id>; every other byte (the declaration, a DOCTYPE with its
// internal subset, comments, the user's own actions and their layout) stays
// exactly as it was.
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
// written; `error` then says why.
bool MergeThunarAction(const std::string& file, const std::string& seedFile, const ThunarAction& action,
                       std::string* error = nullptr);
// Takes the action with that id out; false, the file untouched, when it
// cannot be parsed or written.
bool RemoveThunarAction(const std::string& file, const std::string& uniqueId, std::string* error = nullptr);
// The unique ids in the file that begin with `prefix`.
std::vector<std::string> ThunarActionIds(const std::string& file, const std::string& prefix);

}  // namespace desktop
