// One mimeapps.list file kept as its lines, so that changing one key leaves
// every other line, group and comment exactly as it was.
#pragma once

#include <string>
#include <vector>

namespace desktop {

constexpr char kDefaultApplications[] = "Default Applications";
constexpr char kAddedAssociations[] = "Added Associations";
constexpr char kRemovedAssociations[] = "Removed Associations";

class MimeAppsFile {
public:
    // A missing file reads as empty; false only when it exists and cannot be read.
    bool Load(const std::string& path);
    void SetText(const std::string& text);
    std::string Text() const;
    // Replaces the file atomically; creates its folder when missing.
    bool Save(const std::string& path) const;

    // The raw value of `key` in `group`, or nullopt-like "" with found=false.
    bool Has(const std::string& group, const std::string& key) const;
    std::string Value(const std::string& group, const std::string& key) const;
    // Desktop ids of a value, in order, without empty items.
    std::vector<std::string> Ids(const std::string& group, const std::string& key) const;

    // Changes the key in place, or adds it at the end of its group (the group is
    // added at the end of the file when missing).
    void SetValue(const std::string& group, const std::string& key, const std::string& value);
    void SetIds(const std::string& group, const std::string& key, const std::vector<std::string>& ids);
    void Remove(const std::string& group, const std::string& key);

private:
    // Index of the key's line, or -1; `groupEnd` gets the index after the group's last line.
    int Find(const std::string& group, const std::string& key, int* groupEnd = nullptr) const;
    std::vector<std::string> lines_;
};

std::string JoinIds(const std::vector<std::string>& ids);
std::vector<std::string> SplitIds(const std::string& value);

}  // namespace desktop
