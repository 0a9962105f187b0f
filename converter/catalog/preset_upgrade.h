// Built-in presets whose values changed since a MediaFormats.xml was written. The
// file holds every preset whole, so an old file would keep the old built-in values
// for ever; a stored preset that still has exactly those values (the user never
// changed them) takes the new ones. A preset the user edited is left as it is.
#pragma once

namespace catalog {

class FormatCatalog;

// Returns the number of presets brought up to date.
int UpgradeStoredPresets(FormatCatalog& catalog);

}  // namespace catalog
