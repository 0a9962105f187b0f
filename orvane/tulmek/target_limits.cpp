/*
 * Turns the user's options and the source's properties into a video or audio plan that the chosen
 * encoder and container accept, appending one readable note to the adjustment list for each value
 * it moves. PlanVideo works in a fixed order: crop check, frame rate, frame size, encoder size and
 * pixel-format rules, chroma alignment, then display aspect, so each later step sees the values
 * the earlier ones settled. PlanAudio settles the channel count, then the sample rate through a
 * chain of restrictions in which a later rule may override an earlier one, then the sample format.
 * The constant tables at the top hold the disc standards, DV layouts and per-codec or
 * per-container limits these rules read.
 */
#include "target_limits.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace tulmek {
namespace {

// ---------------------------------------------------------------- tables

constexpr DiscStandard kVcd{"VCD", 352, 288, 352, 240, 1150000, 0, 327680, 15, 18, 44100, false};
// Only SVCD and DVD set wideAllowed, so a VCD target always gets 4:3, and VCD's zero max rate
// means constant rate at its bit rate.
constexpr DiscStandard kSvcd{"SVCD", 480, 576, 480, 480, 2040000, 2516000, 1835008, 15, 18, 44100, true};
constexpr DiscStandard kDvd{"DVD", 720, 576, 720, 480, 6000000, 9000000, 1835008, 15, 18, 48000, true};

// PAL and NTSC rates: disc targets snap to one of these two, and DV profiles pair them with their
// frame sizes.
constexpr AVRational kPalRate{25, 1};
constexpr AVRational kNtscRate{30000, 1001};

// The frame layouts a DV encoder accepts: size, rate and pixel formats.
struct DvProfile {
    int width, height;
    AVRational rate;
    std::vector<AVPixelFormat> pixelFormats;  // the first is the default
};
// Order matters: ApplyDvProfile falls back to index 0 as the NTSC standard-definition layout and
// index 1 as the PAL one.
const std::vector<DvProfile> kDvProfiles = {
    {720, 480, kNtscRate, {AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV422P}},
    {720, 576, kPalRate, {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV422P}},
    {960, 720, {60000, 1001}, {AV_PIX_FMT_YUV422P}},
    {960, 720, {50, 1}, {AV_PIX_FMT_YUV422P}},
    {1280, 1080, kNtscRate, {AV_PIX_FMT_YUV422P}},
    {1440, 1080, kPalRate, {AV_PIX_FMT_YUV422P}},
};

// H.263 (not H.263+) codes only these picture sizes.
constexpr int kH263Sizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};

// Encoders that do not list their channel limits themselves.
struct ChannelLimit {
    AVCodecID id;
    int maxChannels;
};
// PlanAudio starts from 64 channels and lowers the cap to the listed value when the encoder's id
// appears here.
constexpr ChannelLimit kChannelLimits[] = {
    {AV_CODEC_ID_WMAV1, 2}, {AV_CODEC_ID_WMAV2, 2},      {AV_CODEC_ID_ADPCM_MS, 2},
    {AV_CODEC_ID_ADPCM_YAMAHA, 2}, {AV_CODEC_ID_ADPCM_IMA_WAV, 2}, {AV_CODEC_ID_GSM_MS, 1},
    {AV_CODEC_ID_GSM, 1},   {AV_CODEC_ID_AMR_NB, 1},     {AV_CODEC_ID_AMR_WB, 1},
};

// Sample rates fixed by a container, for all codecs but the ones excepted.
struct ContainerRates {
    std::string_view muxer;
    std::vector<int> rates;
    AVCodecID except;
};
// An except of AV_CODEC_ID_NONE excepts no codec; "flv" leaves AAC free of the fixed rates.
const std::vector<ContainerRates> kContainerRates = {
    {"flv", {44100, 22050, 11025}, AV_CODEC_ID_AAC},
    {"swf", {44100, 22050, 11025}, AV_CODEC_ID_NONE},
    {"mmf", {4000, 8000, 11025, 22050, 44100}, AV_CODEC_ID_NONE},
    {"dv", {48000, 44100, 32000}, AV_CODEC_ID_NONE},
};

// The MP4 family refuses MP3 below 16 kHz (MPEG-2.5).
constexpr std::string_view kMp4Family[] = {"mp4", "psp", "ipod", "3gp", "3g2"};

// Encoders that keep every detail of the picture: the source's pixel format suits them best.
constexpr AVCodecID kLosslessVideo[] = {AV_CODEC_ID_HUFFYUV, AV_CODEC_ID_FFVHUFF, AV_CODEC_ID_PNG,
                                        AV_CODEC_ID_BMP,     AV_CODEC_ID_FFV1,    AV_CODEC_ID_RAWVIDEO};

// Raw pictures that AVI players read back.
constexpr AVPixelFormat kAviRawFormats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUYV422, AV_PIX_FMT_UYVY422};

// ---------------------------------------------------------------- helpers

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Whole-number rates print bare, so 25/1 gives "25", while 30000/1001 goes through RationalText.
std::string RateText(AVRational q) {
    return q.den == 1 ? std::to_string(q.num) : RationalText(q);
}

// A null format never matches, so every container rule is skipped when no muxer is known.
bool MuxerIs(const AVOutputFormat* format, std::string_view name) { return format && name == format->name; }

bool SameRate(AVRational a, AVRational b) { return av_cmp_q(a, b) == 0; }

// The allowed value closest on a logarithmic scale; ties go to the higher one.
int NearestOf(int value, const std::vector<int>& allowed) {
    // With allowed {44100, 22050, 11025} and 32000, |ln(44100/32000)| is 0.32 against 0.37 for
    // 22050, so 44100 wins; for {8000, 32000} and 16000 both distances are ln 2 and the tie goes
    // to 32000. A value of zero or less is measured as 1.
    int best = allowed.front();
    double bestDist = 1e300;
    for (int candidate : allowed) {
        double dist = std::fabs(std::log(static_cast<double>(candidate) / std::max(value, 1)));
        if (dist < bestDist - 1e-12 || (std::fabs(dist - bestDist) <= 1e-12 && candidate > best)) {
            best = candidate;
            bestDist = dist;
        }
    }
    return best;
}

// av_find_nearest_q_idx needs a list ending in {0, 0}, so the terminator is added to a copy and
// the caller's vector stays as it was.
AVRational NearestRate(AVRational rate, const std::vector<AVRational>& allowed) {
    std::vector<AVRational> list(allowed);
    list.push_back({0, 0});
    return list[av_find_nearest_q_idx(rate, list.data())];
}

// Walks a list ended by AV_PIX_FMT_NONE; a null list holds nothing.
bool ListHasPixelFormat(const AVPixelFormat* list, AVPixelFormat fmt) {
    for (; list && *list != AV_PIX_FMT_NONE; ++list)
        if (*list == fmt)
            return true;
    return false;
}

// Gives message text even for a format with no name.
const char* PixelFormatName(AVPixelFormat fmt) {
    const char* name = av_get_pix_fmt_name(fmt);
    return name ? name : "unknown";
}

// Joins with commas for notes, so {48000, 44100, 32000} reads "48000, 44100, 32000".
std::string JoinRates(const std::vector<int>& rates) {
    std::string text;
    for (int r : rates)
        text += (text.empty() ? "" : ", ") + std::to_string(r);
    return text;
}

// Each note reads like "frame rate 24 changed to 25: DV at 720x576 has a fixed rate".
void Note(Adjustments* adjustments, const std::string& what, const std::string& from, const std::string& to,
          const std::string& why) {
    adjustments->push_back(what + " " + from + " changed to " + to + ": " + why);
}

// ---------------------------------------------------------------- video rules

bool IsMpegVideo(AVCodecID id) { return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO; }

// Among profiles of the exact size, the one with the nearest rate wins; only a strictly nearer
// rate replaces a match, so on a tie the earlier table row stays. A size with no profile moves to
// the SD layout of the nearer of 25 and 29.97.
void ApplyDvProfile(const std::string& requestedFormat, VideoPlan& p, Adjustments* adj) {
    const DvProfile* match = nullptr;
    for (const DvProfile& prof : kDvProfiles) {
        if (prof.width != p.width || prof.height != p.height)
            continue;
        if (!match || std::fabs(av_q2d(prof.rate) - av_q2d(p.frameRate)) <
                          std::fabs(av_q2d(match->rate) - av_q2d(p.frameRate)))
            match = &prof;
    }
    if (!match) {
        // Not a DV size: the standard-definition layout of the nearer rate.
        bool pal = std::fabs(av_q2d(p.frameRate) - 25.0) < std::fabs(av_q2d(p.frameRate) - 29.97);
        match = pal ? &kDvProfiles[1] : &kDvProfiles[0];
        Note(adj, "frame size", SizeText(p.width, p.height), SizeText(match->width, match->height),
             "DV has fixed frame sizes");
        p.width = match->width;
        p.height = match->height;
    }
    if (!SameRate(p.frameRate, match->rate)) {
        Note(adj, "frame rate", RateText(p.frameRate), RateText(match->rate),
             "DV at " + SizeText(match->width, match->height) + " has a fixed rate");
        p.frameRate = match->rate;
    }
    // An empty request, or a name av_get_pix_fmt does not know, becomes AV_PIX_FMT_NONE, which no
    // profile lists, so the profile's default is taken without a note.
    AVPixelFormat wanted = requestedFormat.empty() ? AV_PIX_FMT_NONE : av_get_pix_fmt(requestedFormat.c_str());
    bool allowed = std::find(match->pixelFormats.begin(), match->pixelFormats.end(), wanted) !=
                   match->pixelFormats.end();
    AVPixelFormat chosen = allowed ? wanted : *match->pixelFormats.begin();
    if (wanted != AV_PIX_FMT_NONE && !allowed)
        Note(adj, "pixel format", PixelFormatName(wanted), PixelFormatName(chosen),
             "not possible for DV at " + SizeText(match->width, match->height));
    p.pixelFormat = chosen;
}

// An exact match leaves the size alone; otherwise the nearest picture area on a log scale wins,
// regardless of shape. 640x480 (307200) lies 0.28 from 704x576 and 1.11 from 352x288, so it
// becomes 704x576; ties keep the earlier, smaller size.
void ApplyH263Sizes(VideoPlan& p, Adjustments* adj) {
    for (const auto& s : kH263Sizes)
        if (s[0] == p.width && s[1] == p.height)
            return;
    const int* best = kH263Sizes[0];
    double bestDist = 1e300;
    for (const auto& s : kH263Sizes) {
        double dist = std::fabs(std::log(static_cast<double>(s[0]) * s[1] / (static_cast<double>(p.width) * p.height)));
        if (dist < bestDist) {
            bestDist = dist;
            best = s;
        }
    }
    Note(adj, "frame size", SizeText(p.width, p.height), SizeText(best[0], best[1]),
         "H.263 allows only 128x96, 176x144, 352x288, 704x576 and 1408x1152");
    p.width = best[0];
    p.height = best[1];
}

// Largest size within the limits, keeping the shape.
void FitWithin(VideoPlan& p, int maxWidth, int maxHeight, const std::string& why, Adjustments* adj) {
    // 4000x2000 within 2048x1152 scales by min(0.512, 0.576), giving 2048x1024; sizes are
    // truncated and never fall below 2.
    if (p.width <= maxWidth && p.height <= maxHeight)
        return;
    double scale = std::min(static_cast<double>(maxWidth) / p.width, static_cast<double>(maxHeight) / p.height);
    int w = std::max(2, static_cast<int>(p.width * scale));
    int h = std::max(2, static_cast<int>(p.height * scale));
    Note(adj, "frame size", SizeText(p.width, p.height), SizeText(w, h), why);
    p.width = w;
    p.height = h;
}

// With 4x4 alignment, 1922x1081 becomes 1920x1080; a side never drops below one alignment unit,
// and an already aligned size leaves no note.
void RoundDownTo(VideoPlan& p, int alignW, int alignH, const std::string& why, Adjustments* adj) {
    int w = std::max(alignW, p.width / alignW * alignW);
    int h = std::max(alignH, p.height / alignH * alignH);
    if (w == p.width && h == p.height)
        return;
    Note(adj, "frame size", SizeText(p.width, p.height), SizeText(w, h), why);
    p.width = w;
    p.height = h;
}

// Tried in order: MJPEG, raw video, an encoder with no list, then lossless encoders, which get the
// listed format losing least against the source.
AVPixelFormat DefaultPixelFormat(const EncoderChoice& enc, AVPixelFormat source, const AVOutputFormat* format) {
    const AVPixelFormat* list = enc.codec ? enc.codec->pix_fmts : nullptr;
    if (enc.id == AV_CODEC_ID_MJPEG)
        return AV_PIX_FMT_YUVJ420P;  // full-range: the only standard JPEG form
    if (enc.id == AV_CODEC_ID_RAWVIDEO) {
        if (source == AV_PIX_FMT_NONE)
            return AV_PIX_FMT_YUV420P;
        // AVI keeps raw video only in the few layouts its players read; any other source format
        // falls back to yuv420p.
        if (MuxerIs(format, "avi") && std::find(std::begin(kAviRawFormats), std::end(kAviRawFormats), source) ==
                                          std::end(kAviRawFormats))
            return AV_PIX_FMT_YUV420P;
        return source;
    }
    if (!list)
        return source != AV_PIX_FMT_NONE ? source : AV_PIX_FMT_YUV420P;
    bool lossless = std::find(std::begin(kLosslessVideo), std::end(kLosslessVideo), enc.id) != std::end(kLosslessVideo);
    // 4:2:0 plays everywhere; devices refuse the richer profiles.
    if (!lossless && ListHasPixelFormat(list, AV_PIX_FMT_YUV420P))
        return AV_PIX_FMT_YUV420P;
    // With no source format the list's first entry is the reference, so the search settles on it.
    return avcodec_find_best_pix_fmt_of_list(list, source == AV_PIX_FMT_NONE ? list[0] : source, 0, nullptr);
}

// GIF always ends in PAL8 with a per-frame palette unless a different format that the encoder
// lists was asked for; for other encoders a requested format is kept when the encoder lists it or
// lists nothing.
void ChoosePixelFormat(const Options& o, const VideoSource& src, const EncoderChoice& enc,
                       const AVOutputFormat* format, VideoPlan& p, Adjustments* adj) {
    const AVPixelFormat* list = enc.codec ? enc.codec->pix_fmts : nullptr;
    AVPixelFormat wanted = o.video.pixelFormat.empty() ? AV_PIX_FMT_NONE : av_get_pix_fmt(o.video.pixelFormat.c_str());
    if (enc.id == AV_CODEC_ID_GIF) {
        if (wanted != AV_PIX_FMT_NONE && wanted != AV_PIX_FMT_PAL8 && ListHasPixelFormat(list, wanted)) {
            p.pixelFormat = wanted;  // a fixed palette was asked for
            return;
        }
        if (wanted != AV_PIX_FMT_NONE && wanted != AV_PIX_FMT_PAL8)
            Note(adj, "pixel format", PixelFormatName(wanted), "pal8",
                 "GIF holds at most 256 colours; an optimised palette is made for each frame");
        p.pixelFormat = AV_PIX_FMT_PAL8;
        p.palette = true;
        return;
    }
    if (wanted != AV_PIX_FMT_NONE) {
        if (!list || ListHasPixelFormat(list, wanted)) {
            p.pixelFormat = wanted;
            return;
        }
        AVPixelFormat chosen = DefaultPixelFormat(enc, src.pixelFormat, format);
        Note(adj, "pixel format", PixelFormatName(wanted), PixelFormatName(chosen),
             "not supported by the " + enc.name + " encoder");
        p.pixelFormat = chosen;
        return;
    }
    p.pixelFormat = DefaultPixelFormat(enc, src.pixelFormat, format);
}

}  // namespace

// ---------------------------------------------------------------- public

const DiscStandard* FindDiscStandard(const AVOutputFormat* format) {
    // "vob" shares the DVD limits; a null format matches no disc.
    if (MuxerIs(format, "vcd"))
        return &kVcd;
    if (MuxerIs(format, "svcd"))
        return &kSvcd;
    if (MuxerIs(format, "dvd") || MuxerIs(format, "vob"))
        return &kDvd;
    return nullptr;
}

AVRational SaneFrameRate(AVRational guessed, AVRational average) {
    // A rate outside 0.5 to 120 frames per second is not trusted, so a guessed 1000/1 gives way to
    // the average rate, and 25 is the last resort.
    auto sane = [](AVRational q) { return IsValidRational(q) && av_q2d(q) <= 120.0 && av_q2d(q) >= 0.5; };
    if (sane(guessed))
        return guessed;
    if (sane(average))
        return average;
    return {25, 1};
}

bool PlanVideo(const Options& o, const VideoSource& src, const EncoderChoice& enc, const AVOutputFormat* format,
               VideoPlan* plan, Adjustments* adj, std::string* error) {
    const VideoOptions& v = o.video;
    VideoPlan p;
    p.crop = o.crop;
    int croppedW = src.width - o.crop.left - o.crop.right;
    int croppedH = src.height - o.crop.top - o.crop.bottom;
    // Checked before anything else: cropping 960 and 959 off a 1920-wide source leaves 1 column
    // and fails, and *plan is left untouched on any failure.
    if (croppedW < 2 || croppedH < 2) {
        *error = "cropping " + std::to_string(o.crop.left) + "/" + std::to_string(o.crop.top) + "/" +
                 std::to_string(o.crop.right) + "/" + std::to_string(o.crop.bottom) + " leaves nothing of a " +
                 SizeText(src.width, src.height) + " picture";
        return false;
    }
    // Disc limits apply only to MPEG-1 and MPEG-2 video; other encoders in a disc container are
    // planned without them.
    const DiscStandard* disc = IsMpegVideo(enc.id) ? FindDiscStandard(format) : nullptr;

    // Frame rate.
    p.frameRate = IsValidRational(v.rate) ? v.rate : src.frameRate;
    if (disc) {
        // A requested 24 is 1 from 25 and 5.97 from 29.97, so it becomes 25; the rate is
        // reassigned even when equal so it takes the table's exact form.
        AVRational r = NearestRate(p.frameRate, {kPalRate, kNtscRate});
        if (!SameRate(r, p.frameRate))
            Note(adj, "frame rate", RateText(p.frameRate), RateText(r), std::string(disc->label) + " allows 25 or 29.97 only");
        p.frameRate = r;
    } else if (enc.codec && enc.codec->supported_framerates) {
        std::vector<AVRational> allowed;
        // The encoder's list ends at an entry with a zero numerator.
        for (const AVRational* r = enc.codec->supported_framerates; r->num; ++r)
            allowed.push_back(*r);
        AVRational r = NearestRate(p.frameRate, allowed);
        if (!SameRate(r, p.frameRate))
            Note(adj, "frame rate", RateText(p.frameRate), RateText(r), "not a rate the " + enc.name + " encoder supports");
        p.frameRate = r;
    }
    // Time bases above 16 bits are refused by the MPEG-4 family; no real rate needs them.
    av_reduce(&p.frameRate.num, &p.frameRate.den, p.frameRate.num, p.frameRate.den, 65535);

    // Frame size.
    if (v.width > 0 && v.height > 0) {
        // Both sides must be given; a width alone is ignored and the size comes from the disc or
        // the crop.
        p.width = v.width;
        p.height = v.height;
    } else if (disc) {
        // Disc rates are already 25 or 29.97 here, so anything not exactly 25 takes the NTSC size.
        bool pal = SameRate(p.frameRate, kPalRate);
        p.width = pal ? disc->palWidth : disc->ntscWidth;
        p.height = pal ? disc->palHeight : disc->ntscHeight;
    } else {
        p.width = croppedW;
        p.height = croppedH;
    }

    // Encoder rules for sizes and pixel formats.
    if (enc.id == AV_CODEC_ID_DVVIDEO) {
        // The DV profile sets the pixel format too, so ChoosePixelFormat is not run for DV.
        ApplyDvProfile(v.pixelFormat, p, adj);
    } else {
        if (enc.id == AV_CODEC_ID_H263)
            ApplyH263Sizes(p, adj);
        else if (enc.id == AV_CODEC_ID_H263P) {
            FitWithin(p, 2048, 1152, "H.263+ frames are at most 2048x1152", adj);
            RoundDownTo(p, 4, 4, "H.263+ needs sizes in multiples of 4", adj);
        } else if (enc.id == AV_CODEC_ID_MPEG1VIDEO)
            FitWithin(p, 4095, 4095, "MPEG-1 frames are at most 4095x4095", adj);
        // Runs after the size rules so a fallback format does not depend on them.
        ChoosePixelFormat(o, src, enc, format, p, adj);
    }

    // Subsampled chroma needs whole chroma samples.
    if (const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(p.pixelFormat))
        RoundDownTo(p, 1 << desc->log2_chroma_w, 1 << desc->log2_chroma_h,
                    std::string(PixelFormatName(p.pixelFormat)) + " needs even sizes", adj);

    // Display aspect.
    if (IsValidRational(v.aspect)) {
        p.displayAspect = v.aspect;
    } else if (disc) {
        // The disc aspect comes from the cropped source, not the output size: 1920x1080 with
        // square pixels gives 1.78, so 16:9 on DVD or SVCD and 4:3 on VCD.
        AVRational sar = IsValidRational(src.sampleAspect) ? src.sampleAspect : AVRational{1, 1};
        double dar = av_q2d(sar) * croppedW / croppedH;
        p.displayAspect = disc->wideAllowed && dar >= 1.55 ? AVRational{16, 9} : AVRational{4, 3};
    }
    *plan = p;
    return true;
}

void PlanAudio(const AudioOptions& a, const AudioSource& src, const EncoderChoice& enc, const AVOutputFormat* format,
               AudioPlan* plan, Adjustments* adj) {
    AudioPlan p;
    // A source reporting no channels counts as mono, and an unknown sample rate becomes 44100.
    p.channels = a.channels > 0 ? a.channels : std::max(src.channels, 1);
    p.sampleRate = a.sampleRate > 0 ? a.sampleRate : (src.sampleRate > 0 ? src.sampleRate : 44100);

    // Channels.
    int maxChannels = 64;
    for (const ChannelLimit& limit : kChannelLimits)
        if (limit.id == enc.id)
            maxChannels = limit.maxChannels;
    // DV is forced to stereo before the encoder caps, so a lower encoder limit still wins
    // afterwards.
    if (MuxerIs(format, "dv") && p.channels != 2) {
        Note(adj, "channel count", std::to_string(p.channels), "2", "DV audio is stereo");
        p.channels = 2;
    }
    // When the exact count is not among the encoder's layouts, the cap becomes the largest listed
    // count below it, else the smallest listed; with layouts {1, 2, 6}, 4 channels become 2.
    if (enc.codec && enc.codec->ch_layouts) {
        bool found = false;
        int bestBelow = 0, smallest = 64;
        for (const AVChannelLayout* l = enc.codec->ch_layouts; l->nb_channels; ++l) {
            found = found || l->nb_channels == p.channels;
            if (l->nb_channels < p.channels)
                bestBelow = std::max(bestBelow, l->nb_channels);
            smallest = std::min(smallest, l->nb_channels);
        }
        if (!found)
            maxChannels = std::min(maxChannels, bestBelow > 0 ? bestBelow : smallest);
    }
    if (p.channels > maxChannels) {
        Note(adj, "channel count", std::to_string(p.channels), std::to_string(maxChannels),
             "the " + enc.name + " encoder takes at most " + std::to_string(maxChannels));
        p.channels = maxChannels;
    }

    // Sample rate: the encoder's list, then fixed rates of codecs and containers.
    auto restrict = [&](const std::vector<int>& allowed, const std::string& why) {
        if (allowed.empty() || std::find(allowed.begin(), allowed.end(), p.sampleRate) != allowed.end())
            return;
        int r = NearestOf(p.sampleRate, allowed);
        Note(adj, "sample rate", std::to_string(p.sampleRate), std::to_string(r), why);
        p.sampleRate = r;
    };
    if (enc.id == AV_CODEC_ID_AMR_NB)
        restrict({8000}, "AMR narrow-band is 8000 Hz");
    else if (enc.id == AV_CODEC_ID_AMR_WB)
        restrict({16000}, "AMR wide-band is 16000 Hz");
    else if (enc.id == AV_CODEC_ID_GSM_MS || enc.id == AV_CODEC_ID_GSM)
        restrict({8000}, "GSM is 8000 Hz");
    else if ((enc.id == AV_CODEC_ID_WMAV1 || enc.id == AV_CODEC_ID_WMAV2) && p.sampleRate > 48000)
        restrict({48000}, "WMA takes at most 48000 Hz");
    if (enc.codec && enc.codec->supported_samplerates) {
        std::vector<int> allowed;
        for (const int* r = enc.codec->supported_samplerates; *r; ++r)
            allowed.push_back(*r);
        restrict(allowed, "not a rate the " + enc.name + " encoder supports");
    }
    for (const ContainerRates& row : kContainerRates)
        if (MuxerIs(format, row.muxer) && enc.id != row.except)
            restrict(row.rates,
                     std::string("the ") + format->name + " format allows " + JoinRates(row.rates) + " Hz only");
    // 11025 for MP3 in MP4 is 0.37 from 16000 and 0.69 from 22050, so it becomes 16000.
    if (enc.id == AV_CODEC_ID_MP3 && p.sampleRate < 16000 &&
        std::any_of(std::begin(kMp4Family), std::end(kMp4Family), [&](std::string_view m) { return MuxerIs(format, m); }))
        restrict({16000, 22050, 24000, 32000, 44100, 48000}, "MP4 files take MP3 at 16000 Hz or more");
    // Applies for any audio codec once the container is a disc muxer.
    if (const DiscStandard* disc = FindDiscStandard(format))
        restrict({disc->audioRate}, std::string(disc->label) + " audio is " + std::to_string(disc->audioRate) + " Hz");

    // Sample format: the source's when the encoder takes it, else the encoder's first.
    if (enc.kind != EncoderKind::Libav) {
        p.sampleFormat = AV_SAMPLE_FMT_S16;
    } else {
        const AVSampleFormat* list = enc.codec->sample_fmts;
        p.sampleFormat = list ? list[0] : AV_SAMPLE_FMT_S16;
        for (; list && *list != AV_SAMPLE_FMT_NONE; ++list)
            if (*list == src.sampleFormat)
                p.sampleFormat = *list;
    }
    *plan = p;
}

}  // namespace tulmek
