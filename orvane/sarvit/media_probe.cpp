/*
 * Describes one regular media file for the MediaInfos document. DescribeMediaFile opens it with
 * libavformat under a deadline, reads what the container and each stream state, and fills
 * tools::MediaInfo; FormatMediaInfos then prints that structure as XML. Values the file does not
 * state are kept as kUnknown in per-stream vectors and are filled, in order, from a packet scan
 * (ScanPackets), the file's overall duration and size, and frame or sample rates; anything still
 * unknown is stored as 0. One Interrupt object is shared with libavformat through the interrupt
 * callback: its deadline first covers opening and stream discovery, and ScanPackets then moves it
 * to the end of the scan. Codec numbers, tags and chapters come last, and only a file with a
 * usable audio or video stream succeeds.
 */
#include "media_probe.h"

#include "common/tools/utf8.h"

#include <sys/stat.h>

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "codec_numbers.h"
#include "common/tools/display_orientation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/rational.h>
}

namespace sarvit {
namespace {

using Clock = std::chrono::steady_clock;
// Marks a value the file did not state. It is used for timestamps and also for the durations,
// frame counts and bit rates in DescribeMediaFile's per-stream vectors.
constexpr int64_t kUnknown = AV_NOPTS_VALUE;

// Lets libavformat give up when a phase runs past its deadline.
struct Interrupt {
    // Checked by OnInterrupt each time libavformat polls the callback; ScanPackets moves it
    // forward for its own phase.
    Clock::time_point deadline;
    // Set when the callback asked libavformat to stop, so callers can tell a timeout from a format
    // error. ScanPackets clears it, because a scan that runs out of time is a normal end.
    bool fired = false;
};

// A nonzero return makes libavformat abort the blocking operation in progress; before the deadline
// the operation goes on.
int OnInterrupt(void* opaque) {
    auto* interrupt = static_cast<Interrupt*>(opaque);
    if (Clock::now() < interrupt->deadline)
        return 0;
    interrupt->fired = true;
    return 1;
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Saturates instead of wrapping: a computed rate of 5e9 bits per second becomes INT32_MAX,
// 2147483647.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A computed value as a 64-bit integer, held within range (corrupt files state
// absurd times and sizes).
int64_t ToInt64(double value) {
    // NaN, for example from 0/0, gives 0. The bounds sit just inside the int64 range so llround
    // never overflows. The low end returns INT64_MIN + 1 rather than INT64_MIN, the value of
    // AV_NOPTS_VALUE, so a result is never mistaken for kUnknown.
    if (std::isnan(value))
        return 0;
    if (value <= -9.2e18)
        return INT64_MIN + 1;
    if (value >= 9.2e18)
        return INT64_MAX;
    return static_cast<int64_t>(std::llround(value));
}

// Converts to AV_TIME_BASE units (microseconds): 900000 in a 1/90000 time base gives 10000000. An
// unknown timestamp, or a time base with a zero or negative part, gives kUnknown.
int64_t Microseconds(int64_t timestamp, AVRational timeBase) {
    if (timestamp == kUnknown || timeBase.num <= 0 || timeBase.den <= 0)
        return kUnknown;
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q);
}

// Text for the document: UTF-8 (tags in other encodings are read as Latin-1), no
// control characters; inside attributes line breaks and tabs become blanks.
std::string CleanText(const char* raw, bool attribute) {
    // A null pointer gives an empty string, so absent tags come out empty.
    std::string text = raw ? raw : "";
    // Invalid UTF-8 is re-encoded byte by byte as Latin-1. ASCII stays, and 0xE9 becomes 0xC3
    // (0xC0 | 0xE9 >> 6) followed by 0xA9 (0x80 | 0xE9 & 0x3F). Every byte maps to a character, so
    // the result is valid UTF-8.
    if (!tools::IsValidUtf8(text)) {
        std::string latin;
        for (unsigned char c : text) {
            if (c < 0x80) {
                latin += static_cast<char>(c);
            } else {
                latin += static_cast<char>(0xC0 | (c >> 6));
                latin += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        text = std::move(latin);
    }
    std::string clean;
    // Drops the other control characters below 0x20 and DEL. Bytes of 0x80 and above pass, which
    // keeps multi-byte UTF-8 sequences whole. Tab, CR and LF stay in element text but become
    // spaces in attributes.
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t' || c == '\n' || c == '\r')
            clean += attribute ? ' ' : ch;
        else if (c >= 0x20 && c != 0x7F)
            clean += ch;
    }
    return clean;
}

// A readable name for the container. The QuickTime reader handles MP4 and 3GPP too;
// the file's brand tells which it is.
std::string ContainerDescription(const AVFormatContext* context) {
    const AVInputFormat* format = context->iformat;
    // libavformat's QuickTime reader is the one whose name list begins "mov,". Without a
    // major_brand tag it gets its long name like any other reader.
    if (std::strncmp(format->name, "mov,", 4) == 0) {
        const AVDictionaryEntry* brand = av_dict_get(context->metadata, "major_brand", nullptr, 0);
        if (brand && brand->value) {
            const std::string b = brand->value;
            // Brands are compared by prefix, and "3g2" must be tried before "3g", which also
            // matches it. Any other brand, such as "isom", is reported as MPEG-4.
            if (b.rfind("qt", 0) == 0)
                return "QuickTime";
            if (b.rfind("M4A", 0) == 0 || b.rfind("M4B", 0) == 0)
                return "MPEG-4 Audio";
            if (b.rfind("3g2", 0) == 0)
                return "3GPP2";
            if (b.rfind("3g", 0) == 0)
                return "3GPP";
            if (b.rfind("mj2", 0) == 0)
                return "Motion JPEG 2000";
            return "MPEG-4";
        }
    }
    // Readers without a long name fall back to their short name.
    return CleanText(format->long_name ? format->long_name : format->name, true);
}

std::string CodecDescription(AVCodecID id) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    // Ids libavcodec has no descriptor for give "Unknown".
    if (!descriptor)
        return "Unknown";
    return CleanText(descriptor->long_name ? descriptor->long_name : descriptor->name, true);
}

// Readers of single pictures present a file as a "sequence"; name the picture instead.
bool IsPictureReader(const AVInputFormat* format) {
    // Matches the image2 reader and any reader whose name ends in "_pipe", such as "png_pipe". The
    // length check keeps the bare name "_pipe" from matching.
    const std::string name = format->name;
    return name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
}

std::string PictureDescription(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_MJPEG: return "JPEG image";
    case AV_CODEC_ID_PNG: return "PNG image";
    case AV_CODEC_ID_BMP: return "BMP image";
    case AV_CODEC_ID_GIF: return "GIF image";
    case AV_CODEC_ID_TIFF: return "TIFF image";
    case AV_CODEC_ID_WEBP: return "WebP image";
    // Other codecs upper-case their short name: a codec named "abc" becomes "ABC image", and an id
    // without a descriptor becomes "UNKNOWN image".
    default: {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
        std::string name = descriptor ? descriptor->name : "unknown";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        return CleanText(name.c_str(), true) + " image";
    }
    }
}

int32_t StreamType(const AVStream* stream) {
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // Video streams flagged as an attached picture or as timed thumbnails are cover pictures.
        // They are later left out of duration, frame and bit-rate work, which counts only video
        // and audio.
        if (stream->disposition & (AV_DISPOSITION_ATTACHED_PIC | AV_DISPOSITION_TIMED_THUMBNAILS))
            return kTypeCoverPicture;
        return tools::kStreamTypeVideo;
    case AVMEDIA_TYPE_AUDIO: return tools::kStreamTypeAudio;
    case AVMEDIA_TYPE_SUBTITLE: return kTypeSubtitle;
    case AVMEDIA_TYPE_ATTACHMENT: return kTypeAttachment;
    // Data and every other media type, unknown included, map to kTypeData.
    default: return kTypeData;
    }
}

// Gives 0/0 when either part is zero or negative; otherwise reduces within int range, so 1920/1080
// becomes 16/9.
AVRational Reduced(int64_t num, int64_t den) {
    AVRational r{0, 0};
    if (num > 0 && den > 0)
        av_reduce(&r.num, &r.den, num, den, INT_MAX);
    return r;
}

// What one pass over the packets saw of a stream.
struct ScanTotals {
    int64_t packets = 0;
    int64_t bytes = 0;
    // first is the earliest pts (or dts) seen, and end is the latest timestamp plus duration, both
    // in the stream's own time base. They stay kUnknown when no packet had a timestamp.
    int64_t first = kUnknown;  // stream time base
    int64_t end = kUnknown;
};

// Reads packets (no decoding) until the end, the byte budget or the deadline.
// Returns true when the end of the file was reached.
bool ScanPackets(AVFormatContext* context, Interrupt& interrupt, const ProbeLimits& limits,
                 std::vector<ScanTotals>& totals) {
    // Returns false (incomplete) when no packet can be allocated, so callers rely on stated values
    // only.
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return false;
    const Clock::time_point stop = Clock::now() + limits.scan;
    // The scan deadline also becomes the interrupt deadline, so a read that blocks past it is
    // aborted through OnInterrupt.
    interrupt.deadline = stop;
    int64_t bytes = 0;
    bool complete = false;
    while (true) {
        const int rc = av_read_frame(context, packet.get());
        // EAGAIN means no packet is ready yet; the loop retries until the deadline rather than
        // treating it as the end.
        if (rc == AVERROR(EAGAIN) && Clock::now() < stop)
            continue;
        if (rc < 0) {
            // Only a real end of file counts as complete. A read error or an interrupted read
            // leaves complete false, which keeps the scanned spans from being taken as whole
            // durations later.
            complete = rc == AVERROR_EOF || (context->pb && avio_feof(context->pb));
            break;
        }
        // Packets of streams outside the range totals was sized for are not tallied per stream,
        // but their bytes still count toward the budget below.
        if (packet->stream_index >= 0 && static_cast<size_t>(packet->stream_index) < totals.size()) {
            ScanTotals& t = totals[static_cast<size_t>(packet->stream_index)];
            ++t.packets;
            t.bytes += packet->size;
            const int64_t ts = packet->pts != kUnknown ? packet->pts : packet->dts;
            if (ts != kUnknown) {
                t.first = t.first == kUnknown ? ts : std::min(t.first, ts);
                int64_t end = ts;
                // Negative durations count as zero, and an end beyond the int64 range saturates:
                // ts INT64_MAX - 10 with duration 20 gives INT64_MAX.
                if (__builtin_add_overflow(ts, std::max<int64_t>(packet->duration, 0), &end))
                    end = INT64_MAX;
                t.end = t.end == kUnknown ? end : std::max(t.end, end);
            }
        }
        bytes += packet->size;
        av_packet_unref(packet.get());
        // The packet that crosses scanBytes is still counted, so totals can exceed the budget by
        // up to one packet.
        if (bytes > limits.scanBytes || Clock::now() >= stop)
            break;
    }
    interrupt.fired = false;
    return complete;
}

// The first of the keys found in the file's tags, else in its streams' tags (Ogg
// keeps them with the stream).
const char* Tag(const AVFormatContext* context, std::initializer_list<const char*> keys) {
    // File-level tags win, tried in key order: for {"artist", "author"} an artist tag beats an
    // author tag. Empty values are skipped as if absent. The returned pointer points into
    // libavformat's dictionary and is valid while the context lives.
    for (const char* key : keys)
        if (const AVDictionaryEntry* e = av_dict_get(context->metadata, key, nullptr, 0); e && e->value && *e->value)
            return e->value;
    // Elsewhere a stream's own tags name the track ("English", "Commentary"), not the file.
    if (std::strcmp(context->iformat->name, "ogg") != 0)
        return nullptr;
    // Only for Ogg: the first audio or video stream holding any of the keys supplies the value.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        // A cover picture's tags describe the picture ("comment" is its kind).
        const int32_t type = StreamType(context->streams[i]);
        if (type != tools::kStreamTypeAudio && type != tools::kStreamTypeVideo)
            continue;
        for (const char* key : keys)
            if (const AVDictionaryEntry* e = av_dict_get(context->streams[i]->metadata, key, nullptr, 0);
                e && e->value && *e->value)
                return e->value;
    }
    return nullptr;
}

// "2011-05-03" and "2011" give 2011: the first group of four digits.
int32_t YearOf(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    while (*p) {
        if (*p >= '0' && *p <= '9') {
            const char* start = p;
            while (*p >= '0' && *p <= '9')
                ++p;
            if (p - start == 4)
                return std::atoi(std::string(start, p).c_str());
            continue;
        }
        ++p;
    }
    return 0;
}

// "4/12" gives 4.
int32_t TrackOf(const char* text) {
    if (!text)
        return 0;
    // strtol stops at the first non-digit. Zero, negative values, values beyond int32 and text not
    // starting with a number all give 0.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

void ReadTags(const AVFormatContext* context, tools::MediaInfo& info) {
    // Element text keeps its line breaks (attribute false). A missing tag becomes an empty string,
    // which FormatMediaInfos leaves out.
    const auto text = [&](std::initializer_list<const char*> keys) { return CleanText(Tag(context, keys), false); };
    info.title = text({"title"});
    info.author = text({"artist", "author"});
    info.copyright = text({"copyright"});
    info.comment = text({"comment"});
    info.album = text({"album"});
    info.genre = text({"genre"});
    // Year and track are parsed from the raw tag and are 0 when absent or unreadable.
    info.year = YearOf(Tag(context, {"date", "year"}));
    info.track = TrackOf(Tag(context, {"track"}));
}

// The track's language and name. "und" (undetermined) is what some containers
// store for no language at all.
void ReadTrackNames(const AVStream* stream, tools::MediaStream& s) {
    const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
    // A missing or "und" language leaves s.language empty, so no Language attribute is written.
    if (language && language->value && std::strcmp(language->value, "und") != 0)
        s.language = CleanText(language->value, true);
    // A cover's "title" describes the picture, not a track.
    if (s.type == kTypeCoverPicture)
        return;
    if (const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0); title && title->value)
        s.title = CleanText(title->value, true);
}

// How the picture is turned for display, from the display matrix the file keeps.
void ReadOrientation(const AVStream* stream, tools::MediaStream& s) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // Needs the full 3x3 matrix of int32 values; without it, rotation and mirroring keep their
    // defaults.
    if (!data || size < 9 * sizeof(int32_t))
        return;
    int32_t matrix[9];
    // Copied out so the side-data bytes need no int32 alignment.
    std::memcpy(matrix, data, sizeof matrix);
    const tools::DisplayOrientation orientation = tools::OrientationFromDisplayMatrix(matrix);
    s.rotation = orientation.rotation;
    s.mirrored = orientation.mirrored;
}

void ReadChapters(const AVFormatContext* context, tools::MediaInfo& info) {
    for (unsigned i = 0; i < context->nb_chapters; ++i) {
        const AVChapter* chapter = context->chapters[i];
        tools::MediaChapter c;
        const int64_t start = Microseconds(chapter->start, chapter->time_base);
        const int64_t end = Microseconds(chapter->end, chapter->time_base);
        // An unknown start becomes 0 and an unknown end becomes the start; an end before the start
        // is raised to it, so no chapter has negative length. Start 10 s with an unknown end gives
        // 10 s to 10 s.
        c.start = start != kUnknown ? start : 0;
        c.end = end != kUnknown ? std::max(end, c.start) : c.start;
        if (const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0); title && title->value)
            c.title = CleanText(title->value, true);
        info.chapters.push_back(std::move(c));
    }
}

std::string Quoted(const std::string& path) { return "\"" + CleanText(path.c_str(), true) + "\""; }

}  // namespace

std::string DescribeMediaFile(const std::string& path, tools::MediaInfo& info, const ProbeLimits& limits) {
    struct stat st {};
    // Each failure returns one line of text; an empty string means success.
    if (::stat(path.c_str(), &st) != 0)
        return "cannot open " + Quoted(path) + ": " + std::strerror(errno);
    // Devices and pipes could block or never end.
    if (!S_ISREG(st.st_mode))
        return Quoted(path) + " is not a regular file";
    // An empty file is refused before libavformat sees it.
    if (st.st_size == 0)
        return Quoted(path) + " is empty";

    // The open deadline covers both avformat_open_input and avformat_find_stream_info. The
    // callback is set on a context allocated here, so it is active from the first read.
    Interrupt interrupt{Clock::now() + limits.open};
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return "out of memory";
    raw->interrupt_callback.callback = OnInterrupt;
    raw->interrupt_callback.opaque = &interrupt;

    // The name is a file, never a protocol or a numbered-file pattern, and the file
    // may not make the reader open anything but files.
    std::error_code ec;
    // The "file:" prefix and the absolute path make the name a plain file even when it contains
    // ':' or starts like a URL.
    const std::string url = "file:" + std::filesystem::absolute(path, ec).string();
    AVDictionary* options = nullptr;
    // probesize counts bytes and analyzeduration microseconds of stream time.
    av_dict_set(&options, "probesize", "5000000", 0);
    av_dict_set(&options, "analyzeduration", "5000000", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "pattern_type", "none", 0);
    // On failure avformat_open_input frees the context and nulls raw, so nothing is released here.
    // Options it did not consume stay in the dictionary, which is freed just after.
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        if (interrupt.fired)
            return Quoted(path) + " could not be read in time";
        return Quoted(path) + " is not a media file (" + AvError(rc) + ")";
    }
    // From here the unique_ptr owns the context and closes it on every return.
    Input input(raw);
    AVFormatContext* context = input.get();

    rc = avformat_find_stream_info(context, nullptr);
    // A timeout is reported first, whatever rc is.
    if (interrupt.fired)
        return Quoted(path) + " could not be read in time";
    if (rc < 0)
        return Quoted(path) + ": cannot find its streams (" + AvError(rc) + ")";

    const size_t count = context->nb_streams;
    info.format = ContainerDescription(context);
    info.size = st.st_size;
    // The container start time is already in microseconds (AV_TIME_BASE); unknown becomes 0.
    info.startTime = context->start_time != kUnknown ? context->start_time : 0;
    info.streamCount = static_cast<int32_t>(count);
    info.flags = 0;

    // Per stream, what the file states; kUnknown where it does not.
    std::vector<int64_t> durations(count, kUnknown);
    std::vector<int64_t> frames(count, kUnknown);
    std::vector<int64_t> bitRates(count, kUnknown);
    // A scan is needed when the container gives no positive duration. The loop below also asks for
    // one when a video stream lacks a bit rate or frame count, or an audio stream lacks a bit
    // rate.
    bool needScan = context->duration == kUnknown || context->duration <= 0;
    info.streams.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        tools::MediaStream& s = info.streams[i];
        s.type = StreamType(stream);
        s.format = CodecDescription(par->codec_id);
        const int64_t start = Microseconds(stream->start_time, stream->time_base);
        s.startTime = start != kUnknown ? start : 0;
        if (stream->disposition & AV_DISPOSITION_DEFAULT)
            s.flags |= kStreamDefault;
        if (stream->disposition & AV_DISPOSITION_FORCED)
            s.flags |= tools::kStreamFlagForced;
        if (s.type == kTypeCoverPicture)
            s.flags |= kStreamCoverPicture;
        ReadTrackNames(stream, s);
        const int64_t duration = Microseconds(stream->duration, stream->time_base);
        if (duration != kUnknown && duration > 0)
            durations[i] = duration;
        if (stream->nb_frames > 0)
            frames[i] = stream->nb_frames;
        if (par->bit_rate > 0)
            bitRates[i] = par->bit_rate;

        if (s.type == tools::kStreamTypeVideo) {
            s.width = par->width;
            s.height = par->height;
            // Display aspect is width × SAR : height. 720x576 with SAR 16/15 gives 11520/8640,
            // reduced to 4/3; an invalid SAR counts as square pixels.
            AVRational sar = av_guess_sample_aspect_ratio(context, const_cast<AVStream*>(stream), nullptr);
            if (sar.num <= 0 || sar.den <= 0)
                sar = {1, 1};
            const AVRational dar = Reduced(int64_t{par->width} * sar.num, int64_t{par->height} * sar.den);
            s.aspectNum = dar.num;
            s.aspectDen = dar.den;
            // Uses avg_frame_rate, or r_frame_rate when it is invalid; if both are invalid,
            // Reduced stores 0/0.
            AVRational rate = stream->avg_frame_rate;
            if (rate.num <= 0 || rate.den <= 0)
                rate = stream->r_frame_rate;
            rate = Reduced(rate.num, rate.den);
            s.frameRateNum = rate.num;
            s.frameRateDen = rate.den;
            ReadOrientation(stream, s);
            if (bitRates[i] == kUnknown || frames[i] == kUnknown)
                needScan = true;
        } else if (s.type == tools::kStreamTypeAudio) {
            s.channels = par->ch_layout.nb_channels;
            s.sampleRate = par->sample_rate;
            // Uncompressed audio has a fixed rate even when the file does not state it.
            const int bits = av_get_bits_per_sample(par->codec_id);
            // Only fixed-size sample codecs report bits per sample. 16-bit stereo at 44100 Hz
            // gives 16 × 44100 × 2 = 1411200 bits per second, and then no scan is needed for this
            // stream.
            if (bitRates[i] == kUnknown && bits > 0 && s.sampleRate > 0 && s.channels > 0)
                bitRates[i] = int64_t{bits} * s.sampleRate * s.channels;
            if (bitRates[i] == kUnknown)
                needScan = true;
        }
    }

    // Without a scan, totals stay all zero, so the packet-based fallbacks below never apply.
    std::vector<ScanTotals> totals(count);
    bool complete = false;
    bool scanned = false;
    if (needScan) {
        complete = ScanPackets(context, interrupt, limits, totals);
        scanned = true;
    }
    // Gives the length, in microseconds, of what the scan saw of stream i. It uses end minus first
    // when both exist and the difference does not overflow. Otherwise, for video, packets are
    // counted at the frame rate: 250 packets at 25/1 give 250 × 1000000 × 1 / 25 = 10000000.
    // Otherwise the result is kUnknown.
    const auto span = [&](size_t i) {
        const ScanTotals& t = totals[i];
        int64_t length = 0;
        if (t.first != kUnknown && t.end > t.first && !__builtin_sub_overflow(t.end, t.first, &length))
            return Microseconds(length, context->streams[i]->time_base);
        // Raw streams carry no times: count frames at the stated rate.
        const tools::MediaStream& s = info.streams[i];
        if (s.type == tools::kStreamTypeVideo && t.packets > 0 && s.frameRateNum > 0)
            return av_rescale(t.packets, int64_t{AV_TIME_BASE} * s.frameRateDen, s.frameRateNum);
        return kUnknown;
    };
    // Only video and audio count as media; cover pictures, subtitles, data and attachments never
    // receive derived durations or bit rates.
    const auto isMedia = [&](size_t i) {
        return info.streams[i].type == tools::kStreamTypeVideo || info.streams[i].type == tools::kStreamTypeAudio;
    };

    // Durations: the file's, else the scanned time of a complete scan.
    for (size_t i = 0; i < count; ++i)
        if (durations[i] == kUnknown && complete && isMedia(i))
            durations[i] = span(i);
    // The file's duration is the container's when positive, otherwise the longest known media
    // stream duration.
    int64_t duration = context->duration != kUnknown && context->duration > 0 ? context->duration : kUnknown;
    if (duration == kUnknown) {
        for (size_t i = 0; i < count; ++i)
            if (isMedia(i) && durations[i] != kUnknown)
                duration = std::max(duration == kUnknown ? 0 : duration, durations[i]);
    }
    // For example, a partial scan read 10000000 bytes spanning 20 s of a 50000000-byte file, so
    // the file is estimated at 20 × 50000000 / 10000000 = 100 s.
    if (duration == kUnknown && scanned && !complete) {
        // Part of the file was read: the rest is assumed to go at the same rate.
        int64_t bytes = 0, longest = 0;
        for (size_t i = 0; i < count; ++i) {
            bytes += totals[i].bytes;
            if (const int64_t s = span(i); s != kUnknown)
                longest = std::max(longest, s);
        }
        if (bytes > 0 && longest > 0)
            duration = ToInt64(static_cast<double>(longest) * static_cast<double>(info.size) / static_cast<double>(bytes));
    }
    info.duration = duration != kUnknown ? duration : 0;

    // Then per stream: duration, frames, bit rate.
    int missingBitRates = 0;
    int64_t knownBitRates = 0;
    for (size_t i = 0; i < count; ++i) {
        tools::MediaStream& s = info.streams[i];
        const AVStream* stream = context->streams[i];
        // Media streams without their own duration take the file's; other streams keep 0 unless
        // the file stated one.
        if (durations[i] == kUnknown && isMedia(i))
            durations[i] = duration;
        s.duration = durations[i] != kUnknown ? durations[i] : 0;
        const double seconds = s.duration / 1e6;

        // For video, a complete scan's packet count is the frame count, ahead of any estimate.
        if (frames[i] == kUnknown && complete && totals[i].packets > 0 && s.type == tools::kStreamTypeVideo)
            frames[i] = totals[i].packets;
        // Estimates from the duration. 10 s of 25/1 video gives 250 frames, and 10 s of 48000 Hz
        // audio with 1024-sample frames gives 468.75, rounded to 469. Fixed-size sample audio
        // counts each sample as a frame, giving 480000.
        if (frames[i] == kUnknown && seconds > 0) {
            if (s.type == tools::kStreamTypeVideo && s.frameRateNum > 0)
                frames[i] = ToInt64(seconds * s.frameRateNum / s.frameRateDen);
            else if (s.type == tools::kStreamTypeAudio && stream->codecpar->frame_size > 0)
                frames[i] = ToInt64(seconds * s.sampleRate / stream->codecpar->frame_size);
            else if (s.type == tools::kStreamTypeAudio && av_get_bits_per_sample(stream->codecpar->codec_id) > 0)
                frames[i] = ToInt64(seconds * s.sampleRate);
        }
        // Last resort for any stream type, subtitles included: the packet count of a complete
        // scan.
        if (frames[i] == kUnknown && complete && totals[i].packets > 0)
            frames[i] = totals[i].packets;
        s.frames = frames[i] != kUnknown ? frames[i] : 0;

        if (bitRates[i] == kUnknown && isMedia(i) && totals[i].bytes > 0) {
            // The whole duration is used only after a complete scan; otherwise the bytes are
            // divided by the span actually scanned. 1250000 bytes over 10 s give 1000000 bits per
            // second.
            const int64_t time = complete && s.duration > 0 ? s.duration : span(i);
            if (time != kUnknown && time > 0)
                bitRates[i] = ToInt64(static_cast<double>(totals[i].bytes) * 8e6 / static_cast<double>(time));
        }
        // Counts the media streams that lack a rate and sums the rates of those that have one, for
        // sharing out the file rate below.
        if (isMedia(i)) {
            if (bitRates[i] == kUnknown)
                ++missingBitRates;
            else
                knownBitRates += bitRates[i];
        }
    }
    // The file's rate is the container's, else size × 8 / duration: 50000000 bytes over 100 s give
    // 4000000 bits per second. It is 0 when the duration is unknown.
    info.bitRate = Clamp32(context->bit_rate > 0 ? context->bit_rate
                           : info.duration > 0 ? ToInt64(static_cast<double>(info.size) * 8e6 / static_cast<double>(info.duration))
                                               : 0);
    // Exactly one media stream without a rate gets the remainder, and only when the file rate
    // exceeds the known sum. A file rate of 1200000 with 1000000 known gives 200000.
    for (size_t i = 0; i < count; ++i) {
        // One stream without a rate gets what the others leave of the whole.
        if (bitRates[i] == kUnknown && isMedia(i) && missingBitRates == 1 && info.bitRate > knownBitRates)
            bitRates[i] = info.bitRate - knownBitRates;
        tools::MediaStream& s = info.streams[i];
        // Streams other than video and audio keep their default bit rate.
        if (isMedia(i))
            s.bitRate = Clamp32(bitRates[i] != kUnknown ? bitRates[i] : 0);
    }

    // Codec numbers; a picture format holding one picture is a still picture.
    bool hasMedia = false;
    for (size_t i = 0; i < count; ++i) {
        tools::MediaStream& s = info.streams[i];
        const AVCodecID id = context->streams[i]->codecpar->codec_id;
        // Cover pictures always take the single-picture number.
        bool single = s.type == kTypeCoverPicture;
        if (s.type == tools::kStreamTypeVideo && IsPictureCodec(id)) {
            const int64_t stated = context->streams[i]->nb_frames;
            // Only a picture seen to have two or more frames is video: one whose
            // frames cannot be counted, or that holds none, is a still picture.
            single = stated == 1 || (stated <= 0 && totals[i].packets < 2);
            // Without a scan, totals are zero, so a picture-codec video stream with no stated
            // count is taken as a still picture. An animated GIF is video only when it states two
            // or more frames or the scan saw at least two packets.
            if (single) {
                s.flags |= kStreamSinglePicture;
                s.frames = 1;
            }
        }
        s.codec = CodecNumber(id, single);
        if (single && s.type == tools::kStreamTypeVideo) {
            s.format = PictureDescription(id);
            // The container name is replaced only for a lone stream opened by a picture reader, so
            // a PNG read by "png_pipe" reports "PNG image". A picture inside a multi-stream
            // container keeps the container name.
            if (count == 1 && IsPictureReader(context->iformat))
                info.format = s.format;
        }
        // A stream counts only with real dimensions, or with a sample rate and channels. A file
        // holding only a cover picture or subtitles fails below.
        if (s.type == tools::kStreamTypeVideo && s.width > 0 && s.height > 0)
            hasMedia = true;
        if (s.type == tools::kStreamTypeAudio && s.sampleRate > 0 && s.channels > 0)
            hasMedia = true;
    }
    // On this failure info is left partly filled, and tags and chapters are not read.
    if (!hasMedia)
        return Quoted(path) + " has no audio or video stream";

    ReadTags(context, info);
    ReadChapters(context, info);
    return {};
}

// Writes the document into memory in a fixed order: header, one MediaInfo with the file
// attributes, a Stream element per stream, Meta, then Chapters. The PushHeader arguments ask for
// the XML declaration without a byte-order mark.
std::string FormatMediaInfos(const tools::MediaInfo& info) {
    tinyxml2::XMLPrinter out;
    out.PushHeader(false, true);
    out.OpenElement("MediaInfos");
    out.OpenElement("MediaInfo");
    out.PushAttribute("Flags", static_cast<unsigned>(info.flags));
    out.PushAttribute("Format", info.format.c_str());
    out.PushAttribute("Size", static_cast<int64_t>(info.size));
    out.PushAttribute("StartTime", static_cast<int64_t>(info.startTime));
    out.PushAttribute("Duration", static_cast<int64_t>(info.duration));
    out.PushAttribute("BitRate", static_cast<int>(info.bitRate));
    out.PushAttribute("StreamCount", static_cast<int>(info.streamCount));
    // Video and audio streams add their own attributes; other types carry only the common ones.
    for (const tools::MediaStream& s : info.streams) {
        out.OpenElement("Stream");
        out.PushAttribute("Type", static_cast<int>(s.type));
        out.PushAttribute("Codec", static_cast<int>(s.codec));
        out.PushAttribute("Flags", static_cast<unsigned>(s.flags));
        out.PushAttribute("Format", s.format.c_str());
        out.PushAttribute("StartTime", static_cast<int64_t>(s.startTime));
        out.PushAttribute("Duration", static_cast<int64_t>(s.duration));
        out.PushAttribute("Frames", static_cast<int64_t>(s.frames));
        if (s.type == tools::kStreamTypeVideo) {
            const auto pair = [](int32_t a, const char* separator, int32_t b) {
                return std::to_string(a) + separator + std::to_string(b);
            };
            out.PushAttribute("Resolution", pair(s.width, "x", s.height).c_str());
            out.PushAttribute("Aspect", pair(s.aspectNum, "/", s.aspectDen).c_str());
            out.PushAttribute("FrameRate", pair(s.frameRateNum, "/", s.frameRateDen).c_str());
            out.PushAttribute("BitRate", static_cast<int>(s.bitRate));
        } else if (s.type == tools::kStreamTypeAudio) {
            out.PushAttribute("Channels", static_cast<int>(s.channels));
            out.PushAttribute("SampleRate", static_cast<int>(s.sampleRate));
            out.PushAttribute("BitRate", static_cast<int>(s.bitRate));
        }
        // Language, Title, Rotation and Mirrored are written only when set, so readers must accept
        // their absence.
        if (!s.language.empty())
            out.PushAttribute("Language", s.language.c_str());
        if (!s.title.empty())
            out.PushAttribute("Title", s.title.c_str());
        if (s.type == tools::kStreamTypeVideo && s.rotation != 0)
            out.PushAttribute("Rotation", static_cast<int>(s.rotation));
        if (s.type == tools::kStreamTypeVideo && s.mirrored)
            out.PushAttribute("Mirrored", 1);
        out.CloseElement();
    }
    // Meta always carries Year and Track, 0 when unknown. A text tag becomes a child element only
    // when non-empty.
    out.OpenElement("Meta");
    out.PushAttribute("Year", static_cast<int>(info.year));
    out.PushAttribute("Track", static_cast<int>(info.track));
    const std::pair<const char*, const std::string*> tags[] = {
        {"Title", &info.title}, {"Author", &info.author}, {"Copyright", &info.copyright},
        {"Comment", &info.comment}, {"Album", &info.album}, {"Genre", &info.genre}};
    for (const auto& [name, value] : tags) {
        if (value->empty())
            continue;
        out.OpenElement(name);
        out.PushText(value->c_str());
        out.CloseElement();
    }
    out.CloseElement();  // Meta
    // The Chapters element is left out entirely when there are none.
    if (!info.chapters.empty()) {
        out.OpenElement("Chapters");
        for (const tools::MediaChapter& c : info.chapters) {
            out.OpenElement("Chapter");
            out.PushAttribute("Start", static_cast<int64_t>(c.start));
            out.PushAttribute("End", static_cast<int64_t>(c.end));
            if (!c.title.empty())
                out.PushAttribute("Title", c.title.c_str());
            out.CloseElement();
        }
        out.CloseElement();
    }
    out.CloseElement();  // MediaInfo
    out.CloseElement();  // MediaInfos
    // CStrSize counts the terminating null, which is dropped; an empty printer gives an empty
    // string.
    return std::string(out.CStr(), static_cast<size_t>(out.CStrSize() > 0 ? out.CStrSize() - 1 : 0));
}

}  // namespace sarvit
