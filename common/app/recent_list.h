// A bounded, most-recent-first list of strings kept as numbered values
// ("01", "02", ...) in one registry section.
#pragma once

#include "platform/registry_profile.h"

#include <string>
#include <vector>

namespace app {

class RecentList {
public:
    // How duplicates are found: exact text, or path comparison (letter case ignored).
    enum class Comparison { Exact, Path };

    explicit RecentList(Comparison comparison = Comparison::Exact) : comparison_(comparison) {}
    virtual ~RecentList() = default;

    void Configure(std::string section, int maxCount, std::string valueNameFormat = "%02d");

    // Trims white space at both ends; ignores empty text; removes the first equal
    // entry; puts the text first; drops what exceeds the maximum.
    virtual void Add(const std::string& text);
    virtual void Remove(int index);
    // Reads "01" up to the maximum, trimmed, skipping empty values. Nothing is read
    // without a section or value-name format.
    virtual void Load(const platform::RegistryProfile& profile);
    // Deletes the section, then writes the entries as "01", "02", ... in order.
    virtual void Save(platform::RegistryProfile& profile) const;
    virtual bool Equals(const std::string& a, const std::string& b) const;

    const std::vector<std::string>& Entries() const { return entries_; }
    int Size() const { return static_cast<int>(entries_.size()); }
    int MaxCount() const { return maxCount_; }
    const std::string& Section() const { return section_; }
    const std::string& ValueNameFormat() const { return valueNameFormat_; }
    Comparison GetComparison() const { return comparison_; }
    bool showFullPath = false;  // for lists shown in a menu

    // The value name of entry number n (1-based): "%02d" gives "01".
    std::string ValueName(int n) const;

private:
    std::vector<std::string> entries_;
    int maxCount_ = 10;
    std::string section_;
    std::string valueNameFormat_ = "%02d";
    Comparison comparison_;
};

// Trims white space at both ends.
std::string TrimWhiteSpace(const std::string& text);

// The same path, letter case ignored (beyond ASCII too).
bool SamePath(const std::string& a, const std::string& b);

}  // namespace app
