/*
 * Turns the tool's argument list into an Options record by looking each argument up in a fixed
 * table of option rows. Each row gives its spellings, whether it takes the next argument as a
 * value, and a handler that parses and stores that value, returning false to make ParseCommandLine
 * fail with a message naming the option. The value parsers above the table return an empty
 * optional for text that is not a valid value, so handlers can test and store in one step. State
 * that is not part of the result, such as a pending -itsoffset, lives in ParseState only while
 * ParseCommandLine runs.
 */
#include "options.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>

namespace tulmek {
namespace {

// ---- value parsers: each returns nothing when the text is not a valid value ----

std::optional<int64_t> ParseInteger(std::string_view text, int64_t min, int64_t max) {
    // strtoll needs a terminated string and the view may not end at a terminator, so the text is
    // copied.
    std::string s(text);
    if (s.empty())
        return std::nullopt;
    // errno is cleared so an out-of-range value, which strtoll reports as ERANGE, is told apart
    // from a leftover error.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Trailing text such as '12abc' leaves end short of the terminator and fails; leading spaces
    // are skipped by strtoll and accepted.
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<double> ParseNumber(std::string_view text, double min, double max) {
    std::string s(text);
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads forms like '1e3' or 'inf'; the isfinite test drops infinity and NaN before
    // the range check.
    if (*end != '\0' || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

// Bits per second or bytes: a plain integer, or a number with a k/K/M/G suffix.
std::optional<int64_t> ParseQuantity(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    double mult = 1;
    // Only the last character is looked at, and lower-case 'm' or 'g' is no suffix, so '5m'
    // reaches ParseNumber unchanged and fails there.
    switch (text.back()) {
    case 'k': case 'K': mult = 1e3; break;
    case 'M': mult = 1e6; break;
    case 'G': mult = 1e9; break;
    default: break;
    }
    if (mult != 1)
        text.remove_suffix(1);
    // The upper bound shrinks by the multiplier so the result stays at or below 1e15: for '2.5M'
    // the number 2.5 is checked against 1e9 and becomes 2500000.
    auto v = ParseNumber(text, 0, 1e15 / mult);
    if (!v)
        return std::nullopt;
    // Rounds to the nearest whole unit, so '1.5k' gives 1500 while '0.0004k' gives 0, which
    // SetQuantity then refuses.
    return static_cast<int64_t>(std::llround(*v * mult));
}

// "H:MM:SS.mmm", "MM:SS" or seconds, never negative.
std::optional<int64_t> ParseTime(std::string_view text) {
    int64_t us = 0;
    std::string s(text);
    // The last argument 1 makes av_parse_time read a duration, in microseconds: '1:30' gives
    // 90000000.
    if (s.empty() || av_parse_time(&us, s.c_str(), 1) < 0 || us < 0)
        return std::nullopt;
    return us;
}

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    int w = 0, h = 0;
    std::string s(text);
    // av_parse_video_size takes 'WxH' or a named size; zero sizes are refused as well.
    if (av_parse_video_size(&w, &h, s.c_str()) < 0 || w <= 0 || h <= 0)
        return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<AVRational> ParseRate(std::string_view text) {
    AVRational q{0, 1};
    std::string s(text);
    // Accepts a fraction such as '30000/1001', a decimal or a named rate; zero or negative parts
    // are refused.
    if (av_parse_video_rate(&q, s.c_str()) < 0 || q.num <= 0 || q.den <= 0)
        return std::nullopt;
    return q;
}

// "16:9", "16/9" or a decimal such as 1.7778.
std::optional<AVRational> ParseAspect(std::string_view text) {
    AVRational q{0, 1};
    std::string s(text);
    // A decimal becomes the nearest fraction whose terms stay within 1000000.
    if (av_parse_ratio(&q, s.c_str(), 1000000, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0)
        return std::nullopt;
    return q;
}

std::optional<StreamMap> ParseMap(std::string_view text) {
    // Text before the first colon is the input index (0 to 64), the rest the stream index, so
    // '1:2:3' fails because '2:3' is no integer.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto input = ParseInteger(text.substr(0, colon), 0, 64);
    auto stream = ParseInteger(text.substr(colon + 1), 0, INT_MAX);
    if (!input || !stream)
        return std::nullopt;
    return StreamMap{static_cast<int>(*input), static_cast<int>(*stream)};
}

// ---- the option table ----

// State that lives only while parsing.
struct ParseState {
    // The record being filled; handlers write through this reference.
    Options& o;
    std::optional<int64_t> pendingOffset;  // "-itsoffset" waiting for its "-i"
    // Set by the first argument not starting with '-'; a second one is an error.
    bool outputSeen = false;
};

// A handler stores the value and returns false when it is not valid for the option.
using Handler = bool (*)(ParseState&, std::string_view value);

struct OptionRow {
    std::string_view names;  // '|'-separated spellings
    bool takesValue;
    Handler apply;
};

// Stores only on success, so a rejected value leaves the earlier setting or the default; every
// range passed here fits in int, so the cast keeps the value.
bool SetInt(int* target, std::string_view v, int64_t min, int64_t max) {
    auto n = ParseInteger(v, min, max);
    if (n)
        *target = static_cast<int>(*n);
    return n.has_value();
}

// Zero is refused along with bad text, e.g. '-fs 0' fails, so only a positive amount is ever
// stored.
bool SetQuantity(int64_t* target, std::string_view v) {
    auto n = ParseQuantity(v);
    if (n && *n > 0)
        *target = *n;
    return n && *n > 0;
}

// The value is stored as text for the codec; only empty text is refused here.
bool AddCodecOption(KeyValues* list, const char* key, std::string_view v) {
    if (v.empty())
        return false;
    list->emplace_back(key, std::string(v));
    return true;
}

// Never fails; an empty value is kept as a tag too.
bool AddTag(ParseState& s, const char* key, std::string_view v) {
    s.o.metadata.emplace_back(key, std::string(v));
    return true;
}

// FindOption searches these rows in order, so a spelling listed twice would resolve to its first
// row.
const OptionRow kOptions[] = {
    // General and input options.
    {"-threads", true, [](ParseState& s, std::string_view v) {
         // 'auto' stores 0, the same as giving 0.
         if (v == "auto") { s.o.threads = 0; return true; }
         return SetInt(&s.o.threads, v, 0, 256); }},
    {"-bufsize", true, [](ParseState& s, std::string_view v) { return SetQuantity(&s.o.bufferSizeBits, v); }},
    {"-itsoffset", true, [](ParseState& s, std::string_view v) {
         int64_t us = 0;
         std::string t(v);
         // Unlike ParseTime, a negative offset is allowed here; it waits in pendingOffset for the
         // next -i.
         if (t.empty() || av_parse_time(&us, t.c_str(), 1) < 0) return false;
         s.pendingOffset = us;
         return true; }},
    {"-i", true, [](ParseState& s, std::string_view v) {
         if (v.empty()) return false;
         // An input with no preceding -itsoffset gets offset 0; resetting the pending offset keeps
         // it to this one input.
         s.o.inputs.push_back({std::string(v), s.pendingOffset.value_or(0)});
         s.pendingOffset.reset();
         return true; }},
    {"-map", true, [](ParseState& s, std::string_view v) {
         auto m = ParseMap(v);
         if (m) s.o.maps.push_back(*m);
         return m.has_value(); }},
    {"-ss", true, [](ParseState& s, std::string_view v) {
         auto t = ParseTime(v);
         if (t) s.o.startUs = *t;
         return t.has_value(); }},
    {"-t", true, [](ParseState& s, std::string_view v) {
         auto t = ParseTime(v);
         // A zero duration is refused, so durationUs is 0 only when -t is not given.
         if (t && *t > 0) s.o.durationUs = *t;
         return t && *t > 0; }},
    {"-fs", true, [](ParseState& s, std::string_view v) { return SetQuantity(&s.o.sizeLimit, v); }},
    {"-cropleft", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.crop.left, v, 0, 65535); }},
    {"-croptop", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.crop.top, v, 0, 65535); }},
    {"-cropright", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.crop.right, v, 0, 65535); }},
    {"-cropbottom", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.crop.bottom, v, 0, 65535); }},

    // Container tags.
    {"-title", true, [](ParseState& s, std::string_view v) { return AddTag(s, "title", v); }},
    {"-author", true, [](ParseState& s, std::string_view v) {
         // mp4 and matroska read "artist", ASF reads "author".
         return AddTag(s, "artist", v) && AddTag(s, "author", v); }},
    {"-copyright", true, [](ParseState& s, std::string_view v) { return AddTag(s, "copyright", v); }},
    {"-comment", true, [](ParseState& s, std::string_view v) { return AddTag(s, "comment", v); }},
    {"-album", true, [](ParseState& s, std::string_view v) { return AddTag(s, "album", v); }},
    {"-year", true, [](ParseState& s, std::string_view v) {
         // The year is stored as 'date' in its integer form, so '0099' becomes '99'.
         auto n = ParseInteger(v, 0, 9999);
         if (n) s.o.metadata.emplace_back("date", std::to_string(*n));
         return n.has_value(); }},
    {"-track", true, [](ParseState& s, std::string_view v) {
         auto n = ParseInteger(v, 0, INT_MAX);
         if (n) s.o.metadata.emplace_back("track", std::to_string(*n));
         return n.has_value(); }},
    {"-metadata", true, [](ParseState& s, std::string_view v) {
         size_t eq = v.find('=');
         // A missing '=' or an empty key fails; an empty value, as in 'key=', is accepted.
         if (eq == 0 || eq == std::string_view::npos) return false;
         s.o.metadata.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
         return true; }},

    // Output.
    {"-f", true, [](ParseState& s, std::string_view v) { s.o.muxer = v; return !v.empty(); }},
    {"-movflags", true, [](ParseState& s, std::string_view v) { return AddCodecOption(&s.o.muxerOptions, "movflags", v); }},
    {"-y", false, [](ParseState& s, std::string_view) { s.o.overwrite = true; return true; }},

    // What of the source is kept.
    {"-nometadata", false, [](ParseState& s, std::string_view) { s.o.noMetadata = true; return true; }},
    {"-firsttracks", false, [](ParseState& s, std::string_view) { s.o.firstTracksOnly = true; return true; }},
    {"-noprivatetags", false, [](ParseState& s, std::string_view) { s.o.noPrivateTags = true; return true; }},
    {"-atrack", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.audioTrack, v, 0, 4095); }},
    {"-burnsub", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.burnSubtitle, v, 0, 4095); }},
    {"-subfile", true, [](ParseState& s, std::string_view v) {
         if (v.empty()) return false;
         s.o.subtitleFiles.emplace_back(v);
         return true; }},

    // Video.
    {"-vn", false, [](ParseState& s, std::string_view) { s.o.video.disabled = true; return true; }},
    {"-vcodec|-c:v|-codec:v", true, [](ParseState& s, std::string_view v) { s.o.video.codec = v; return !v.empty(); }},
    {"-s", true, [](ParseState& s, std::string_view v) {
         auto size = ParseSize(v);
         if (size) std::tie(s.o.video.width, s.o.video.height) = *size;
         return size.has_value(); }},
    {"-aspect", true, [](ParseState& s, std::string_view v) {
         auto q = ParseAspect(v);
         if (q) s.o.video.aspect = *q;
         return q.has_value(); }},
    {"-r", true, [](ParseState& s, std::string_view v) {
         auto q = ParseRate(v);
         if (q) s.o.video.rate = *q;
         return q.has_value(); }},
    {"-b:v|-vb", true, [](ParseState& s, std::string_view v) { return SetQuantity(&s.o.video.bitRate, v); }},
    {"-sameq", false, [](ParseState& s, std::string_view) { s.o.video.sameQuality = true; return true; }},
    {"-q:v|-qscale:v", true, [](ParseState& s, std::string_view v) {
         auto q = ParseNumber(v, 0, 1000);
         if (q) s.o.video.quality = *q;
         return q.has_value(); }},
    {"-vpre", true, [](ParseState& s, std::string_view v) { s.o.video.presetFile = v; return !v.empty(); }},
    {"-vframes|-frames:v", true, [](ParseState& s, std::string_view v) {
         auto n = ParseInteger(v, 0, INT64_MAX);
         if (n) s.o.video.maxFrames = *n;
         return n.has_value(); }},
    {"-pix_fmt", true, [](ParseState& s, std::string_view v) {
         std::string name(v);
         // The name is checked against libavutil's pixel formats but kept as text.
         if (av_get_pix_fmt(name.c_str()) == AV_PIX_FMT_NONE) return false;
         s.o.video.pixelFormat = name;
         return true; }},
    {"-vtag|-tag:v", true, [](ParseState& s, std::string_view v) {
         // At most four characters, the length of a FourCC tag.
         if (v.empty() || v.size() > 4) return false;
         s.o.video.tag = v;
         return true; }},
    {"-crf", true, [](ParseState& s, std::string_view v) {
         // The parse only validates; the option keeps the text as given, e.g. '23.5'.
         return ParseNumber(v, 0, 100) && AddCodecOption(&s.o.video.codecOptions, "crf", v); }},
    {"-preset", true, [](ParseState& s, std::string_view v) { return AddCodecOption(&s.o.video.codecOptions, "preset", v); }},
    {"-tune", true, [](ParseState& s, std::string_view v) { return AddCodecOption(&s.o.video.codecOptions, "tune", v); }},
    {"-profile:v", true, [](ParseState& s, std::string_view v) { return AddCodecOption(&s.o.video.codecOptions, "profile", v); }},
    {"-level", true, [](ParseState& s, std::string_view v) { return AddCodecOption(&s.o.video.codecOptions, "level", v); }},
    {"-g", true, [](ParseState& s, std::string_view v) {
         return ParseInteger(v, 0, INT_MAX) && AddCodecOption(&s.o.video.codecOptions, "g", v); }},
    {"-bf", true, [](ParseState& s, std::string_view v) {
         // -1 is within the accepted range, unlike for -g.
         return ParseInteger(v, -1, 16) && AddCodecOption(&s.o.video.codecOptions, "bf", v); }},
    {"-maxrate", true, [](ParseState& s, std::string_view v) {
         auto n = ParseQuantity(v);
         // Unlike -crf, the stored text is the expanded number, so '2M' is passed on as '2000000';
         // zero is accepted here, unlike SetQuantity.
         return n && AddCodecOption(&s.o.video.codecOptions, "maxrate", std::to_string(*n)); }},
    {"-minrate", true, [](ParseState& s, std::string_view v) {
         auto n = ParseQuantity(v);
         return n && AddCodecOption(&s.o.video.codecOptions, "minrate", std::to_string(*n)); }},

    // Audio.
    {"-an", false, [](ParseState& s, std::string_view) { s.o.audio.disabled = true; return true; }},
    {"-acodec|-c:a|-codec:a", true, [](ParseState& s, std::string_view v) { s.o.audio.codec = v; return !v.empty(); }},
    {"-ac", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.audio.channels, v, 1, 64); }},
    {"-ar", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.audio.sampleRate, v, 1, 768000); }},
    {"-b:a|-ab", true, [](ParseState& s, std::string_view v) { return SetQuantity(&s.o.audio.bitRate, v); }},
    {"-q:a|-qscale:a", true, [](ParseState& s, std::string_view v) {
         auto q = ParseNumber(v, 0, 1000);
         if (q) s.o.audio.quality = *q;
         return q.has_value(); }},
    {"-vol", true, [](ParseState& s, std::string_view v) { return SetInt(&s.o.audio.volume, v, 0, 65536); }},
    {"-apre", true, [](ParseState& s, std::string_view v) { s.o.audio.presetFile = v; return !v.empty(); }},

    // The callback channel.
    {"-callbackwindow", true, [](ParseState& s, std::string_view v) {
         // Any 64-bit value is taken, and 0 clears hasCallbackWindow, which main checks before
         // connecting.
         auto n = ParseInteger(v, INT64_MIN, INT64_MAX);
         if (n) { s.o.hasCallbackWindow = *n != 0; s.o.callbackWindow = *n; }
         return n.has_value(); }},
    {"-context", true, [](ParseState& s, std::string_view v) {
         auto n = ParseInteger(v, INT64_MIN, INT64_MAX);
         if (n) s.o.context = *n;
         return n.has_value(); }},
};

// Each row's names are split on '|' and compared whole, so '-c:v' finds the video codec row but
// '-c' matches no row.
const OptionRow* FindOption(std::string_view arg) {
    for (const OptionRow& row : kOptions) {
        std::string_view names = row.names;
        while (!names.empty()) {
            size_t bar = names.find('|');
            std::string_view name = names.substr(0, bar);
            if (name == arg)
                return &row;
            // After the last name, bar is npos, so names becomes empty and the inner loop ends.
            names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
        }
    }
    return nullptr;
}

// ParseResult's ok defaults to true, so a success is just {} and only failures are built here.
ParseResult Fail(std::string message) { return {false, std::move(message)}; }

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args, Options* options) {
    *options = Options{};
    ParseState state{*options, std::nullopt, false};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Checked first because an empty text does not start with '-' and would otherwise be taken
        // as the output name.
        if (arg.empty())
            return Fail("an empty argument is no output file name");
        // Values are consumed in the option branch, so only free-standing arguments reach here,
        // and one may stand anywhere on the line.
        if (arg[0] != '-') {
            if (state.outputSeen)
                return Fail("more than one output file given ('" + options->output + "' and '" + arg + "')");
            options->output = arg;
            state.outputSeen = true;
            continue;
        }
        const OptionRow* row = FindOption(arg);
        if (!row)
            return Fail("unknown option '" + arg + "'");
        std::string_view value;
        if (row->takesValue) {
            if (i + 1 >= args.size())
                return Fail("option '" + arg + "' needs a value");
            // The value is taken as it stands even if it begins with '-', e.g. '-itsoffset -2'.
            value = args[++i];
        }
        if (!row->apply(state, value))
            return Fail("invalid value '" + std::string(value) + "' for option '" + arg + "'");
    }
    // An -itsoffset with no later -i would otherwise be dropped without a word.
    if (state.pendingOffset)
        return Fail("'-itsoffset' must be followed by the '-i' it applies to");
    if (options->inputs.empty())
        return Fail("no input file given (-i)");
    if (!state.outputSeen)
        return Fail("no output file given");
    // Map inputs are checked only after every -i is read, so a -map may come before the input it
    // names.
    for (const StreamMap& m : options->maps)
        if (m.input >= static_cast<int>(options->inputs.size()))
            return Fail("'-map " + std::to_string(m.input) + ":" + std::to_string(m.stream) +
                        "' names an input that was not given");
    return {};
}

}  // namespace tulmek
