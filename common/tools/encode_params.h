// One run of the encoding tool: input, output, times, tags, video and audio settings.
// Strings are UTF-8. A value of 0 (or empty) leaves the choice to the tool, except
// volume (256 = unchanged), track and map (-1 = unset).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr uint32_t kEncodeFlagThreads = 1u << 0;    // flags: pass the thread count
constexpr uint32_t kStreamFlagDisabled = 1u << 31;  // video/audio flags: no such stream
constexpr uint32_t kVideoFlagSameQuality = 1u << 0; // video flags: "-sameq"
constexpr int32_t kVolumeUnchanged = 256;

struct EncodeParams {
    uint32_t flags = 0;
    int32_t threadCount = 0;
    int32_t bufferSize = 0;
    std::string inputPath;
    int32_t start = 0;       // ms, "-ss"
    int32_t duration = 0;    // ms, "-t"
    int64_t sizeLimit = 0;   // bytes, "-fs"
    std::string muxer;       // "-f"
    std::string outputPath;
    int32_t map[4] = {-1, -1, -1, -1};  // two "-map" pairs input:stream
    std::string title, author, copyright, comment, album, genre;
    int32_t year = 0;
    int32_t track = -1;

    uint32_t videoFlags = 0;
    int32_t cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    std::string videoCodec;
    int32_t width = 0, height = 0;
    int32_t aspectNum = 0, aspectDen = 0;
    int32_t frameRateNum = 0, frameRateDen = 0;
    int32_t videoBitRate = 0;   // bits per second
    int32_t frameCount = 0;     // "-vframes"
    std::string videoPreset;

    uint32_t audioFlags = 0;
    std::string additionalInputPath;
    int32_t additionalInputOffset = 0;  // ms, "-itsoffset"
    std::string audioCodec;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t audioBitRate = 0;   // bits per second
    int32_t volume = kVolumeUnchanged;
    std::string audioPreset;
    std::string extraOptions;

    // What of the source besides one video and one audio stream reaches the output.
    // By default the tool keeps everything the target container holds; each of these
    // takes the command-line option shown and is written only when set.
    bool noMetadata = false;        // "-nometadata": no tags, cover or chapters of the source
    bool firstTracksOnly = false;   // "-firsttracks": one audio track, no subtitles
    bool noPrivateTags = false;     // "-noprivatetags": no location or device tags
    int32_t audioTrack = -1;        // "-atrack": the source audio track (0-based) for a one-track target
    int32_t burnSubtitle = -1;      // "-burnsub": subtitle track burnt into the picture (0-based:
                                    //  the source's own tracks, then subtitleFiles)
    std::vector<std::string> subtitleFiles;  // "-subfile", one each: subtitle files beside the source

    // Quality-based rate control of the encoders that offer it.
    int32_t videoQuality = 0;   // "-crf": constant rate factor; 0: none, the bit rate rules
    std::string videoSpeed;     // "-preset": the encoder's own speed preset
};

// Sets every field to its reset value.
void Reset(EncodeParams& params);

// Rounds a positive odd width or height down to the next even number; returns 1.
int NormaliseSize(EncodeParams& params);

// Appends raw options, separated from existing ones by a blank.
void AppendExtraOptions(EncodeParams& params, const std::string& text);

}  // namespace tools
