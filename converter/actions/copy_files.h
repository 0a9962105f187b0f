// Copying converted files into a folder. Each file is written under a hidden
// temporary name in the destination and renamed when complete, so a failed or
// cancelled copy never leaves a partial file under a final name. An existing
// file is replaced only when the caller says so.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace actions {

enum class ConflictChoice { Replace, Skip, KeepBoth, Cancel };

struct ConflictReply {
    ConflictChoice choice = ConflictChoice::Cancel;
    bool forAll = false;  // the same answer for every later conflict
};

struct CopyFailure {
    std::string source;
    std::string reason;
};

struct CopyReport {
    std::vector<std::string> copied;  // final paths, in order
    int skipped = 0;
    std::vector<CopyFailure> failures;
    bool canceled = false;
};

struct CopyCallbacks {
    // A file named like `source` exists at `existing`: what to do with it.
    std::function<ConflictReply(const std::string& source, const std::string& existing)> askConflict;
    // Bytes written so far of all the files, and their total size.
    std::function<void(int64_t done, int64_t total, const std::string& current)> progress;
};

// Copies `files` into the existing folder `destination`. `cancel` is read
// between blocks; once set, the file in progress is dropped and nothing more
// is copied.
CopyReport CopyFilesToFolder(const std::vector<std::string>& files, const std::string& destination,
                             const CopyCallbacks& callbacks, const std::atomic<bool>& cancel);

}  // namespace actions
