/*
 * Reads and writes the catalogue revision and the newer quality attributes of a Video element, and
 * upgrades a catalogue read from a file of an older revision by adding what later revisions of the
 * built-in catalogue bring. UpgradeCatalog records in formatsAddedByUpgrade each format it filled
 * whole, and ListPositionAfterUpgrade uses that list to carry a position from the old format list
 * over to today's.
 */
#include "converter/catalog/catalog_upgrade.h"

#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/format_list.h"
#include "converter/catalog/format_table.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>

namespace catalog {
namespace {

constexpr char kRevisionAttribute[] = "Revision";

// A positive decimal number, or 0.
int32_t PositiveNumber(const char* text) {
    // Only leading digits count: "12a" gives 12, while "-3", " 3", a missing value or anything
    // above INT32_MAX gives 0; the check after each digit keeps the 64-bit sum from overflowing.
    if (!text || !std::isdigit(static_cast<unsigned char>(*text)))
        return 0;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t FileRevision(const tinyxml2::XMLElement* root) {
    int32_t revision = root ? PositiveNumber(root->Attribute(kRevisionAttribute)) : 0;
    // A missing, zero or unreadable revision counts as 1.
    return revision > 0 ? revision : 1;
}

void WriteFileRevision(tinyxml2::XMLElement* root) {
    root->SetAttribute(kRevisionAttribute, kCatalogRevision);
}

void ReadQualityAttributes(const tinyxml2::XMLElement* video, PresetRecord& record) {
    record.videoQuality = PositiveNumber(video->Attribute("Quality"));
    if (const char* speed = video->Attribute("Speed"))
        record.videoSpeed.Assign(speed);
}

void WriteQualityAttributes(tinyxml2::XMLElement* video, const PresetRecord& record) {
    if (record.videoQuality > 0)
        video->SetAttribute("Quality", record.videoQuality);
    if (!record.videoSpeed.empty())
        video->SetAttribute("Speed", record.videoSpeed.c_str());
}

int UpgradeCatalog(FormatCatalog& catalog, int32_t fileRevision) {
    // A file of this revision or later is neither upgraded nor marked changed.
    if (fileRevision >= kCatalogRevision)
        return 0;
    int added = 0;
    for (MediaFormat* format : catalog.Formats()) {
        const FormatRow* row = FindFormatRow(format->identifier);
        // A format newer than the file takes all its built-in presets, each counted as added; any
        // other built-in format appends only presets newer than the file, skipping any that
        // AssignPreset rejects.
        if (row && row->revision > fileRevision) {
            LoadBuiltInPresets(*format);
            catalog.formatsAddedByUpgrade.push_back(format->identifier);
            added += static_cast<int>(format->presets.size());
            continue;
        }
        if (!format->builtIn)
            continue;
        for (const BuiltInPreset& builtIn : format->builtIn->presets) {
            if (builtIn.revision <= fileRevision)
                continue;
            PresetPtr preset = NewPreset(*format);
            if (AssignPreset(*preset, MakeRecord(builtIn))) {
                format->presets.push_back(std::move(preset));
                ++added;
            }
        }
    }
    // Written back with the new revision even when nothing was added, so that a preset
    // the user deletes later is not brought back at the next start.
    catalog.changed = 1;
    return added;
}

int ListPositionAfterUpgrade(const FormatCatalog& catalog, int position) {
    if (catalog.formatsAddedByUpgrade.empty() || position < 0)
        return position;
    const auto& added = catalog.formatsAddedByUpgrade;
    auto isAdded = [&](const FormatListEntry& e) {
        return e.format && std::find(added.begin(), added.end(), e.format->identifier) != added.end();
    };
    const std::vector<FormatListEntry> entries = ListShownFormats(catalog);
    // Walk today's list counting only the entries the old list had.
    int old = 0;
    // With an old list A, B, C and X added before B, old position 1 (B) skips X and returns 2; a
    // position past the old list comes back unchanged.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isAdded(entries[i]))
            continue;
        if (old++ == position)
            return static_cast<int>(i);
    }
    return position;
}

}  // namespace catalog
