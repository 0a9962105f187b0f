#include "encoder_setup.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace tulmek {
namespace {

// "-sameq", and every run that names neither a bit rate nor a quality: a fixed
// high-quality quantiser or constant rate factor per encoder.
constexpr QualityRule kSameQuality[] = {
    {AV_CODEC_ID_MPEG4, QualityMode::Quantiser, 2},       // mpeg4 and libxvid
    {AV_CODEC_ID_MSMPEG4V2, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_MSMPEG4V3, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_MPEG1VIDEO, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_MPEG2VIDEO, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_H263, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_H263P, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_FLV1, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_WMV1, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_WMV2, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_MJPEG, QualityMode::Quantiser, 2},
    {AV_CODEC_ID_THEORA, QualityMode::Quantiser, 8},      // libtheora: 0-10
    {AV_CODEC_ID_H264, QualityMode::Crf, 18},             // libx264
    {AV_CODEC_ID_VP8, QualityMode::Crf, 10},              // libvpx, with a bit-rate ceiling
    {AV_CODEC_ID_HEVC, QualityMode::Crf, 22},             // libx265
    {AV_CODEC_ID_AV1, QualityMode::Crf, 30},              // libsvtav1, libaom-av1
    {AV_CODEC_ID_VP9, QualityMode::Crf, 31},              // libvpx-vp9
};

// Options that set the rate or the quality themselves.
constexpr std::string_view kRateKeys[] = {"b", "crf", "qp", "cqp", "global_quality", "qscale", "q"};

// MPEG audio layer 2 codes only these rates (kbit/s).
constexpr int kMp2Rates[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr int kMp2LowRates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};  // 16-24 kHz

bool HasKey(const OptionList& list, std::string_view key) {
    return std::any_of(list.begin(), list.end(), [key](const auto& kv) { return kv.first == key; });
}

// Containers of the QuickTime family: Apple's players take H.265 only tagged hvc1.
bool IsQuickTimeFamily(const AVOutputFormat* format) {
    for (std::string_view name : {"mp4", "mov", "ipod", "psp", "3gp", "3g2"})
        if (name == format->name)
            return true;
    return false;
}

// "-crf" and "-preset" name a constant quality and a speed whatever the encoder; here
// they become the options each encoder knows them by.
OptionList QualityOptions(const EncoderChoice& enc, const VideoOptions& v, Adjustments* notes) {
    OptionList options;
    const bool quality = HasKey(v.codecOptions, "crf");
    // Without a bit rate, constant quality; libavcodec's default rate would cap it.
    if (quality && v.bitRate <= 0)
        options.emplace_back("b", "0");
    for (const auto& [key, value] : v.codecOptions) {
        if (key != "preset")
            continue;
        if (enc.name == "libvpx-vp9") {
            options.emplace_back("cpu-used", value);
            options.emplace_back("deadline", "good");
        } else if (enc.name == "libaom-av1") {
            // Standing in for SVT-AV1: its presets 0-13 spread over libaom's 0-8.
            int svt = std::clamp(std::atoi(value.c_str()), 0, 13);
            int cpuUsed = (svt * 8 + 6) / 13;
            options.emplace_back("cpu-used", std::to_string(cpuUsed));
            notes->push_back("speed " + value + " is cpu-used " + std::to_string(cpuUsed) + " for libaom-av1");
        }
    }
    if (enc.name == "libvpx-vp9")
        options.emplace_back("row-mt", "1");  // uses every core at 720p and above
    // x265 and SVT-AV1 write their own banners to standard error; errors are enough.
    if (enc.name == "libx265")
        options.emplace_back("x265-params", "log-level=error");
    if (enc.name == "libsvtav1")
        setenv("SVT_LOG", "1", 0);
    return options;
}

// Encoders that take the speed by another name: the command line's "preset" is theirs.
bool SpeedIsTranslated(const EncoderChoice& enc) { return enc.name == "libvpx-vp9" || enc.name == "libaom-av1"; }

bool HasRateKey(const OptionList& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& kv) {
        return std::find(std::begin(kRateKeys), std::end(kRateKeys), kv.first) != std::end(kRateKeys);
    });
}

uint32_t ResolveCodecTag(const std::string& tag, const AVOutputFormat* format, AVCodecID id, Adjustments* notes) {
    if (tag.empty())
        return 0;
    std::string t = tag;
    t.resize(4, ' ');
    uint32_t value = MKTAG(t[0], t[1], t[2], t[3]);
    if (!format->codec_tag || av_codec_get_id(format->codec_tag, value) == id)
        return value;
    notes->push_back("codec tag " + tag + " does not fit " + avcodec_get_name(id) + " in the " + format->name +
                     " format; the format's own tag is used");
    return 0;
}

void AppendUsable(OptionList& target, const AVCodec* codec, const OptionList& options, const std::string& origin,
                  Adjustments* notes) {
    for (auto& kv : KeepUsableOptions(codec, options, origin, notes))
        target.push_back(std::move(kv));
}

}  // namespace

QualityRule SameQualityRule(AVCodecID id) {
    for (const QualityRule& rule : kSameQuality)
        if (rule.id == id)
            return rule;
    return {id, QualityMode::None, 0};  // lossless or fixed-rate: huffyuv, rawvideo, dvvideo, gif
}

OptionList KeepUsableOptions(const AVCodec* codec, const OptionList& options, const std::string& origin,
                             Adjustments* notes) {
    OptionList usable;
    if (options.empty())
        return usable;
    CodecContextPtr probe(avcodec_alloc_context3(codec));
    for (const auto& [key, value] : options) {
        if (probe && av_opt_set(probe.get(), key.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN) >= 0)
            usable.emplace_back(key, value);
        else
            notes->push_back(origin + ": option " + key + "=" + value + " is not usable with the " +
                             (codec ? codec->name : "chosen") + " encoder; ignored");
    }
    return usable;
}

EncoderSetup SetUpVideoEncoder(const Options& o, const EncoderChoice& enc, const AVOutputFormat* format,
                               const VideoPlan& plan, const PresetFile* preset, Adjustments* notes) {
    const VideoOptions& v = o.video;
    EncoderSetup s;
    s.threads = std::max(o.threads, 0);
    const DiscStandard* disc =
        (enc.id == AV_CODEC_ID_MPEG1VIDEO || enc.id == AV_CODEC_ID_MPEG2VIDEO) ? FindDiscStandard(format) : nullptr;
    const bool rateGiven = v.bitRate > 0 || v.quality >= 0 || HasRateKey(v.codecOptions) ||
                           (preset && HasRateKey(preset->options));
    if (disc) {
        // Disc players need the standard's rate control whatever quality was asked for.
        if (v.sameQuality)
            notes->push_back(std::string("same quality is not possible for ") + std::string(disc->label) +
                             "; its rate control is kept");
        s.bitRate = v.bitRate > 0 ? v.bitRate : disc->bitRate;
        if (disc->maxRate == 0)
            s.maxRate = s.minRate = s.bitRate;
        else
            s.maxRate = std::max(disc->maxRate, s.bitRate);
        s.bufferSize = o.bufferSizeBits > 0 ? o.bufferSizeBits : disc->bufferSize;
        bool pal = av_cmp_q(plan.frameRate, AVRational{25, 1}) == 0;
        s.options.emplace_back("g", std::to_string(pal ? disc->gopPal : disc->gopNtsc));
        if (disc->label == "SVCD")
            s.options.emplace_back("scan_offset", "1");
    } else if (v.quality >= 0) {
        s.quantiser = v.quality;
        s.bitRate = v.bitRate;
    } else if (v.sameQuality || !rateGiven) {
        QualityRule rule = SameQualityRule(enc.id);
        switch (rule.mode) {
        case QualityMode::Quantiser:
            s.quantiser = rule.value;
            break;
        case QualityMode::Crf:
            s.options.emplace_back("crf", std::to_string(static_cast<int>(rule.value)));
            if (enc.id == AV_CODEC_ID_VP8) {
                // VP8's constrained quality needs a ceiling: the given rate, or a generous one.
                double generous = 0.3 * plan.width * plan.height * av_q2d(plan.frameRate);
                s.bitRate = v.bitRate > 0 ? v.bitRate : std::max<int64_t>(1000000, std::llround(generous));
            } else if (v.bitRate <= 0) {
                s.options.emplace_back("b", "0");  // else libavcodec's default rate caps the quality
            }
            break;
        case QualityMode::None:
            s.bitRate = v.bitRate;
            break;
        }
    } else {
        s.bitRate = v.bitRate;
    }
    if (!disc && o.bufferSizeBits > 0) {
        s.bufferSize = o.bufferSizeBits;
        if (s.bitRate > 0)
            s.maxRate = s.bitRate;  // a buffer means nothing to libx264 without a maximum rate
    }
    std::string tag = v.tag;
    if (tag.empty() && enc.id == AV_CODEC_ID_HEVC && IsQuickTimeFamily(format))
        tag = "hvc1";
    s.codecTag = ResolveCodecTag(tag, format, enc.id, notes);
    if (enc.codec) {
        if (preset)
            AppendUsable(s.options, enc.codec, preset->options, "preset file", notes);
        OptionList commandLine = v.codecOptions;
        if (SpeedIsTranslated(enc))
            std::erase_if(commandLine, [](const auto& kv) { return kv.first == "preset"; });
        AppendUsable(s.options, enc.codec, QualityOptions(enc, v, notes), "quality", notes);
        AppendUsable(s.options, enc.codec, commandLine, "command line", notes);
    }
    return s;
}

EncoderSetup SetUpAudioEncoder(const Options& o, const EncoderChoice& enc, const AudioPlan& plan,
                               const PresetFile* preset, Adjustments* notes) {
    const AudioOptions& a = o.audio;
    EncoderSetup s;
    s.threads = std::max(o.threads, 0);
    s.bitRate = a.bitRate;
    if (a.quality >= 0)
        s.quantiser = a.quality;
    if (enc.id == AV_CODEC_ID_MP2 && s.bitRate > 0) {
        std::vector<int> allowed;
        if (plan.sampleRate >= 32000)
            allowed.assign(std::begin(kMp2Rates), std::end(kMp2Rates));
        else
            allowed.assign(std::begin(kMp2LowRates), std::end(kMp2LowRates));
        int kbps = static_cast<int>(s.bitRate / 1000);
        int best = *std::min_element(allowed.begin(), allowed.end(),
                                     [kbps](int x, int y) { return std::abs(x - kbps) < std::abs(y - kbps); });
        if (best * 1000 != s.bitRate) {
            notes->push_back("audio bit rate " + std::to_string(s.bitRate) + " changed to " + std::to_string(best * 1000) +
                             ": MPEG audio layer 2 codes only standard rates");
            s.bitRate = best * 1000;
        }
    }
    if (enc.codec) {
        if (preset)
            AppendUsable(s.options, enc.codec, preset->options, "preset file", notes);
        AppendUsable(s.options, enc.codec, a.codecOptions, "command line", notes);
    }
    return s;
}

}  // namespace tulmek
