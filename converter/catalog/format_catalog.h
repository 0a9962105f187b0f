// The converter's catalogue: three groups (Video, Audio, Device) of formats, built once
// at start-up and then read from or written to MediaFormats.xml.
#pragma once

#include "converter/catalog/catalog_item.h"
#include "converter/catalog/media_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

constexpr char kCatalogVersion[] = "1.3.3";

class FormatGroup : public CatalogItem {
public:
    std::vector<std::unique_ptr<MediaFormat>> formats;
    std::string displayName;
    int32_t defaultFormat = 0;  // kept in the file, not used for any selection
};

// How the last load went, for whoever wants to tell the user.
enum class CatalogLoadStatus {
    NotLoaded,     // nothing read yet
    Loaded,        // the file was taken as a whole
    NoFile,        // no file (or no path): built-in presets
    Unreadable,    // the file exists but could not be read: built-in presets
    NotXml,        // the file does not parse: built-in presets
    NoRoot,        // no MediaFormats element: built-in presets
    OtherVersion,  // another catalogue version: built-in presets
    MissingGroup,  // a group element is missing: read in part, built-in presets
};

class FormatCatalog : public CatalogItem {
public:
    FormatCatalog() = default;
    // Writes the file when the catalogue changed.
    ~FormatCatalog() override;
    FormatCatalog(const FormatCatalog&) = delete;
    FormatCatalog& operator=(const FormatCatalog&) = delete;

    // The format of that identifier, or none.
    MediaFormat* FindFormat(std::string_view identifier) const;
    FormatGroup* FindGroup(std::string_view identifier) const;
    // Every format, group by group, in catalogue order.
    std::vector<MediaFormat*> Formats() const;

    std::vector<std::unique_ptr<FormatGroup>> groups;
    std::string displayName;
    int32_t defaultGroup = 0;
    std::string version = kCatalogVersion;
    int32_t changed = 0;    // 1: write the file at exit
    std::string filePath;   // MediaFormats.xml; empty: never written

    CatalogLoadStatus loadStatus = CatalogLoadStatus::NotLoaded;
    std::string loadMessage;  // what went wrong with the file, for the user
    // Set when the file on disk was not taken: before it is first replaced, it is kept
    // under a backup name so that nothing the user had is lost.
    bool keepRejectedFile = false;
    // Set when an existing file could not even be read: it is never replaced then.
    bool fileLocked = false;
    // Formats the file's revision did not know, given their built-in presets at loading.
    std::vector<std::string> formatsAddedByUpgrade;
    // Set when the file was damaged and what still read of it was taken.
    bool salvaged = false;
    // The catalogue as it was loaded (CatalogText), against which this run's changes
    // are told from another window's when saving; empty: this run's state is written whole.
    std::string loadedText;
    // What the user is told once about the file (salvaged, unreadable, empty); empty when all is well.
    std::string userNotice;
};

// Appends the groups Video, Audio and Device with all their formats (codec entries and
// Custom presets, no presets), hidden flags set as built in.
void BuildCatalogGroups(FormatCatalog& catalog);

}  // namespace catalog
