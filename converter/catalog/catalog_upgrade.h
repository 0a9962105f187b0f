// Stored catalogues of earlier revisions. MediaFormats.xml names its revision of the
// built-in catalogue; a file from before a revision is read as it stands and then gains
// what the revision brought (formats, presets), keeping every preset, name, hidden flag
// and default the user had. Also the preset attributes that only later files carry.
#pragma once

#include "converter/catalog/format_catalog.h"
#include "converter/catalog/preset_record.h"

#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

namespace catalog {

// The revision a MediaFormats element names; 1 for a file from before revisions.
int32_t FileRevision(const tinyxml2::XMLElement* root);
// Marks a MediaFormats element being written with the built-in revision.
void WriteFileRevision(tinyxml2::XMLElement* root);

// The quality and speed of a Video element (absent: none).
void ReadQualityAttributes(const tinyxml2::XMLElement* video, PresetRecord& record);
// Writes them when the preset has them, so that other presets keep their old form.
void WriteQualityAttributes(tinyxml2::XMLElement* video, const PresetRecord& record);

// Brings a catalogue just read from a file of `fileRevision` up to the built-in
// revision: a format the file could not know gets its built-in presets (and keeps its
// built-in hidden flag), every other format gains the built-in presets of later
// revisions after its own. Nothing the file held is changed or renumbered. Marks the
// catalogue changed when something was added, so that the file is brought up to date.
// Returns the number of presets added.
int UpgradeCatalog(FormatCatalog& catalog, int32_t fileRevision);

// A position in the format list as it was before the upgrade added formats (the main
// window remembers its format by position), moved to the same entry in today's list.
int ListPositionAfterUpgrade(const FormatCatalog& catalog, int position);

}  // namespace catalog
