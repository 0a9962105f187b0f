// A MediaFormats.xml that no longer reads whole (cut short by a full disk or
// a crash, saved in another encoding, pieces missing): every format and preset
// that still reads is taken, the damaged file is kept as it was under a dated
// name, and only what is missing comes from the built-in catalogue.
#pragma once

#include "converter/catalog/format_catalog.h"

#include <string>
#include <string_view>

namespace catalog {

struct CatalogSalvage {
    int formatsWhole = 0;   // formats read complete
    int presetsRead = 0;    // presets read, in whole and in damaged formats
    int formatsFilled = 0;  // formats given built-in presets they lacked
};

// Reads what reads of the text of a damaged file over freshly built groups
// (UTF-16 with its mark and text that is not UTF-8 are read as such). A format
// not found whole keeps the presets read of it and gets the built-in presets
// of other names.
CatalogSalvage SalvageCatalogText(std::string_view bytes, FormatCatalog& catalog);

// After the file at `path` was read with `result` (a kRead result): a file
// that is damaged (or read whole but not as UTF-8) is salvaged, kept under a
// dated name and told of in catalog.salvageNotice; a file that cannot be read
// at all is told of and left alone. True when it took care of the catalogue.
bool SalvageDamagedCatalog(FormatCatalog& catalog, const std::string& path, int result);

}  // namespace catalog
