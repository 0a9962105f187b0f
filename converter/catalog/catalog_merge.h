// Several Corvina windows share one MediaFormats.xml. Each remembers the
// catalogue as it loaded it; saving puts what this window changed since then
// into the file as it is now, so that another window's changes saved meanwhile
// stay: a format's name, flags and default, each preset (by its name, added,
// changed or deleted here) and the Custom preset are taken from this window
// only where this window changed them.
#pragma once

#include "converter/catalog/format_catalog.h"

#include <string>

namespace catalog {

// The three-way merge of catalogue documents: `base` as this window loaded it,
// `ours` as it is now, `disk` the file now. Empty when `disk` is no catalogue
// of this version (then `ours` stands alone).
std::string MergeCatalogText(const std::string& base, const std::string& ours, const std::string& disk);

// Writes the catalogue to its file under the file's lock ("MediaFormats.xml.lock"),
// merged with what another window saved since this one loaded. 0 or -1.
int WriteCatalogMerged(FormatCatalog& catalog);

}  // namespace catalog
