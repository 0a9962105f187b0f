// The folder walk behind "Add Folder" and dropped folders.
#pragma once

#include <functional>
#include <string>

namespace folderpicker {

// Receives the full path of one matching file; returns how many list entries it made.
using FileCallback = std::function<int(const std::string& path)>;

// Hands every file of `folder` whose full path matches `filterText` (a FileFilter
// include text; letter case ignored) to `callback`, descending into subfolders
// when `scanSubfolders` is set, and returns the sum of the callback's results.
//
// Entries are visited in name order (letter case ignored, ties by bytes), a
// subfolder's files at the subfolder's place. Folders are never matched against
// the filter. Only regular files, or links to them, are handed on: a pipe or
// device would block whoever opens it. Each folder is walked at most once, so a
// link that leads back up the tree cannot loop. A folder that cannot be read,
// and an empty folder path, give nothing.
int CollectMatchingFiles(const std::string& folder, const std::string& filterText, bool scanSubfolders,
                         const FileCallback& callback);

}  // namespace folderpicker
