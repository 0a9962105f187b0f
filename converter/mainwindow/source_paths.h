// What one given source stands for: the step from a path handed to the list
// (by a drop, a dialog, the command line) to the files that are then probed.
// Runs on the loader's worker threads, so it touches no widget.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace converter {

// The readers a source may need, all callable from any thread.
struct SourceReaders {
    // Walks a folder with a ";"-separated filter, calling back for each file in order.
    std::function<void(const std::string& folder, const std::string& filter, bool scanSubfolders,
                       const std::function<void(const std::string&)>& add)>
        collectFiles;
    // The entries of a ".m3u" or ".pls" playlist; false when it cannot be read.
    std::function<bool(const std::string& path, std::vector<std::string>& entries)> readPlaylist;
};

// One path handed to the list. A folder is walked only when `walkFolders` is set
// (AddPaths, "Add Folder"); otherwise the path is read as by AddPath.
struct SourceRequest {
    std::string path;
    bool walkFolders = false;
    std::string filter;  // for a folder: the files to take
    bool scanSubfolders = false;
};

// AddPath's step: a playlist's entries in order (nothing when it cannot be
// read), any other path as itself.
std::vector<std::string> FilesOfPath(const std::string& path, const SourceReaders& readers);

// AddPaths' step for one path: a folder's matching files, each read as by
// AddPath, in the walk's order; any other path as by AddPath.
std::vector<std::string> FilesOfSource(const SourceRequest& request, const SourceReaders& readers);

}  // namespace converter
