/*
 * Builds video and audio codec entries from their table rows and brings requested encoding values
 * back into what each entry offers. Each Resolve method takes the requested value when it is set
 * and the source's otherwise, caps audio channels and sample rates at the encoder's limit when one
 * is listed, and then keeps the value only if its flag leaves it free or the list holds it, else
 * falls back to the entry's default. AdjustParams runs after the values are in place, for the
 * video entries with special handling.
 */
#include "converter/catalog/codec_entry.h"

#include "converter/catalog/codec_tables.h"

#include <algorithm>

namespace catalog {
namespace {

template <typename T>
std::vector<T> ToVector(std::span<const T> values) {
    return std::vector<T>(values.begin(), values.end());
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A value that is free, or offered by the list, is kept; anything else falls back to
// the default (an empty list offers nothing).
template <typename T>
T Fit(const T& value, bool free, const std::vector<T>& list, const T& fallback) {
    // With bit rates 1000 and 2000 offered and the flag unset, 3000 becomes the default; with the
    // flag set it stays 3000.
    if (free)
        return value;
    if (list.empty() || !Contains(list, value))
        return fallback;
    return value;
}

// The most an encoder holds, for entries that pass the source's values on.
struct EncoderLimit {
    std::string_view encoder;
    int32_t maxChannels;
    int32_t maxSampleRate;
};
// Caps for encoders that pass the source's values on; an encoder not listed has no cap.
constexpr EncoderLimit kEncoderLimits[] = {
    {"flac", 8, 655350},
};

const EncoderLimit* LimitOf(std::string_view encoder) {
    for (const EncoderLimit& limit : kEncoderLimits)
        if (limit.encoder == encoder)
            return &limit;
    return nullptr;
}

}  // namespace

CodecEntry::CodecEntry(uint32_t flags, std::string_view identifier, std::string_view displayName,
                       std::string_view encoderName, std::string_view defaultPreset,
                       std::string_view extraOptions)
    : CatalogItem(flags, std::string(identifier)),
      displayName_(displayName),
      encoderName_(encoderName),
      defaultPreset_(defaultPreset),
      extraOptions_(extraOptions) {}

VideoCodecEntry::VideoCodecEntry(const VideoEntryRow& row)
    : CodecEntry(row.flags, row.identifier, row.displayName, row.encoderName, row.defaultPreset,
                 row.extraOptions),
      frameSizes_(ToVector(row.frameSizes)),
      defaultFrameSize_(row.defaultFrameSize),
      aspects_(ToVector(row.aspects)),
      frameRates_(ToVector(row.frameRates)),
      defaultFrameRate_(row.defaultFrameRate),
      bitRates_(ToVector(row.bitRates)),
      defaultBitRate_(row.defaultBitRate),
      adjust_(row.adjust) {
    // Looked up by encoder name, so identifiers sharing an encoder share its quality control; null
    // when the encoder has none.
    quality_ = FindQualityControl(row.encoderName);
}

int32_t VideoCodecEntry::ResolveQuality(int32_t requested) const {
    if (!quality_ || requested <= 0)
        return 0;
    // The lower bound is at least 1, so a positive request never becomes 0: with a range of 0 to
    // 51, 60 gives 51 and 1 stays 1.
    return std::clamp(requested, std::max(quality_->minQuality, 1), quality_->maxQuality);
}

std::string VideoCodecEntry::ResolveSpeed(std::string_view requested) const {
    if (!quality_ || requested.empty())
        return {};
    // Only an exact match with one of the encoder's speeds is returned.
    for (std::string_view speed : quality_->speeds)
        if (speed == requested)
            return std::string(speed);
    return {};
}

FrameSize VideoCodecEntry::ResolveSize(FrameSize requested, FrameSize source) const {
    // A size with either side 0 or less is Auto and takes the source size, which then goes through
    // the same list check.
    FrameSize size = requested.width > 0 && requested.height > 0 ? requested : source;
    return Fit(size, (flags & kVideoAnySize) != 0, frameSizes_, defaultFrameSize_);
}

Fraction VideoCodecEntry::ResolveFrameRate(Fraction requested, Fraction source) const {
    // Fractions compare exactly, so a source of 50/2 does not match a listed 25/1 and falls back
    // to the default unless the rate is free.
    Fraction rate = requested.num > 0 && requested.den > 0 ? requested : source;
    return Fit(rate, (flags & kVideoAnyFrameRate) != 0, frameRates_, defaultFrameRate_);
}

int32_t VideoCodecEntry::ResolveBitRate(int32_t requested, int32_t source) const {
    int32_t rate = requested > 0 ? requested : source;
    return Fit(rate, (flags & kVideoAnyBitRate) != 0, bitRates_, defaultBitRate_);
}

bool VideoCodecEntry::AdjustParams(tools::EncodeParams& params, const tools::MediaStream*) {
    switch (adjust_) {
    case VideoAdjust::None:
        break;
    case VideoAdjust::DvPixelFormat:
        // The entry's own options follow the size of each conversion, so a 720x576
        // run after a 720x480 one loses the option again.
        SetExtraOptions(params.width == 720 && params.height == 480 ? "-pix_fmt yuv411p" : "");
        break;
    case VideoAdjust::AspectFromSize:
        if ((params.aspectNum == 0 || params.aspectDen == 0) && params.width > 0 &&
            params.height > 0) {
            // The aspect becomes width:height unreduced, 720x576 giving 720/576; an aspect already
            // set, or a missing size, is left as it is.
            params.aspectNum = params.width;
            params.aspectDen = params.height;
        }
        break;
    }
    return true;
}

// Audio rows carry no default preset or extra options, so both start empty.
AudioCodecEntry::AudioCodecEntry(const AudioEntryRow& row)
    : CodecEntry(row.flags, row.identifier, row.displayName, row.encoderName, {}, {}),
      channelCounts_(ToVector(row.channelCounts)),
      defaultChannels_(row.defaultChannels),
      sampleRates_(ToVector(row.sampleRates)),
      defaultSampleRate_(row.defaultSampleRate),
      bitRates_(ToVector(row.bitRates)),
      defaultBitRate_(row.defaultBitRate) {}

int32_t AudioCodecEntry::ResolveChannels(int32_t requested, int32_t source) const {
    int32_t count = requested > 0 ? requested : source;
    // The encoder cap comes before the list check: a 10-channel source through flac becomes 8 when
    // channels are free.
    if (const EncoderLimit* limit = LimitOf(EncoderName()))
        count = std::min(count, limit->maxChannels);
    return Fit(count, (flags & kAudioAnyChannels) != 0, channelCounts_, defaultChannels_);
}

int32_t AudioCodecEntry::ResolveSampleRate(int32_t requested, int32_t source) const {
    int32_t rate = requested > 0 ? requested : source;
    if (const EncoderLimit* limit = LimitOf(EncoderName()))
        rate = std::min(rate, limit->maxSampleRate);
    return Fit(rate, (flags & kAudioAnySampleRate) != 0, sampleRates_, defaultSampleRate_);
}

int32_t AudioCodecEntry::ResolveBitRate(int32_t requested, int32_t source) const {
    int32_t rate = requested > 0 ? requested : source;
    return Fit(rate, (flags & kAudioAnyBitRate) != 0, bitRates_, defaultBitRate_);
}

// Audio entries have no special handling and never refuse.
bool AudioCodecEntry::AdjustParams(tools::EncodeParams&, const tools::MediaStream*) {
    return true;
}

std::unique_ptr<VideoCodecEntry> MakeVideoCodecEntry(std::string_view identifier) {
    // Rows are searched in table order and the first with the identifier wins.
    for (const VideoEntryRow& row : VideoEntryRows())
        if (row.identifier == identifier)
            return std::make_unique<VideoCodecEntry>(row);
    return nullptr;
}

std::unique_ptr<AudioCodecEntry> MakeAudioCodecEntry(std::string_view identifier) {
    for (const AudioEntryRow& row : AudioEntryRows())
        if (row.identifier == identifier)
            return std::make_unique<AudioCodecEntry>(row);
    return nullptr;
}

std::unique_ptr<CodecEntry> MakeCodecEntry(std::string_view identifier) {
    // Video rows are searched first, so an identifier in both tables gives the video entry.
    if (auto video = MakeVideoCodecEntry(identifier))
        return video;
    return MakeAudioCodecEntry(identifier);
}

std::vector<std::string> CodecEntryIdentifiers() {
    std::vector<std::string> ids;
    for (const VideoEntryRow& row : VideoEntryRows())
        ids.emplace_back(row.identifier);
    for (const AudioEntryRow& row : AudioEntryRows())
        ids.emplace_back(row.identifier);
    return ids;
}

}  // namespace catalog
