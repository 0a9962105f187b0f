// The value lists of the stream settings: one item per value of a codec entry's
// list, with the text the dialogs show for it, the rule that picks the item for
// a preset, and how a typed frame rate or bit rate is read.
#pragma once

#include "converter/catalog/codec_entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formatdialogs {

// A value is a pair for sizes (width, height) and rates (numerator,
// denominator), and `first` alone for counts, sample rates and bit rates.
struct Value {
    int32_t first = 0;
    int32_t second = 0;
    bool operator==(const Value&) const = default;
};

struct ValueItem {
    std::string text;
    Value value;
};
using ValueList = std::vector<ValueItem>;

ValueList SizeItems(const catalog::VideoCodecEntry& entry);
ValueList FrameRateItems(const catalog::VideoCodecEntry& entry);
ValueList VideoBitRateItems(const catalog::VideoCodecEntry& entry);
ValueList ChannelItems(const catalog::AudioCodecEntry& entry);
ValueList SampleRateItems(const catalog::AudioCodecEntry& entry);
ValueList AudioBitRateItems(const catalog::AudioCodecEntry& entry);
// Quality-based rate control: "Off (bit rate)" (0), then every quality value of the
// encoder, best first; the speeds are "Auto" (-1), then the encoder's presets by
// their position, fastest first. Both empty for an encoder without it.
ValueList QualityItems(const catalog::VideoCodecEntry& entry);
ValueList SpeedItems(const catalog::VideoCodecEntry& entry);

// The item to select: the first equal to `wanted`, else the first equal to
// `fallback` (the entry's default), else the first; -1 for an empty list.
int ChooseItem(const ValueList& items, Value wanted, Value fallback);

// The texts of the typed boxes.
std::string FrameRateText(catalog::Fraction rate);
std::string BitRateText(int32_t bitsPerSecond);

// A typed frame rate: the number times 1000 over 1000. While typing any positive
// numerator counts; when the dialog takes its data a numerator of 9 or less is
// Auto. Text that is no number, or one too large to hold, is Auto too.
enum class TypedRead { WhileTyping, OnOk };
catalog::Fraction ReadFrameRate(std::string_view text, TypedRead when);

// A typed video bit rate: whole kbit/s (what follows the digits is ignored), in
// bits per second; no number, a negative one or one too large to hold is Auto.
int32_t ReadBitRate(std::string_view text);

}  // namespace formatdialogs
