/*
 * CollectMatchingFiles checks that the start path is a folder and sets up one Walk shared by the
 * whole recursion: the filter, the subfolder switch, the callback and the folders already entered.
 * WalkFolder lists each folder in sorted order through ListFolder and stats every entry, following
 * links. It descends into folders when asked and hands regular files that pass the filter to the
 * callback, adding up the counts the callback returns.
 */
#include "common/folderpicker/collect_matching_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "common/folderpicker/file_filter.h"
#include "common/folderpicker/text_units.h"

namespace folderpicker {

namespace {

namespace fs = std::filesystem;

struct Entry {
    // Ordering by this key first and by the raw name second gives a fixed order even for "A.mp4"
    // and "a.mp4".
    std::u32string key;  // lower-cased name, for the order
    std::string name;
};

struct Walk {
    FileFilter filter;
    bool scanSubfolders = false;
    const FileCallback* callback = nullptr;
    // Device and inode of each folder entered. A folder whose pair is already here, for example
    // one reached through a link back up the tree, adds 0.
    std::set<std::pair<dev_t, ino_t>> visited;
};

std::string JoinPath(const std::string& folder, const std::string& name) {
    // A trailing slash is not doubled: "/" and "x" give "/x".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::vector<Entry> ListFolder(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    // A folder that cannot be opened, or an error part-way, ends the listing with whatever was
    // read so far, possibly nothing.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        entries.push_back({detail::Lower(detail::Decode(name)), std::move(name)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return a.name < b.name;
    });
    return entries;
}

int WalkFolder(Walk& walk, const std::string& folder, const struct stat& info) {
    if (!walk.visited.insert({info.st_dev, info.st_ino}).second)
        return 0;
    int sum = 0;
    for (const Entry& entry : ListFolder(folder)) {
        const std::string path = JoinPath(folder, entry.name);
        // stat rather than lstat: a link to a folder is walked like the folder, and a link to a
        // file is handed on like the file.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            continue;  // a dangling link, or gone since the listing
        if (S_ISDIR(st.st_mode)) {
            if (walk.scanSubfolders)
                sum += WalkFolder(walk, path, st);
        } else if (S_ISREG(st.st_mode) && walk.filter.Matches(path)) {
            sum += (*walk.callback)(path);
        }
    }
    return sum;
}

}  // namespace

int CollectMatchingFiles(const std::string& folder, const std::string& filterText, bool scanSubfolders,
                         const FileCallback& callback) {
    // An empty callback gives 0 without touching the disk.
    if (folder.empty() || !callback)
        return 0;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return 0;
    Walk walk;
    // Only an include text is set. An empty filter text or "*" passes every regular file.
    walk.filter.Init(filterText, std::string(), false);
    walk.scanSubfolders = scanSubfolders;
    walk.callback = &callback;
    return WalkFolder(walk, folder, info);
}

}  // namespace folderpicker
