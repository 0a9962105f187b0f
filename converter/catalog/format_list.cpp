/*
 * Flattens the catalogue into the rows of the shown format list, renders a row's text, and moves a
 * selection off heading rows. A heading and a format row differ only in which pointer is set.
 */
#include "converter/catalog/format_list.h"

#include <algorithm>

namespace catalog {

std::vector<FormatListEntry> ListShownFormats(const FormatCatalog& catalog) {
    std::vector<FormatListEntry> entries;
    for (const auto& group : catalog.groups) {
        if (group->IsHidden()) continue;
        const auto shown = [](const auto& format) { return !format->IsHidden(); };
        // A group whose formats are all hidden, or which has none, gets no heading, so every
        // heading has at least one row under it.
        if (std::none_of(group->formats.begin(), group->formats.end(), shown)) continue;
        entries.push_back({group.get(), nullptr});
        for (const auto& format : group->formats)
            if (shown(format)) entries.push_back({nullptr, format.get()});
    }
    return entries;
}

std::string FormatListText(const FormatListEntry& entry) {
    if (entry.IsHeading()) return entry.group->displayName;
    // An entry with neither pointer set yields an empty string.
    return entry.format ? entry.format->displayName + "\t" + entry.format->extension : std::string();
}

int SkipHeadings(const std::vector<FormatListEntry>& entries, int position) {
    const int count = static_cast<int>(entries.size());
    if (count == 0) return -1;
    position = std::clamp(position, 0, count - 1);
    while (position < count - 1 && entries[static_cast<std::size_t>(position)].IsHeading()) ++position;
    return position;
}

}  // namespace catalog
