// Walking the whole catalogue, for checks that run every built-in preset through the
// real tools.
#pragma once

#include "converter/catalog/format_catalog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace catalog {

// A catalogue with every format and its built-in presets, tied to no file.
std::unique_ptr<FormatCatalog> MakeBuiltInCatalog();

struct PresetCase {
    const FormatGroup* group;
    MediaFormat* format;
    int32_t position;  // in the format's preset list
    PresetPtr preset;
};

// Every preset of every format, in catalogue order.
std::vector<PresetCase> EnumeratePresets(const FormatCatalog& catalog);

}  // namespace catalog
