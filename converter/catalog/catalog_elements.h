// The readers of single MediaFormats.xml elements, for a file that is read in pieces.
#pragma once

#include "converter/catalog/format_catalog.h"

namespace tinyxml2 {
class XMLElement;
}

namespace catalog {

// A group's attributes and those of its formats found among its children.
void ReadGroupElement(const tinyxml2::XMLElement* e, FormatGroup& group);
// A format's attributes, its presets and its Custom preset.
void ReadFormatElement(const tinyxml2::XMLElement* e, MediaFormat& format);
// One "PresetFormat" or "CustomFormat" element; false when it does not read.
bool ReadPresetElement(const tinyxml2::XMLElement* e, FormatPreset& preset);

}  // namespace catalog
