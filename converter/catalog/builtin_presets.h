// The built-in presets: one table per format, written as rows that read like the
// catalogue's own tables (bit rates in kbit/s), turned into PresetRecords on loading.
#pragma once

#include "converter/catalog/preset_record.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace catalog {

struct BuiltInVideo {
    const char* codec = nullptr;  // VC_ identifier; none for a format without video
    int32_t width = 0;
    int32_t height = 0;
    int32_t rateNum = 0;
    int32_t rateDen = 0;
    double kbps = 0;
    uint32_t flags = 0;  // kPresetVideoSameQuality
    const char* preset = nullptr;
};

struct BuiltInAudio {
    const char* codec = nullptr;  // AC_ identifier; none for a format without audio
    int32_t channels = 0;
    int32_t sampleRate = 0;
    double kbps = 0;
};

struct BuiltInPreset {
    const char* name;
    BuiltInVideo video;
    BuiltInAudio audio;
};

struct BuiltInTable {
    std::string_view formatId;
    std::span<const BuiltInPreset> presets;
    int32_t defaultPreset;  // position in presets
};

PresetRecord MakeRecord(const BuiltInPreset& preset);

// The table of a format, or none for an unknown identifier.
const BuiltInTable* FindBuiltInTable(std::string_view formatId);

// The tables of the formats of the Video and Audio groups and of the 3GPP formats,
// and those of the other device formats.
std::span<const BuiltInTable> GeneralPresetTables();
std::span<const BuiltInTable> DevicePresetTables();

}  // namespace catalog
