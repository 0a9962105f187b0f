/*
 * Turns a codec entry's lists into the items the stream settings dialogs show, each pairing its
 * display text with a Value, and reads what the user types into the frame rate and bit rate boxes.
 * Six builders pass an entry list through the generic Items mapper. QualityItems and SpeedItems
 * build their lists from the entry's quality control. ChooseItem picks the item to select for a
 * preset, and LeadingNumber does the parsing for both typed-value readers.
 */
#include "converter/formatdialogs/value_lists.h"

#include "common/tools/formatters.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace formatdialogs {

namespace {

// Maps every value through `convert` in order, so item i always stands for element i of the
// entry's list.
template <typename T, typename Convert>
ValueList Items(const std::vector<T>& values, Convert convert) {
    ValueList items;
    items.reserve(values.size());
    for (const T& value : values) items.push_back(convert(value));
    return items;
}

// The leading number of `text` after blanks, like the C library's readers.
template <typename Number>
bool LeadingNumber(std::string_view text, Number& number) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // from_chars rejects a leading '+', so one is dropped here. Text after the number is ignored,
    // so " 25 fps" reads as 25. Success needs at least one character consumed.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end != text.data();
}

}  // namespace

ValueList SizeItems(const catalog::VideoCodecEntry& entry) {
    return Items(entry.FrameSizes(), [](catalog::FrameSize s) {
        return ValueItem{tools::FormatPairOrAuto(s.width, s.height, "%d x %d", true), {s.width, s.height}};
    });
}

ValueList FrameRateItems(const catalog::VideoCodecEntry& entry) {
    // Rates keep the exact fraction, so ChooseItem matches 30000/1001 only to 30000/1001 and never
    // to 29970/1000.
    return Items(entry.FrameRates(), [](catalog::Fraction r) { return ValueItem{FrameRateText(r), {r.num, r.den}}; });
}

ValueList VideoBitRateItems(const catalog::VideoCodecEntry& entry) {
    // Single-number lists put the value in `first` and 0 in `second`, so they compare equal to a
    // preset's value stored the same way.
    return Items(entry.BitRates(), [](int32_t bits) { return ValueItem{BitRateText(bits), {bits, 0}}; });
}

ValueList ChannelItems(const catalog::AudioCodecEntry& entry) {
    return Items(entry.ChannelCounts(),
                 [](int32_t count) { return ValueItem{tools::FormatChannels(count, true), {count, 0}}; });
}

ValueList SampleRateItems(const catalog::AudioCodecEntry& entry) {
    return Items(entry.SampleRates(),
                 [](int32_t hz) { return ValueItem{tools::FormatSampleRate(hz, "%d", false, true), {hz, 0}}; });
}

ValueList AudioBitRateItems(const catalog::AudioCodecEntry& entry) {
    return Items(entry.BitRates(), [](int32_t bits) { return ValueItem{BitRateText(bits), {bits, 0}}; });
}

ValueList QualityItems(const catalog::VideoCodecEntry& entry) {
    ValueList items;
    const catalog::QualityControl* q = entry.Quality();
    if (!q) return items;
    items.push_back({"Off (bit rate)", {0, 0}});
    // Starts at 1 at least because 0 is taken by the "Off" item. For example, min 0, max 3,
    // default 2 gives Off, 1, 2 (default), 3.
    for (int32_t value = std::max(q->minQuality, 1); value <= q->maxQuality; ++value) {
        std::string text = std::to_string(value);
        if (value == q->defaultQuality) text += " (default)";
        items.push_back({std::move(text), {value, 0}});
    }
    return items;
}

ValueList SpeedItems(const catalog::VideoCodecEntry& entry) {
    ValueList items;
    const catalog::QualityControl* q = entry.Quality();
    if (!q) return items;
    // Each speed's value is its index in `speeds`. For example, speeds {a, b} give Auto (-1), a
    // (0), b (1).
    items.push_back({"Auto", {-1, 0}});
    for (std::size_t i = 0; i < q->speeds.size(); ++i)
        items.push_back({std::string(q->speeds[i]), {static_cast<int32_t>(i), 0}});
    return items;
}

int ChooseItem(const ValueList& items, Value wanted, Value fallback) {
    // The whole list is searched for `wanted` before `fallback`, so a wanted item near the end
    // beats a fallback near the start.
    for (const Value value : {wanted, fallback})
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].value == value) return static_cast<int>(i);
    return items.empty() ? -1 : 0;
}

std::string FrameRateText(catalog::Fraction rate) { return tools::FormatFrameRate(rate.num, rate.den, "%.3f", false, true); }

std::string BitRateText(int32_t bitsPerSecond) { return tools::FormatBitRate(bitsPerSecond, "%.3f", false, true); }

catalog::Fraction ReadFrameRate(std::string_view text, TypedRead when) {
    double rate = 0;
    if (!LeadingNumber(text, rate) || !std::isfinite(rate)) return {};
    // Keeps thousandths. "29.97" gives 29970/1000, and "0.005" gives 5, which counts while typing
    // but is Auto on OK. Negative input clamps to 0, which is always Auto.
    const double thousandths = std::trunc(rate * 1000);
    if (thousandths > std::numeric_limits<int32_t>::max()) return {};
    const auto num = static_cast<int32_t>(std::max(thousandths, 0.0));
    const int32_t least = when == TypedRead::OnOk ? 10 : 1;
    if (num < least) return {};
    return {num, 1000};
}

int32_t ReadBitRate(std::string_view text) {
    int64_t kbps = 0;
    // The cap is 2147483 kbit/s so that kbps * 1000 fits in int32_t. "128k" gives 128000, and "-5"
    // gives 0 (Auto).
    if (!LeadingNumber(text, kbps) || kbps < 0 || kbps > std::numeric_limits<int32_t>::max() / 1000) return 0;
    return static_cast<int32_t>(kbps * 1000);
}

}  // namespace formatdialogs
