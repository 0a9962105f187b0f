// The fixed-size record behind every preset: the body of a FormatPreset, and, once
// resolved against a source, the settings handed on to the encoding parameters.
#pragma once

#include "converter/catalog/preset_text.h"

#include <cstdint>

namespace catalog {

constexpr uint32_t kPresetVideoSameQuality = 1u << 0;  // video flags
constexpr uint32_t kPresetStreamOff = 1u << 31;        // video or audio flags

struct PresetRecord {
    uint32_t flags = 0;
    PresetText name;  // in a resolved record: the format's muxer
    uint32_t videoFlags = 0;
    PresetText videoCodec;  // VC_ identifier; in a resolved record the encoder name
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectNum = 0;
    int32_t aspectDen = 0;
    int32_t frameRateNum = 0;
    int32_t frameRateDen = 0;
    int32_t videoBitRate = 0;  // bits per second
    PresetText videoPreset;    // for "-vpre"
    // Quality-based rate control, for the encoders that offer it: a constant rate factor
    // (0: none, the bit rate rules) and one of the encoder's speed presets (empty: its
    // default). A preset aims at a quality or at a bit rate, never both.
    int32_t videoQuality = 0;
    PresetText videoSpeed;
    uint32_t audioFlags = 0;
    PresetText audioCodec;  // AC_ identifier; in a resolved record the encoder name
    int32_t channels = 0;
    int32_t sampleRate = 0;    // Hz
    int32_t audioBitRate = 0;  // bits per second
    PresetText audioPreset;    // for "-apre"

    bool operator==(const PresetRecord&) const = default;
};

}  // namespace catalog
