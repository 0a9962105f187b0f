// The built-in formats in catalogue order, group by group.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace catalog {

struct FormatRow {
    std::string_view identifier;
    std::string_view displayName;
    std::string_view extension;
    std::string_view containerLabel;
    std::string_view muxer;
    uint32_t flags;                  // stream kinds and the hidden bit
    std::string_view videoEntries;   // identifiers separated by blanks, default first
    std::string_view audioEntries;
    // The catalogue revision that brought the format: a stored catalogue of an earlier
    // revision has no element for it and is given its built-in presets.
    int32_t revision = 1;
};

struct GroupRow {
    std::string_view identifier;
    std::string_view displayName;
    std::span<const FormatRow> formats;
};

std::span<const GroupRow> CatalogGroupRows();
const FormatRow* FindFormatRow(std::string_view identifier);

}  // namespace catalog
