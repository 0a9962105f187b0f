// The tool's command line: the option record and its parser.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tulmek {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

struct InputSpec {
    std::string path;
    int64_t offsetUs = 0;  // "-itsoffset" given before this input
};

struct StreamMap {
    int input = 0;
    int stream = 0;
};

struct CropEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

struct VideoOptions {
    bool disabled = false;         // -vn
    std::string codec;             // -vcodec; empty: the muxer's default
    int width = 0, height = 0;     // -s
    AVRational aspect{0, 1};       // -aspect (display aspect)
    AVRational rate{0, 1};         // -r
    int64_t bitRate = 0;           // -b:v, bits per second
    bool sameQuality = false;      // -sameq
    double quality = -1;           // -q:v (quantiser)
    std::string presetFile;        // -vpre
    int64_t maxFrames = 0;         // -vframes
    std::string pixelFormat;       // -pix_fmt
    std::string tag;               // -vtag
    KeyValues codecOptions;        // -crf, -preset, -profile:v, -g, ...
};

struct AudioOptions {
    bool disabled = false;  // -an
    std::string codec;      // -acodec
    int channels = 0;       // -ac
    int sampleRate = 0;     // -ar
    int64_t bitRate = 0;    // -b:a, bits per second
    double quality = -1;    // -q:a
    int volume = 256;       // -vol, 256 = unchanged
    std::string presetFile; // -apre
    KeyValues codecOptions;
};

struct Options {
    int threads = -1;             // -threads; -1: automatic
    int64_t bufferSizeBits = 0;   // -bufsize, in bits
    std::vector<InputSpec> inputs;
    std::vector<StreamMap> maps;
    int64_t startUs = 0;          // -ss
    int64_t durationUs = 0;       // -t
    int64_t sizeLimit = 0;        // -fs, bytes
    CropEdges crop;
    KeyValues metadata;           // container tags, in command-line order
    std::string muxer;            // -f
    KeyValues muxerOptions;       // -movflags
    VideoOptions video;
    AudioOptions audio;
    std::string output;
    bool overwrite = false;       // -y
    // What of the source besides one picture and one sound is carried over.
    bool noMetadata = false;      // -nometadata: no source tags, cover or chapters
    bool firstTracksOnly = false; // -firsttracks: one sound track, no subtitles
    bool noPrivateTags = false;   // -noprivatetags: no location or device tags
    int audioTrack = -1;          // -atrack: which source sound track a one-track target takes
    int burnSubtitle = -1;        // -burnsub: subtitle track drawn into the picture
    std::vector<std::string> subtitleFiles;  // -subfile, in order
    bool hasCallbackWindow = false;
    int64_t callbackWindow = 0;
    int64_t context = 0;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // one line for standard error
};

// Parses the arguments after the program name. Unknown options, missing or malformed
// values, and a missing input or output are errors.
ParseResult ParseCommandLine(const std::vector<std::string>& args, Options* options);

}  // namespace tulmek
