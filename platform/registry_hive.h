// One registry hive in memory and its ".reg" export text form.
//
// Key and value names compare without regard to ASCII letter case and keep the
// case they were created with. Strings are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Value kinds, numbered as the .reg "hex(N)" form numbers them.
enum class RegType : uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
    Qword = 11,
};

struct RegValue {
    std::string name;            // empty: the key's default value
    RegType type = RegType::String;
    std::string text;            // RegType::String
    uint32_t dword = 0;          // RegType::Dword
    std::vector<uint8_t> bytes;  // every other kind, kept as stored
};

class RegKey {
public:
    explicit RegKey(std::string keyName = {}) : name(std::move(keyName)) {}

    std::string name;
    std::vector<RegValue> values;                 // in file order
    std::vector<std::unique_ptr<RegKey>> subkeys; // in file order

    RegKey* FindSubkey(std::string_view subName) const;
    RegKey* FindPath(const std::vector<std::string>& path);
    const RegKey* FindPath(const std::vector<std::string>& path) const;
    RegKey& CreatePath(const std::vector<std::string>& path);
    // Removes the key named by path (not empty) with everything below it.
    bool DeletePath(const std::vector<std::string>& path);

    const RegValue* FindValue(std::string_view valueName) const;
    RegValue& SetValue(RegValue value);  // replaces a value of the same name
    bool DeleteValue(std::string_view valueName);
};

bool RegNameEquals(std::string_view a, std::string_view b);

// Splits "Software\\Vantrel\\Corvina" into its key names; empty parts are skipped.
std::vector<std::string> SplitRegPath(std::string_view path);

// A key name may hold any character except a backslash or a control character;
// a value name any except a control character.
bool IsValidKeyName(std::string_view name);
bool IsValidValueName(std::string_view name);

// Parses hive text whose keys all start with rootName ("HKEY_CURRENT_USER").
// On failure returns false with a message naming the line; `root` is then unspecified.
bool ParseHive(std::string_view text, std::string_view rootName, RegKey& root, std::string* error);

// The text form: the version line, then every key in depth-first order.
std::string SerializeHive(const RegKey& root, std::string_view rootName);

}  // namespace platform
