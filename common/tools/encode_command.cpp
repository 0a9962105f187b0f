/*
 * Builds the tools' command lines from a table of option rows indexed by EncodeOptionId and
 * ProbeOptionId. Each row gives a name, a printf format, quoting and a path mark. An AppendOption
 * overload formats a value with its row's format, and AppendValue cuts values that are not paths
 * to kMaxOptionValue bytes and quotes them when the row says so. AppendToken then joins everything
 * with single blanks and drops empty tokens. BuildEncodeCommand walks EncodeParams in a fixed
 * order and writes only the values that are set.
 */
#include "encode_command.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/tools/formatters.h"
#include "platform/command_line.h"

namespace tools {

using K = OptionValueKind;

// Rows are read by index, so their order must follow the EncodeOptionId enumerators exactly. The
// path member defaults to false, and a row with a null format writes its name alone.
const EncodeOption kEncodeOptions[kEncodeOptionCount] = {
    /* kOptOutput       */ {nullptr, K::Text, "%s", true, true},
    /* kOptInput        */ {"-i", K::Text, "%s", true, true},
    /* kOptMuxer        */ {"-f", K::Text, "%s", false},
    /* kOptStart        */ {"-ss", K::Time, "%s", false},
    /* kOptDuration     */ {"-t", K::Time, "%s", false},
    /* kOptSizeLimit    */ {"-fs", K::Integer64, "%" PRId64, false},
    /* kOptInputOffset  */ {"-itsoffset", K::Time, "%s", false},
    /* kOptTitle        */ {"-title", K::Text, "%s", true},
    /* kOptAuthor       */ {"-author", K::Text, "%s", true},
    /* kOptCopyright    */ {"-copyright", K::Text, "%s", true},
    /* kOptComment      */ {"-comment", K::Text, "%s", true},
    /* kOptAlbum        */ {"-album", K::Text, "%s", true},
    /* kOptYear         */ {"-year", K::Integer, "%d", false},
    /* kOptTrack        */ {"-track", K::Integer, "%d", false},
    /* kOptOverwrite    */ {"-y", K::None, nullptr, false},
    /* kOptNoVideo      */ {"-vn", K::None, nullptr, false},
    /* kOptVideoCodec   */ {"-vcodec", K::Text, "%s", false},
    /* kOptSize         */ {"-s", K::SizePair, "%dx%d", false},
    /* kOptFrameRate    */ {"-r", K::RatioPair, "%d/%d", false},
    /* kOptVideoBitRate */ {"-b:v", K::Integer, "%d", false},
    /* kOptAspect       */ {"-aspect", K::RatioPair, "%d:%d", false},
    /* kOptSameQuality  */ {"-sameq", K::None, nullptr, false},
    /* kOptCropLeft     */ {"-cropleft", K::Integer, "%d", false},
    /* kOptCropTop      */ {"-croptop", K::Integer, "%d", false},
    /* kOptCropRight    */ {"-cropright", K::Integer, "%d", false},
    /* kOptCropBottom   */ {"-cropbottom", K::Integer, "%d", false},
    /* kOptVideoPreset  */ {"-vpre", K::Text, "%s", true, true},
    /* kOptVideoFrames  */ {"-vframes", K::Text, "%d", false},
    /* kOptNoAudio      */ {"-an", K::None, nullptr, false},
    /* kOptAudioCodec   */ {"-acodec", K::Text, "%s", false},
    /* kOptChannels     */ {"-ac", K::Integer, "%d", false},
    /* kOptSampleRate   */ {"-ar", K::Integer, "%d", false},
    /* kOptAudioBitRate */ {"-b:a", K::Integer, "%d", false},
    /* kOptVolume       */ {"-vol", K::Integer, "%d", false},
    /* kOptAudioPreset  */ {"-apre", K::Text, "%s", true, true},
    /* kOptMap          */ {"-map", K::StreamPair, "%d:%d", false},
    /* kOptThreads      */ {"-threads", K::Integer, "%d", false},
    /* kOptBufferSize   */ {"-bufsize", K::Integer, "%d", false},
    /* kOptNoMetadata   */ {"-nometadata", K::None, nullptr, false},
    /* kOptFirstTracks  */ {"-firsttracks", K::None, nullptr, false},
    /* kOptNoPrivateTags */ {"-noprivatetags", K::None, nullptr, false},
    /* kOptAudioTrack   */ {"-atrack", K::Integer, "%d", false},
    /* kOptSubtitleFile */ {"-subfile", K::Text, "%s", true, true},
    /* kOptBurnSubtitle */ {"-burnsub", K::Integer, "%d", false},
    /* kOptQuality      */ {"-crf", K::Integer, "%d", false},
    /* kOptSpeed        */ {"-preset", K::Text, "%s", false},
};

// Same layout for the probing tool, indexed by ProbeOptionId.
const EncodeOption kProbeOptions[kProbeOptionCount] = {
    /* kProbeOptInput  */ {nullptr, K::Text, "%s", true, true},
    /* kProbeOptOutput */ {"-o", K::Text, "%s", true, true},
};

namespace {

// Cuts text to at most max bytes without splitting a UTF-8 sequence.
std::string_view Limit(std::string_view text, size_t max) {
    if (text.size() <= max)
        return text;
    size_t end = max;
    // Bytes of the form 10xxxxxx continue a sequence, so the loop backs up until text[end] starts
    // one. Example: max 1023 with a two-byte character at 1022 and 1023 gives end 1022 and 1022
    // bytes kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The name goes first as its own token, then the value. Path values skip the cut so the file named
// stays the same.
void AppendValue(std::string& line, const EncodeOption& option, std::string_view value) {
    if (option.name)
        AppendToken(line, option.name);
    if (!option.path)
        value = Limit(value, kMaxOptionValue);
    // An empty quoted value still takes its place as an (empty) argument.
    if (option.quoted)
        AppendToken(line, platform::QuoteArgument(value));
    else
        AppendToken(line, value);
}

// Double quotes are removed from tag text before it is quoted as an argument.
std::string DropQuotes(std::string text) {
    std::erase(text, '"');
    return text;
}

std::string CommandTime(int32_t ms) { return FormatMilliseconds(ms, false, true, true); }

// Rejects empty, "." and "..", any '/' and any NUL. Only a single name inside the presets folder
// passes.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// Empty text is skipped, so a missing value leaves no double blank.
void AppendToken(std::string& line, std::string_view text) {
    if (text.empty())
        return;
    if (!line.empty())
        line += ' ';
    line += text;
}

void AppendOption(std::string& line, const EncodeOption& option) {
    if (option.name)
        AppendToken(line, option.name);
}

// A row without a format writes its name alone and ignores the text.
void AppendOption(std::string& line, const EncodeOption& option, std::string_view text) {
    if (!option.format) {
        AppendOption(line, option);
        return;
    }
    AppendValue(line, option, text);
}

// Only the 64-bit row gets the whole value through PRId64; other rows narrow it to int for "%d".
// 32 bytes hold any 64-bit decimal. Example: sizeLimit 5000000000 gives "-fs 5000000000".
void AppendOption(std::string& line, const EncodeOption& option, int64_t value) {
    if (!option.format) {
        AppendOption(line, option);
        return;
    }
    char buffer[32];
    if (option.kind == K::Integer64)
        std::snprintf(buffer, sizeof buffer, option.format, value);
    else
        std::snprintf(buffer, sizeof buffer, option.format, static_cast<int>(value));
    AppendValue(line, option, buffer);
}

// Example: width 1280 and height 720 through "%dx%d" give "-s 1280x720".
void AppendOption(std::string& line, const EncodeOption& option, int32_t first, int32_t second) {
    if (!option.format) {
        AppendOption(line, option);
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, option.format, first, second);
    AppendValue(line, option, buffer);
}

// `path` is changed only on success; every failure returns -1 and leaves it as it was.
int ResolvePresetFile(const std::string& presetsFolder, const std::string& name, std::string& path) {
    std::error_code ec;
    if (presetsFolder.empty() || !std::filesystem::is_directory(presetsFolder, ec))
        return -1;
    // A preset is a file of the presets folder, never somewhere else.
    if (!IsPlainFileName(name))
        return -1;
    // Example: folder "presets" and name "fast" give "presets/fast.preset".
    std::string candidate = presetsFolder + "/" + name + ".preset";
    if (!std::filesystem::is_regular_file(candidate, ec))
        return -1;
    path = std::move(candidate);
    return 0;
}

// Options go out in this fixed order. -threads and -bufsize come before the first input, and an
// input offset comes just before the input it belongs to. Stream settings follow, then the raw
// extras, "-y" and the output, which is last.
std::string BuildEncodeCommand(const std::string& toolPath, const std::string& presetsFolder,
                               const EncodeParams& p) {
    const auto& o = kEncodeOptions;
    // The tool path is always quoted, so a path with blanks stays one argument.
    std::string line = platform::QuoteArgument(toolPath);

    // The thread count is written only when the flag is set and the count is positive.
    if ((p.flags & kEncodeFlagThreads) && p.threadCount > 0)
        AppendOption(line, o[kOptThreads], p.threadCount);
    if (p.bufferSize > 0)
        AppendOption(line, o[kOptBufferSize], p.bufferSize);
    if (!p.inputPath.empty())
        AppendOption(line, o[kOptInput], p.inputPath);
    if (!p.additionalInputPath.empty()) {
        // The offset is written only with an additional input and only when positive.
        if (p.additionalInputOffset > 0)
            AppendOption(line, o[kOptInputOffset], CommandTime(p.additionalInputOffset));
        AppendOption(line, o[kOptInput], p.additionalInputPath);
    }
    // The two pairs are written only together, when all four numbers are set. Example: {0, 0, 1,
    // 0} gives "-map 0:0 -map 1:0".
    if (p.map[0] >= 0 && p.map[1] >= 0 && p.map[2] >= 0 && p.map[3] >= 0) {
        AppendOption(line, o[kOptMap], p.map[0], p.map[1]);
        AppendOption(line, o[kOptMap], p.map[2], p.map[3]);
    }
    if (p.start > 0)
        AppendOption(line, o[kOptStart], CommandTime(p.start));
    if (p.duration > 0)
        AppendOption(line, o[kOptDuration], CommandTime(p.duration));
    if (p.sizeLimit > 0)
        AppendOption(line, o[kOptSizeLimit], p.sizeLimit);

    const std::pair<EncodeOptionId, int32_t> crops[] = {
        {kOptCropLeft, p.cropLeft}, {kOptCropTop, p.cropTop},
        {kOptCropRight, p.cropRight}, {kOptCropBottom, p.cropBottom}};
    // Each side is written on its own, and only when positive.
    for (const auto& [id, value] : crops)
        if (value > 0)
            AppendOption(line, o[id], value);

    const std::pair<EncodeOptionId, const std::string*> tags[] = {
        {kOptTitle, &p.title}, {kOptAuthor, &p.author}, {kOptCopyright, &p.copyright},
        {kOptComment, &p.comment}, {kOptAlbum, &p.album}};
    // Empty tags are left out; the others lose their double quotes.
    for (const auto& [id, value] : tags)
        if (!value->empty())
            AppendOption(line, o[id], DropQuotes(*value));
    if (p.year > 0)
        AppendOption(line, o[kOptYear], p.year);
    // Track 0 is written, while year 0 is not.
    if (p.track >= 0)
        AppendOption(line, o[kOptTrack], p.track);

    if (!p.muxer.empty())
        AppendOption(line, o[kOptMuxer], p.muxer);

    // One string serves both preset lookups. It is appended only right after a successful lookup,
    // so a failed audio lookup never writes the video preset.
    std::string preset;
    // A disabled video stream writes only "-vn" and none of the video settings, preset included.
    if (p.videoFlags & kStreamFlagDisabled) {
        AppendOption(line, o[kOptNoVideo]);
    } else {
        if (!p.videoCodec.empty())
            AppendOption(line, o[kOptVideoCodec], p.videoCodec);
        if (p.width > 0 && p.height > 0)
            AppendOption(line, o[kOptSize], p.width, p.height);
        if (p.aspectNum > 0 && p.aspectDen > 0)
            AppendOption(line, o[kOptAspect], p.aspectNum, p.aspectDen);
        if (p.frameRateNum > 0 && p.frameRateDen > 0)
            AppendOption(line, o[kOptFrameRate], p.frameRateNum, p.frameRateDen);
        if (p.videoBitRate > 0)
            AppendOption(line, o[kOptVideoBitRate], p.videoBitRate);
        if (p.videoFlags & kVideoFlagSameQuality)
            AppendOption(line, o[kOptSameQuality]);
        // Quality-based rate control: the encoder's constant rate factor and speed preset.
        if (p.videoQuality > 0)
            AppendOption(line, o[kOptQuality], p.videoQuality);
        if (!p.videoSpeed.empty())
            AppendOption(line, o[kOptSpeed], p.videoSpeed);
        // A preset name that does not resolve to a file is dropped without any error.
        if (!p.videoPreset.empty() && ResolvePresetFile(presetsFolder, p.videoPreset, preset) == 0)
            AppendOption(line, o[kOptVideoPreset], preset);
        if (p.frameCount > 0)
            AppendOption(line, o[kOptVideoFrames], p.frameCount);
    }

    // A disabled audio stream writes only "-an" and none of the audio settings.
    if (p.audioFlags & kStreamFlagDisabled) {
        AppendOption(line, o[kOptNoAudio]);
    } else {
        if (!p.audioCodec.empty())
            AppendOption(line, o[kOptAudioCodec], p.audioCodec);
        if (p.channels > 0)
            AppendOption(line, o[kOptChannels], p.channels);
        if (p.sampleRate > 0)
            AppendOption(line, o[kOptSampleRate], p.sampleRate);
        if (p.audioBitRate > 0)
            AppendOption(line, o[kOptAudioBitRate], p.audioBitRate);
        // Any value other than 256 is written, 0 and negative values included.
        if (p.volume != kVolumeUnchanged)
            AppendOption(line, o[kOptVolume], p.volume);
        if (!p.audioPreset.empty() && ResolvePresetFile(presetsFolder, p.audioPreset, preset) == 0)
            AppendOption(line, o[kOptAudioPreset], preset);
    }

    // What of the source is kept: only what differs from keeping everything, so
    // that a run that keeps it all has the same command line as before.
    if (p.noMetadata)
        AppendOption(line, o[kOptNoMetadata]);
    if (p.firstTracksOnly)
        AppendOption(line, o[kOptFirstTracks]);
    if (p.noPrivateTags)
        AppendOption(line, o[kOptNoPrivateTags]);
    // Track 0 is written; -1 leaves the choice to the tool.
    if (p.audioTrack >= 0)
        AppendOption(line, o[kOptAudioTrack], p.audioTrack);
    // Every file, even an empty name: "-burnsub" counts them.
    for (const std::string& file : p.subtitleFiles)
        AppendOption(line, o[kOptSubtitleFile], file);
    // Written for any index from 0 up; it counts the source's own tracks first, then the -subfile
    // entries written above.
    if (p.burnSubtitle >= 0)
        AppendOption(line, o[kOptBurnSubtitle], p.burnSubtitle);

    // The extra options are written raw as one token: not quoted, not cut, and nothing when empty.
    AppendToken(line, p.extraOptions);
    // "-y" has no format, so it is written on every call, just before the output.
    AppendOption(line, o[kOptOverwrite]);
    // The output row has no name, so the quoted path stands alone as the last token.
    if (!p.outputPath.empty())
        AppendOption(line, o[kOptOutput], p.outputPath);
    return line;
}

// Gives the quoted tool path, the quoted media path, then "-o" and the quoted XML path.
std::string BuildProbeCommand(const std::string& toolPath, const std::string& mediaPath,
                              const std::string& xmlPath) {
    std::string line = platform::QuoteArgument(toolPath);
    AppendOption(line, kProbeOptions[kProbeOptInput], mediaPath);
    AppendOption(line, kProbeOptions[kProbeOptOutput], xmlPath);
    return line;
}

}  // namespace tools
