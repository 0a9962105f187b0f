// The registry store: one ".reg" text file per hive in the registry folder
// ($VANTREL_REGISTRY_DIR, else $XDG_CONFIG_HOME/vantrel/registry, else
// ~/.config/vantrel/registry).
//
// Several processes may change one hive at once. Every change takes an exclusive
// lock on "<hive>.reg.lock", applies itself to the file as it is at that moment and
// replaces the file atomically (temporary file, fsync, rename), so no change is lost
// and a killed writer leaves the previous file whole. Readers take no lock.
// A hive file that cannot be parsed is reported once on standard error, read as
// empty, and never written over.
//
// Key paths use backslashes as separators: "Software\\Vantrel\\Corvina".
// HKEY_CLASSES_ROOT is the view of HKCU\Software\Classes merged over
// HKLM\Software\Classes.
#pragma once

#include "platform/registry_hive.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

enum class RegStatus {
    Ok,
    NotFound,     // key or value absent
    BadHive,      // the hive file cannot be parsed; nothing was written
    IoError,      // the folder or file could not be read or written
    InvalidName,  // a key or value name that the text form cannot hold
};

// One change of a batch, applied in order to a hive's key tree.
struct RegChange {
    enum class Op { CreateKey, SetValue, DeleteValue, DeleteTree };
    Op op = Op::SetValue;
    std::string key;   // path below the hive root
    RegValue value;    // SetValue: the value; DeleteValue: its name in value.name
};

class Registry {
public:
    Registry();                                // folder from the environment
    explicit Registry(std::string folder);
    const std::string& Folder() const { return folder_; }

    // The file that holds a hive (CurrentUser or LocalMachine).
    std::string HiveFile(RegRoot root) const;

    // Ok, BadHive or IoError for the hive's file as it is now (a missing file is Ok).
    RegStatus CheckHive(RegRoot root) const;

    bool KeyExists(RegRoot root, std::string_view key) const;
    std::optional<RegValue> GetValue(RegRoot root, std::string_view key, std::string_view name) const;
    // The value when it has that kind; nothing when absent or of another kind.
    std::optional<std::string> GetString(RegRoot root, std::string_view key, std::string_view name) const;
    std::optional<uint32_t> GetDword(RegRoot root, std::string_view key, std::string_view name) const;
    std::vector<std::string> EnumSubkeys(RegRoot root, std::string_view key) const;
    std::vector<RegValue> EnumValues(RegRoot root, std::string_view key) const;

    RegStatus CreateKey(RegRoot root, std::string_view key);
    RegStatus SetString(RegRoot root, std::string_view key, std::string_view name, std::string_view value);
    RegStatus SetDword(RegRoot root, std::string_view key, std::string_view name, uint32_t value);
    RegStatus SetValue(RegRoot root, std::string_view key, RegValue value);
    RegStatus DeleteValue(RegRoot root, std::string_view key, std::string_view name);
    // Deletes the key and everything below it.
    RegStatus DeleteTree(RegRoot root, std::string_view key);

    // Applies the changes in order under one lock and saves once. Deleting what
    // is absent is not an error inside a batch. ClassesRoot is not accepted here.
    RegStatus Apply(RegRoot root, const std::vector<RegChange>& changes);

private:
    // Reads a hive (CurrentUser or LocalMachine); BadHive/IoError leave `tree` empty.
    RegStatus Load(RegRoot root, RegKey& tree) const;
    // Resolves a ClassesRoot path to the hive and path that hold it for reading.
    struct Located {
        RegRoot root;
        std::string key;
    };
    std::vector<Located> ReadOrder(RegRoot root, std::string_view key) const;
    Located WriteTarget(RegRoot root, std::string_view key) const;

    std::string folder_;
};

// The folder the default-constructed Registry uses.
std::string DefaultRegistryFolder();

}  // namespace platform
