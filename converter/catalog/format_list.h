// The format list as both the main window and the format settings dialog show
// it: each shown group with at least one shown format as a heading, followed by
// its shown formats, in catalogue order.
#pragma once

#include "converter/catalog/format_catalog.h"

#include <string>
#include <vector>

namespace catalog {

struct FormatListEntry {
    FormatGroup* group = nullptr;    // set for a heading
    MediaFormat* format = nullptr;   // set for a format
    bool IsHeading() const { return group != nullptr; }
};

std::vector<FormatListEntry> ListShownFormats(const FormatCatalog& catalog);

// The entry's text: a heading's group name, or "name\textension" of a format.
std::string FormatListText(const FormatListEntry& entry);

// The entry to select for `position`: the first one from there on that is not a
// heading, or the last entry when only headings follow; -1 for an empty list.
// A position out of range is brought into it first.
int SkipHeadings(const std::vector<FormatListEntry>& entries, int position);

}  // namespace catalog
