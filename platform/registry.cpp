/*
 * Keeps registry-style hives as text files, one per real root, in one folder, and offers reads,
 * writes and deletes over them. Each read loads and parses a hive file anew. ClassesRoot is a
 * merged view of the "Software\Classes" keys of both hives, read user-first and written to the
 * user hive unless only the machine hive has the key. Each write goes through Apply, which takes a
 * per-hive flock, parses, applies the changes, and replaces the file through a temporary and
 * rename only when its serialized text changed. A hive that fails to parse is repaired under the
 * lock: the damaged file is kept, readable lines are written back, and a notice is queued for
 * TakeRegistryNotices.
 */
#include "registry.h"

#include "platform/damaged_file.h"
#include "platform/registry_repair.h"
#include "platform/text_encoding.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

// The prefix under which ClassesRoot keys live in the two real hives.
constexpr std::string_view kClassesPath = "Software\\Classes";

// Any root other than LocalMachine, ClassesRoot included, maps to the user hive's name.
const char* HiveName(RegRoot root) {
    return root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// Creates each prefix ending before a "/", then the whole path, with mode 0700. An existing folder
// is fine; any other mkdir failure stops at once. Starting at 1 keeps a leading "/" from being
// made on its own.
bool MakeFolders(const std::string& path) {
    std::string prefix;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            prefix = path.substr(0, i);
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Guards g_notices, which Notify fills and TakeRegistryNotices empties.
std::mutex g_noticeMutex;
std::vector<std::string> g_notices;  // not yet taken by the program

// Tells of a hive file once per process and file: on standard error, and to the
// program through TakeRegistryNotices.
void Notify(const std::string& file, const std::string& text) {
    // told is keyed by file alone. So only the first notice about a file is printed and queued;
    // any later text about the same file is dropped.
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    if (!told.insert(file).second)
        return;
    std::fprintf(stderr, "registry: %s\n", text.c_str());
    g_notices.push_back(text);
}

// Whole file into `text`; a missing file gives an empty text. `why` says what failed.
RegStatus ReadFile(const std::string& file, std::string& text, std::string* why = nullptr) {
    text.clear();
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = std::strerror(errno);
        // A missing hive counts as an empty, valid hive, so a first run starts from nothing. Any
        // other open error is IoError.
        return errno == ENOENT ? RegStatus::Ok : RegStatus::IoError;
    }
    char buf[65536];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (why)
                *why = errno == EISDIR ? "it is a folder" : std::strerror(errno);
            close(fd);
            return RegStatus::IoError;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return RegStatus::Ok;
}

bool SaveAtomically(const std::string& folder, const std::string& file, const std::string& text);

class HiveLock;

// Reads a hive. A file with damaged lines is repaired under the hive's lock
// (taken here unless `locked`): it is kept under a dated name, every line that
// reads is written back, and the program is told.
RegStatus ParseFile(const std::string& file, RegRoot root, RegKey& tree, bool locked);


// Loops over short writes and retries on EINTR. A write of 0 bytes counts as failure, so the loop
// cannot spin forever.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Removes temporary files that a writer killed before its rename left behind.
// Only called with the hive's lock held, so none of them is in use.
void RemoveStaleTemporaries(const std::string& folder, const std::string& baseName) {
    // When the folder cannot be opened, old temporaries stay and the save goes on.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = baseName + ".tmp.";
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            unlink((folder + "/" + entry->d_name).c_str());
    }
    closedir(dir);
}

bool SaveAtomically(const std::string& folder, const std::string& file, const std::string& text) {
    // When file has no "/", rfind's npos plus 1 wraps to 0, so the whole name is used.
    const std::string baseName = file.substr(file.rfind('/') + 1);
    RemoveStaleTemporaries(folder, baseName);
    std::string templ = file + ".tmp.XXXXXX";
    // The temporary is made next to the hive, so the rename below stays within one file system.
    int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync before rename puts the new contents on disk before the hive's name points at them.
    const bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // Any failure removes the temporary and leaves the old hive in place.
    if (close(fd) != 0 || !ok || rename(templ.c_str(), file.c_str()) != 0) {
        unlink(templ.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. Errors here are ignored because the new
    // file is already in place.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

class HiveLock {
public:
    explicit HiveLock(const std::string& file) {
        fd_ = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        // Blocks until the exclusive lock is granted. Only EINTR retries; any other error leaves
        // the lock not held.
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HiveLock() {
        if (fd_ >= 0)
            close(fd_);  // releases the lock
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

RegStatus ParseFile(const std::string& file, RegRoot root, RegKey& tree, bool locked) {
    std::string text, why;
    RegStatus st = ReadFile(file, text, &why);
    // The tree is reset to an empty hive, so callers never see stale contents.
    if (st != RegStatus::Ok) {
        tree = RegKey(HiveName(root));
        Notify(file, "The settings file " + file + " cannot be read (" + why + "); settings are not saved.");
        return st;
    }
    std::string error;
    // A hive that parses strictly needs no lock.
    if (ParseHive(text, HiveName(root), tree, &error))
        return RegStatus::Ok;
    if (!locked) {
        // Another process may be repairing it: whatever it finds under the lock decides.
        HiveLock lock(file);
        // Parses again with locked set, so the second pass neither locks nor recurses. If another
        // process has fixed the file meanwhile, the strict parse now succeeds. Without the lock,
        // repair goes on unlocked.
        if (lock.Held())
            return ParseFile(file, root, tree, true);
    }
    std::vector<size_t> skipped;
    // The lenient parse fills tree with the lines it can read and records the numbers of the lines
    // it skipped.
    ParseHiveLeniently(TextAsUtf8(text), HiveName(root), tree, &skipped);
    std::filesystem::path kept;
    std::string keepError;
    // Everything before the last "/"; HiveFile always builds paths containing one.
    const std::string folder = file.substr(0, file.rfind('/'));
    // The damaged file is kept before it is overwritten. If either step fails, the file stays as
    // it was and an empty tree comes back with BadHive, which Apply passes on without writing.
    if (!KeepDamagedFile(file, &kept, &keepError) || !SaveAtomically(folder, file, SerializeHive(tree, HiveName(root)))) {
        Notify(file, "The settings file " + file + " is damaged (" + error + ") and could not be repaired; it is left unchanged and settings are not saved.");
        tree = RegKey(HiveName(root));
        return RegStatus::BadHive;
    }
    std::string lines;
    // Lists at most five skipped line numbers; seven skipped lines give something like "3, 8, 9,
    // 12, 20, ...".
    for (size_t i = 0; i < skipped.size() && i < 5; ++i)
        lines += (i ? ", " : "") + std::to_string(skipped[i]);
    if (skipped.size() > 5)
        lines += ", ...";
    Notify(file, "The settings file " + file + " was damaged" +
                     (skipped.empty() ? std::string()
                                      : std::string(skipped.size() == 1 ? " (line " : " (lines ") + lines + ")") +
                     "; every other setting was kept, and the damaged file is kept as " + kept.string() + ".");
    return RegStatus::Ok;
}

// Every part of the split path must be a valid key name. A path with no parts is valid.
bool IsValidPath(std::string_view key) {
    for (const auto& part : SplitRegPath(key))
        if (!IsValidKeyName(part))
            return false;
    return true;
}

// JoinPath("Software\\Classes", ".mp4") gives "Software\Classes\.mp4". A b with no parts gives a
// alone, so the classes root maps to the classes key itself.
std::string JoinPath(std::string_view a, std::string_view b) {
    if (SplitRegPath(b).empty())
        return std::string(a);
    return std::string(a) + "\\" + std::string(b);
}

}  // namespace

std::string DefaultRegistryFolder() {
    // An environment override wins, then $XDG_CONFIG_HOME, then $HOME/.config, and /tmp when HOME
    // is empty too.
    std::string dir = Env("VANTREL_REGISTRY_DIR");
    if (!dir.empty())
        return dir;
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty())
        config = Env("HOME").empty() ? std::string("/tmp") : Env("HOME") + "/.config";
    return config + "/vantrel/registry";
}

Registry::Registry() : folder_(DefaultRegistryFolder()) {}

Registry::Registry(std::string folder) : folder_(std::move(folder)) {}

// For folder "/r" and CurrentUser this gives "/r/HKEY_CURRENT_USER.reg".
std::string Registry::HiveFile(RegRoot root) const { return folder_ + "/" + HiveName(root) + ".reg"; }

// Loads without the lock held, so a damaged hive is repaired on its first read, under the lock
// that ParseFile takes itself.
RegStatus Registry::Load(RegRoot root, RegKey& tree) const { return ParseFile(HiveFile(root), root, tree, false); }

std::vector<std::string> TakeRegistryNotices() {
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    return std::exchange(g_notices, {});
}

// For ClassesRoot both hives are checked, the user hive first, and the first non-Ok status is
// returned.
RegStatus Registry::CheckHive(RegRoot root) const {
    if (root == RegRoot::ClassesRoot) {
        RegStatus st = CheckHive(RegRoot::CurrentUser);
        return st != RegStatus::Ok ? st : CheckHive(RegRoot::LocalMachine);
    }
    RegKey tree;
    return Load(root, tree);
}

std::vector<Registry::Located> Registry::ReadOrder(RegRoot root, std::string_view key) const {
    if (root != RegRoot::ClassesRoot)
        return {{root, std::string(key)}};
    // User entries come first, so in merged reads they hide machine entries of the same name.
    return {{RegRoot::CurrentUser, JoinPath(kClassesPath, key)}, {RegRoot::LocalMachine, JoinPath(kClassesPath, key)}};
}

Registry::Located Registry::WriteTarget(RegRoot root, std::string_view key) const {
    if (root != RegRoot::ClassesRoot)
        return {root, std::string(key)};
    // A key that only the machine hive has is changed there; everything else
    // goes to the user's classes.
    const std::string path = JoinPath(kClassesPath, key);
    // The machine hive is changed only when the user hive lacks the key and the machine hive has
    // it.
    if (!KeyExists(RegRoot::CurrentUser, path) && KeyExists(RegRoot::LocalMachine, path))
        return {RegRoot::LocalMachine, path};
    return {RegRoot::CurrentUser, path};
}

bool Registry::KeyExists(RegRoot root, std::string_view key) const {
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        // A failed load leaves an empty tree, so an unreadable hive reads as having no keys.
        Load(loc.root, tree);
        if (tree.FindPath(SplitRegPath(loc.key)))
            return true;
    }
    return false;
}

std::optional<RegValue> Registry::GetValue(RegRoot root, std::string_view key, std::string_view name) const {
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        Load(loc.root, tree);
        // The first match in read order wins, so a user value hides a machine value of the same
        // name.
        if (const RegKey* k = tree.FindPath(SplitRegPath(loc.key)))
            if (const RegValue* v = k->FindValue(name))
                return *v;
    }
    return std::nullopt;
}

std::optional<std::string> Registry::GetString(RegRoot root, std::string_view key, std::string_view name) const {
    auto v = GetValue(root, key, name);
    // A value of another type counts as absent; it is never converted.
    if (!v || v->type != RegType::String)
        return std::nullopt;
    return v->text;
}

std::optional<uint32_t> Registry::GetDword(RegRoot root, std::string_view key, std::string_view name) const {
    auto v = GetValue(root, key, name);
    if (!v || v->type != RegType::Dword)
        return std::nullopt;
    return v->dword;
}

std::vector<std::string> Registry::EnumSubkeys(RegRoot root, std::string_view key) const {
    std::vector<std::string> names;
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        Load(loc.root, tree);
        if (const RegKey* k = tree.FindPath(SplitRegPath(loc.key))) {
            // Names are merged through RegNameEquals, keeping the spelling from the hive read
            // first.
            for (const auto& sub : k->subkeys) {
                bool seen = false;
                for (const auto& n : names)
                    seen = seen || RegNameEquals(n, sub->name);
                if (!seen)
                    names.push_back(sub->name);
            }
        }
    }
    return names;
}

std::vector<RegValue> Registry::EnumValues(RegRoot root, std::string_view key) const {
    std::vector<RegValue> values;
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        Load(loc.root, tree);
        if (const RegKey* k = tree.FindPath(SplitRegPath(loc.key))) {
            for (const auto& v : k->values) {
                bool seen = false;
                for (const auto& have : values)
                    seen = seen || RegNameEquals(have.name, v.name);
                if (!seen)
                    values.push_back(v);
            }
        }
    }
    return values;
}

// ClassesRoot has no file of its own; callers resolve it first through WriteTarget or ReadOrder.
RegStatus Registry::Apply(RegRoot root, const std::vector<RegChange>& changes) {
    if (root == RegRoot::ClassesRoot)
        return RegStatus::InvalidName;
    for (const auto& c : changes) {
        // All changes are checked before anything is touched, so one bad name fails the whole
        // batch with no change made.
        if (!IsValidPath(c.key) || !IsValidValueName(c.value.name))
            return RegStatus::InvalidName;
    }
    if (!MakeFolders(folder_))
        return RegStatus::IoError;
    const std::string file = HiveFile(root);
    // The lock is held across read, change and save, so Apply calls on one hive run one after
    // another.
    HiveLock lock(file);
    if (!lock.Held())
        return RegStatus::IoError;
    RegKey tree;
    // With locked set, any repair happens under the lock already held.
    RegStatus st = ParseFile(file, root, tree, true);
    if (st != RegStatus::Ok)
        return st;  // never replace a hive that could not be read
    // The text from before the changes is kept, so an unchanged hive is never rewritten.
    const std::string before = SerializeHive(tree, HiveName(root));
    for (const auto& c : changes) {
        const auto path = SplitRegPath(c.key);
        switch (c.op) {
        case RegChange::Op::CreateKey:
            tree.CreatePath(path);
            break;
        case RegChange::Op::SetValue:
            // Creates any missing keys along the path before setting the value.
            tree.CreatePath(path).SetValue(c.value);
            break;
        case RegChange::Op::DeleteValue:
            // Deleting a value from a missing key is not an error.
            if (RegKey* k = tree.FindPath(path))
                k->DeleteValue(c.value.name);
            break;
        case RegChange::Op::DeleteTree:
            tree.DeletePath(path);
            break;
        }
    }
    const std::string after = SerializeHive(tree, HiveName(root));
    // Skipping the save also leaves the file's modification time alone when nothing changed.
    if (after == before)
        return RegStatus::Ok;
    return SaveAtomically(folder_, file, after) ? RegStatus::Ok : RegStatus::IoError;
}

RegStatus Registry::CreateKey(RegRoot root, std::string_view key) {
    Located t = WriteTarget(root, key);
    return Apply(t.root, {RegChange{RegChange::Op::CreateKey, t.key, {}}});
}

RegStatus Registry::SetValue(RegRoot root, std::string_view key, RegValue value) {
    Located t = WriteTarget(root, key);
    return Apply(t.root, {RegChange{RegChange::Op::SetValue, t.key, std::move(value)}});
}

RegStatus Registry::SetString(RegRoot root, std::string_view key, std::string_view name, std::string_view value) {
    RegValue v;
    v.name = std::string(name);
    v.type = RegType::String;
    v.text = std::string(value);
    return SetValue(root, key, std::move(v));
}

RegStatus Registry::SetDword(RegRoot root, std::string_view key, std::string_view name, uint32_t value) {
    RegValue v;
    v.name = std::string(name);
    v.type = RegType::Dword;
    v.dword = value;
    return SetValue(root, key, std::move(v));
}

RegStatus Registry::DeleteValue(RegRoot root, std::string_view key, std::string_view name) {
    // The result stays NotFound unless some hive held the value. Through ClassesRoot, the value is
    // deleted from every hive that has it.
    RegStatus result = RegStatus::NotFound;
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        RegStatus st = Load(loc.root, tree);
        // A hive that cannot be loaded stops the loop, possibly after an earlier hive was already
        // changed.
        if (st != RegStatus::Ok)
            return st;
        const RegKey* k = tree.FindPath(SplitRegPath(loc.key));
        if (!k || !k->FindValue(name))
            continue;
        RegChange c{RegChange::Op::DeleteValue, loc.key, {}};
        c.value.name = std::string(name);
        st = Apply(loc.root, {c});
        if (st != RegStatus::Ok)
            return st;
        result = RegStatus::Ok;
    }
    return result;
}

RegStatus Registry::DeleteTree(RegRoot root, std::string_view key) {
    // A key whose path splits into no parts would name the hive root.
    if (SplitRegPath(key).empty())
        return RegStatus::InvalidName;  // the hive root itself stays
    RegStatus result = RegStatus::NotFound;
    // Through the merged view the key goes from both hives, so that it is gone from the view.
    for (const auto& loc : ReadOrder(root, key)) {
        RegKey tree;
        RegStatus st = Load(loc.root, tree);
        if (st != RegStatus::Ok)
            return st;
        if (!tree.FindPath(SplitRegPath(loc.key)))
            continue;
        st = Apply(loc.root, {RegChange{RegChange::Op::DeleteTree, loc.key, {}}});
        if (st != RegStatus::Ok)
            return st;
        result = RegStatus::Ok;
    }
    return result;
}

}  // namespace platform
