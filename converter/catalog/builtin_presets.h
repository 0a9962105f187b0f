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
    int32_t quality = 0;          // constant rate factor; 0: the bit rate rules
    const char* speed = nullptr;  // the encoder's speed preset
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
    // The catalogue revision that brought the preset; a stored catalogue of an earlier
    // revision gains it, after the presets it holds.
    int32_t revision = 1;
};

// The revision of the built-in catalogue: 2 brought H.265, AV1, VP9 and Opus with
// quality-based presets.
constexpr int32_t kCatalogRevision = 2;

// The "same quality" presets: a constant rate factor and a speed per encoder, chosen by
// measurement (bench/codecs, 1080p with motion and grain against MP4's "H.264 video"):
// the quality where each encoder's SSIM comes within 0.002 of the H.264 preset's at
// 0.6-0.8 of its size, below which the size grows much faster than the SSIM on grainy
// pictures; the encoders' middle speeds, SVT-AV1's 8 being its fastest full tool set.
constexpr int32_t kHevcQuality = 22;
constexpr const char* kHevcSpeed = "medium";
constexpr int32_t kAv1Quality = 30;
constexpr const char* kAv1Speed = "8";
constexpr int32_t kVp9Quality = 31;
constexpr const char* kVp9Speed = "4";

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
