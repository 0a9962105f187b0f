// Quality-based rate control: the encoders that can aim at a constant quality instead of
// a bit rate, the range of their quality value (a constant rate factor: lower is better)
// and their own speed presets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace catalog {

struct QualityControl {
    std::string_view encoderName;
    int32_t minQuality;      // best
    int32_t maxQuality;      // smallest files
    int32_t defaultQuality;  // the encoder's own default
    std::span<const std::string_view> speeds;  // fastest first
    std::string_view defaultSpeed;             // the encoder's own default
};

// The rate control of an encoder, or none when it takes a bit rate only.
const QualityControl* FindQualityControl(std::string_view encoderName);

}  // namespace catalog
