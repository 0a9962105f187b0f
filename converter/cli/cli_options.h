// The command line of corvina-cli.
#pragma once

#include "shard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Exit codes.
constexpr int kExitSucceeded = 0;
constexpr int kExitFileFailed = 1;     // a file failed, or a conflict cancelled it
constexpr int kExitUsage = 2;          // bad options, unknown format or preset, nothing to convert
constexpr int kExitInterrupted = 130;  // SIGINT or SIGTERM

// A cut range in milliseconds; end -1 means to the end.
struct CutRange {
    int32_t startMs = 0;
    int32_t endMs = -1;
};

struct CliOptions {
    std::string format;                  // identifier (MC_mp4) or display name (MP4)
    std::string preset;                  // name or 1-based position; empty: the format's default
    std::string outputFolder;
    bool sameFolder = false;
    std::optional<int32_t> overwrite;    // 0 ask, 2 always overwrite, 4 always rename
    bool recursive = false;
    std::optional<std::string> filter;   // none: the user's default filter
    std::optional<CutRange> cut;
    std::optional<int32_t> volume;       // 0..512, 256 unchanged
    // What of the source to leave out, besides what Corvina's settings leave out.
    bool noMetadata = false;             // tags, cover art and chapters
    bool firstTracksOnly = false;        // every audio track but one, subtitles
    bool noPrivateTags = false;          // location and device tags
    bool listFormats = false;
    std::optional<std::string> listPresets;
    bool json = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> inputs;

    // Running as one of many workers.
    std::optional<ShardRequest> shard;
    std::optional<int> shardCount;       // with --shard auto and a Kubernetes index
    std::optional<std::string> filesFrom;
    bool nulSeparated = false;           // -0: the list's paths end with NUL bytes
    bool skipExisting = false;
    std::string logFile;                 // empty: no log
    int jobs = 1;                        // files converted at once; 0 = auto
};

struct ParsedCommandLine {
    CliOptions options;
    std::string error;   // not empty: a usage error, exit code 2
};

// Parses the arguments after the program name. Options take their value as the
// next argument or after "=" ("--format=MP4"); "--" ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// "START-END" with times as seconds, M:SS or H:MM:SS, each with optional
// fractions ("1:30.5"); either side may be left empty ("90-", "-1:00").
std::optional<CutRange> ParseCutRange(const std::string& text);
// One time as above, in milliseconds; none when it does not parse.
std::optional<int64_t> ParseTimeMs(const std::string& text);

// The volume as a percentage (0 to 200, 100 unchanged) on the scale of 256 per 100 %.
std::optional<int32_t> ParseVolumePercent(const std::string& text);

// --jobs: "auto" (0) or 1 to 64.
std::optional<int> ParseJobs(const std::string& text);

std::string UsageText();
std::string VersionText();

}  // namespace cli
