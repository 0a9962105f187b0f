/*
 * Finds groups and formats by walking the groups and then each group's formats, lists every format
 * in that order, and fills a catalogue's groups from the built-in rows. Lookups return raw
 * pointers into the unique_ptr-owned groups and formats, so each pointer is valid only while its
 * owner stays in the catalogue. The destructor passes the catalogue to SaveCatalog.
 */
#include "converter/catalog/format_catalog.h"

#include "converter/catalog/catalog_file.h"
#include "converter/catalog/format_table.h"

namespace catalog {

// No condition is checked here; SaveCatalog is called on every destruction.
FormatCatalog::~FormatCatalog() { SaveCatalog(*this); }

// Returns the first match in group order and then format order, so a duplicate identifier in a
// later group is never found.
MediaFormat* FormatCatalog::FindFormat(std::string_view identifier) const {
    for (const auto& group : groups)
        for (const auto& format : group->formats)
            if (format->identifier == identifier)
                return format.get();
    return nullptr;
}

FormatGroup* FormatCatalog::FindGroup(std::string_view identifier) const {
    for (const auto& group : groups)
        if (group->identifier == identifier)
            return group.get();
    return nullptr;
}

std::vector<MediaFormat*> FormatCatalog::Formats() const {
    std::vector<MediaFormat*> all;
    for (const auto& group : groups)
        for (const auto& format : group->formats)
            all.push_back(format.get());
    return all;
}

void BuildCatalogGroups(FormatCatalog& catalog) {
    for (const GroupRow& row : CatalogGroupRows()) {
        auto group = std::make_unique<FormatGroup>();
        group->flags = kItemIsGroup;
        group->identifier = std::string(row.identifier);
        group->displayName = std::string(row.displayName);
        group->defaultFormat = 0;
        for (const FormatRow& formatRow : row.formats) {
            // Only the MC_WindowsPhone row passes a second argument to MakeFormat; every other row
            // passes nullptr.
            const bool phone = formatRow.identifier == "MC_WindowsPhone";
            auto format = MakeFormat(formatRow.identifier, phone ? "Windows Phone 7" : nullptr);
            // A row that MakeFormat gives nothing for is skipped, so a group can hold fewer
            // formats than its row lists, or none.
            if (!format)
                continue;
            // Of the row's flags, only the hidden bit is carried over here.
            if (formatRow.flags & kItemHidden)
                format->flags |= kItemHidden;
            group->formats.push_back(std::move(format));
        }
        catalog.groups.push_back(std::move(group));
    }
}

}  // namespace catalog
