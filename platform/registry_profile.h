// A program's settings in the registry store, addressed as sections and entries
// below the program's root key under HKEY_CURRENT_USER ("Software\\Vantrel\\Corvina"
// with section "Settings" is the key "Software\\Vantrel\\Corvina\\Settings").
// Integers are DWORD values, strings are string values; a value that is missing
// or of another kind reads as the given default.
//
// Between BeginBatch and CommitBatch the writes are collected and then applied
// in their order under one lock as one save of the hive.
#pragma once

#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class RegistryProfile {
public:
    explicit RegistryProfile(std::string rootKey, Registry registry = Registry());

    const std::string& RootKey() const { return rootKey_; }
    Registry& Store() { return registry_; }
    const Registry& Store() const { return registry_; }

    int32_t GetInt(const std::string& section, const std::string& entry, int32_t defaultValue) const;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& defaultValue = {}) const;

    bool WriteInt(const std::string& section, const std::string& entry, int32_t value);
    bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
    bool DeleteEntry(const std::string& section, const std::string& entry);
    // Removes the section's key with everything below it.
    bool DeleteSection(const std::string& section);

    void BeginBatch();
    bool CommitBatch();
    bool InBatch() const { return batching_; }

    // The key of a section: the root key, a backslash and the section.
    std::string SectionKey(const std::string& section) const;

private:
    bool Change(RegChange change);

    std::string rootKey_;
    Registry registry_;
    bool batching_ = false;
    std::vector<RegChange> pending_;
};

}  // namespace platform
