// The root of every object of the format catalogue: a flags word and an identifier.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

// Flags shared by formats, groups and the catalogue.
constexpr uint32_t kFormatHasVideo = 1u << 0;
constexpr uint32_t kFormatHasAudio = 1u << 1;
constexpr uint32_t kItemHidden = 1u << 16;   // left out of the format lists
constexpr uint32_t kItemIsGroup = 1u << 17;  // a heading where groups and formats share a list

class CatalogItem {
public:
    CatalogItem() = default;
    CatalogItem(uint32_t flags, std::string identifier)
        : flags(flags), identifier(std::move(identifier)) {}
    virtual ~CatalogItem() = default;

    CatalogItem(const CatalogItem&) = default;
    CatalogItem& operator=(const CatalogItem&) = default;

    bool IsHidden() const { return (flags & kItemHidden) != 0; }
    bool IsGroup() const { return (flags & kItemIsGroup) != 0; }

    uint32_t flags = 0;
    std::string identifier;  // unique within its kind; stored in MediaFormats.xml
};

}  // namespace catalog
