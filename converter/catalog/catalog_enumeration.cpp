/*
 * Builds a catalogue bound to no file, so it holds only built-in presets. It then flattens it into
 * one case per preset, carrying its group, format and position.
 */
#include "converter/catalog/catalog_enumeration.h"

#include "converter/catalog/catalog_file.h"

namespace catalog {

std::unique_ptr<FormatCatalog> MakeBuiltInCatalog() {
    auto catalog = std::make_unique<FormatCatalog>();
    // An empty path makes the read report kReadNoFile, so LoadCatalog gives every format its
    // built-in presets; SaveCatalog also writes nothing without a path.
    LoadCatalog(*catalog, std::string());
    return catalog;
}

std::vector<PresetCase> EnumeratePresets(const FormatCatalog& catalog) {
    std::vector<PresetCase> cases;
    for (const auto& group : catalog.groups)
        for (const auto& format : group->formats)
            for (std::size_t i = 0; i < format->presets.size(); ++i)
                cases.push_back({group.get(), format.get(), static_cast<int32_t>(i),
                                 format->presets[i]});
    return cases;
}

}  // namespace catalog
