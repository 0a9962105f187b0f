// The command lines of the encoding and probing tools. Tokens are separated by single
// blanks; quoted values go through platform::QuoteArgument, so that any file name
// comes back as one argument from platform::SplitCommandLine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/tools/encode_params.h"

namespace tools {

// What an option's value is; informational, the builder uses name, format and quoting.
enum class OptionValueKind : int {
    None = 0,
    Integer = 1,
    Text = 2,
    Time = 3,
    SizePair = 4,
    RatioPair = 5,
    StreamPair = 6,
    Integer64 = 7,
};

struct EncodeOption {
    const char* name;     // nullptr for the output file
    OptionValueKind kind;
    const char* format;   // printf format of the value; nullptr when the option takes none
    bool quoted;          // value written between double quotes
    bool path = false;    // value is a file path: never shortened
};

// Rows of kEncodeOptions.
enum EncodeOptionId : int {
    kOptOutput, kOptInput, kOptMuxer, kOptStart, kOptDuration, kOptSizeLimit, kOptInputOffset,
    kOptTitle, kOptAuthor, kOptCopyright, kOptComment, kOptAlbum, kOptYear, kOptTrack,
    kOptOverwrite, kOptNoVideo, kOptVideoCodec, kOptSize, kOptFrameRate, kOptVideoBitRate, kOptAspect,
    kOptSameQuality, kOptCropLeft, kOptCropTop, kOptCropRight, kOptCropBottom, kOptVideoPreset,
    kOptVideoFrames, kOptNoAudio, kOptAudioCodec, kOptChannels, kOptSampleRate, kOptAudioBitRate,
    kOptVolume, kOptAudioPreset, kOptMap, kOptThreads, kOptBufferSize,
    // What of the source is kept besides one video and one audio stream.
    kOptNoMetadata, kOptFirstTracks, kOptNoPrivateTags, kOptAudioTrack, kOptSubtitleFile, kOptBurnSubtitle,
    kOptQuality, kOptSpeed,
    kEncodeOptionCount
};
extern const EncodeOption kEncodeOptions[kEncodeOptionCount];

// The probing tool's two rows: the media file (no name) and "-o" with the XML file.
enum ProbeOptionId : int { kProbeOptInput, kProbeOptOutput, kProbeOptionCount };
extern const EncodeOption kProbeOptions[kProbeOptionCount];

// Longest formatted value, in bytes; longer text values are cut at a character
// boundary. File paths are never cut: a shortened path would name another file.
constexpr size_t kMaxOptionValue = 1023;

// Nothing when text is empty; otherwise a blank (unless line is empty) and the text.
void AppendToken(std::string& line, std::string_view text);

// Appends the option's name (when it has one) and its value formatted with the
// row's format (when it has one), each as a token. The overload must match the
// row's format: text for "%s", one integer for "%d" and the 64-bit row, two for pairs.
void AppendOption(std::string& line, const EncodeOption& option);
void AppendOption(std::string& line, const EncodeOption& option, std::string_view text);
void AppendOption(std::string& line, const EncodeOption& option, int64_t value);
void AppendOption(std::string& line, const EncodeOption& option, int32_t first, int32_t second);

// Sets `path` to <presetsFolder>/<name>.preset and returns 0 when that file exists;
// -1 otherwise (also for an empty or missing folder, and for a name that is not a
// plain file name).
int ResolvePresetFile(const std::string& presetsFolder, const std::string& name, std::string& path);

// The encoding tool's command line for one run, options in their fixed order.
std::string BuildEncodeCommand(const std::string& toolPath, const std::string& presetsFolder,
                               const EncodeParams& params);

// The probing tool's command line: tool, media file, "-o", XML file.
std::string BuildProbeCommand(const std::string& toolPath, const std::string& mediaPath,
                              const std::string& xmlPath);

}  // namespace tools
