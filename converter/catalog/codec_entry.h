// Encoder set-ups offered by the converter: an identifier, the encoder name handed to
// the encoding tool, the values that may be chosen, a default for each, and the rules
// that bring a requested value back into those lists. Many identifiers share one
// encoder and differ only in their lists (VC_libx264 and VC_libx264.iPad).
#pragma once

#include "converter/catalog/catalog_item.h"
#include "converter/catalog/quality_control.h"

#include "common/tools/encode_params.h"
#include "common/tools/media_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// Video entry flags: the list of that value is only a suggestion.
constexpr uint32_t kVideoAnySize = 1u << 0;
constexpr uint32_t kVideoAnyFrameRate = 1u << 2;
constexpr uint32_t kVideoAnyBitRate = 1u << 3;
constexpr uint32_t kVideoThreads = 1u << 16;  // the encoder may run with several threads

// Audio entry flags.
constexpr uint32_t kAudioAnyChannels = 1u << 0;
constexpr uint32_t kAudioAnySampleRate = 1u << 1;
constexpr uint32_t kAudioAnyBitRate = 1u << 2;

// A frame size; (0, 0) means Auto.
struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

// A frame rate or an aspect as numerator/denominator; (0, 0) means Auto.
// 25/1 and 50/2 are different values here.
struct Fraction {
    int32_t num = 0;
    int32_t den = 0;
    bool operator==(const Fraction&) const = default;
};

enum class CodecKind { Video, Audio };

class CodecEntry : public CatalogItem {
public:
    ~CodecEntry() override = default;

    virtual CodecKind Kind() const = 0;

    const std::string& DisplayName() const { return displayName_; }
    const std::string& EncoderName() const { return encoderName_; }  // empty: no codec option
    const std::string& DefaultPreset() const { return defaultPreset_; }
    const std::string& ExtraOptions() const { return extraOptions_; }
    void SetExtraOptions(std::string options) { extraOptions_ = std::move(options); }

    virtual int32_t ResolveBitRate(int32_t requested, int32_t source) const = 0;

    // Last look at the parameters before the entry's extra options are appended.
    // False would fail the conversion set-up; no entry of the catalogue refuses.
    virtual bool AdjustParams(tools::EncodeParams& params, const tools::MediaStream* source) = 0;

protected:
    CodecEntry(uint32_t flags, std::string_view identifier, std::string_view displayName,
               std::string_view encoderName, std::string_view defaultPreset,
               std::string_view extraOptions);

private:
    std::string displayName_;
    std::string encoderName_;
    std::string defaultPreset_;
    std::string extraOptions_;
};

struct VideoEntryRow;
struct AudioEntryRow;

// The special handling a few video entries need after their values are in place.
enum class VideoAdjust {
    None,
    DvPixelFormat,   // 720x480 DV is 4:1:1
    AspectFromSize,  // Xvid: without an aspect, the frame size gives it
};

class VideoCodecEntry final : public CodecEntry {
public:
    explicit VideoCodecEntry(const VideoEntryRow& row);

    CodecKind Kind() const override { return CodecKind::Video; }

    const std::vector<FrameSize>& FrameSizes() const { return frameSizes_; }
    FrameSize DefaultFrameSize() const { return defaultFrameSize_; }
    const std::vector<Fraction>& Aspects() const { return aspects_; }
    Fraction DefaultAspect() const { return defaultAspect_; }
    const std::vector<Fraction>& FrameRates() const { return frameRates_; }
    Fraction DefaultFrameRate() const { return defaultFrameRate_; }
    const std::vector<int32_t>& BitRates() const { return bitRates_; }
    int32_t DefaultBitRate() const { return defaultBitRate_; }

    FrameSize ResolveSize(FrameSize requested, FrameSize source) const;
    Fraction ResolveFrameRate(Fraction requested, Fraction source) const;
    int32_t ResolveBitRate(int32_t requested, int32_t source) const override;
    bool AdjustParams(tools::EncodeParams& params, const tools::MediaStream* source) override;

    // Quality-based rate control, for the encoders that offer it (none otherwise).
    const QualityControl* Quality() const { return quality_; }
    // A requested quality brought into the encoder's range; 0 (a bit rate instead)
    // stays 0, as does any request to an encoder without quality control.
    int32_t ResolveQuality(int32_t requested) const;
    // One of the encoder's speed presets; anything else is left to the encoder (empty).
    std::string ResolveSpeed(std::string_view requested) const;

private:
    const QualityControl* quality_ = nullptr;
    std::vector<FrameSize> frameSizes_;
    FrameSize defaultFrameSize_;
    std::vector<Fraction> aspects_;
    Fraction defaultAspect_;
    std::vector<Fraction> frameRates_;
    Fraction defaultFrameRate_;
    std::vector<int32_t> bitRates_;
    int32_t defaultBitRate_ = 0;
    VideoAdjust adjust_ = VideoAdjust::None;
};

class AudioCodecEntry final : public CodecEntry {
public:
    explicit AudioCodecEntry(const AudioEntryRow& row);

    CodecKind Kind() const override { return CodecKind::Audio; }

    const std::vector<int32_t>& ChannelCounts() const { return channelCounts_; }
    int32_t DefaultChannels() const { return defaultChannels_; }
    const std::vector<int32_t>& SampleRates() const { return sampleRates_; }
    int32_t DefaultSampleRate() const { return defaultSampleRate_; }
    const std::vector<int32_t>& BitRates() const { return bitRates_; }
    int32_t DefaultBitRate() const { return defaultBitRate_; }

    int32_t ResolveChannels(int32_t requested, int32_t source) const;
    int32_t ResolveSampleRate(int32_t requested, int32_t source) const;
    int32_t ResolveBitRate(int32_t requested, int32_t source) const override;
    bool AdjustParams(tools::EncodeParams& params, const tools::MediaStream* source) override;

private:
    std::vector<int32_t> channelCounts_;
    int32_t defaultChannels_ = 0;
    std::vector<int32_t> sampleRates_;
    int32_t defaultSampleRate_ = 0;
    std::vector<int32_t> bitRates_;
    int32_t defaultBitRate_ = 0;
};

// A new entry with the initial values of `identifier`, or none for an unknown one.
std::unique_ptr<CodecEntry> MakeCodecEntry(std::string_view identifier);
std::unique_ptr<VideoCodecEntry> MakeVideoCodecEntry(std::string_view identifier);
std::unique_ptr<AudioCodecEntry> MakeAudioCodecEntry(std::string_view identifier);

// Every identifier of the tables, video entries first, in table order.
std::vector<std::string> CodecEntryIdentifiers();

}  // namespace catalog
