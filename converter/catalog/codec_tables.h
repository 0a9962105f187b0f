// The initial values of every codec entry, one row per identifier.
#pragma once

#include "converter/catalog/codec_entry.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace catalog {

// Starting values for one video codec entry. The string_view and span members do not own their
// text or arrays, so whatever they view must outlive the row. Each list sits beside one default of
// the same type, for example frameRates beside defaultFrameRate.
struct VideoEntryRow {
    std::string_view identifier;
    std::string_view displayName;
    std::string_view encoderName;
    uint32_t flags;
    std::span<const FrameSize> frameSizes;
    FrameSize defaultFrameSize;
    std::span<const Fraction> frameRates;
    Fraction defaultFrameRate;
    std::span<const int32_t> bitRates;  // bits per second
    int32_t defaultBitRate;
    std::string_view defaultPreset;
    std::string_view extraOptions;
    std::span<const Fraction> aspects;
    VideoAdjust adjust;
};

// Audio counterpart of VideoEntryRow. It has the same identifier, name, encoder and flags fields,
// then list-and-default pairs for channels, sample rate and bit rate.
struct AudioEntryRow {
    std::string_view identifier;
    std::string_view displayName;
    std::string_view encoderName;
    uint32_t flags;
    std::span<const int32_t> channelCounts;
    int32_t defaultChannels;
    std::span<const int32_t> sampleRates;
    int32_t defaultSampleRate;
    std::span<const int32_t> bitRates;  // bits per second
    int32_t defaultBitRate;
};

// Preset rows name entries by identifier strings such as "VC_libx264.iPhone" or
// "AC_libfaac.iPhone".
std::span<const VideoEntryRow> VideoEntryRows();
std::span<const AudioEntryRow> AudioEntryRows();

}  // namespace catalog
