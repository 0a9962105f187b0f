// Describes one media file with libavformat, in the terms of the MediaInfos document.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/tools/media_info.h"

namespace sarvit {

// Stream types written into the document besides 0 (video) and 1 (audio).
constexpr int32_t kTypeSubtitle = 2;
constexpr int32_t kTypeData = 3;
constexpr int32_t kTypeAttachment = 4;
// A picture stored with the media (an album cover): not video, so a song with a
// cover stays an audio file.
constexpr int32_t kTypeCoverPicture = 5;

// Stream flags.
constexpr uint32_t kStreamDefault = 1u << 0;        // the file marks it as the default
constexpr uint32_t kStreamCoverPicture = 1u << 1;   // an attached picture (type 5)
constexpr uint32_t kStreamSinglePicture = 1u << 2;  // one picture, not a moving video

struct ProbeLimits {
    // Opening the file and finding its streams must end within this time.
    std::chrono::milliseconds open{5000};
    // The packet scan that fills in what the container does not state.
    std::chrono::milliseconds scan{1500};
    int64_t scanBytes = 16LL << 20;
};

// Fills `info` (in its reset state) and returns an empty string, or returns one
// line saying why the file could not be described.
std::string DescribeMediaFile(const std::string& path, tools::MediaInfo& info, const ProbeLimits& limits = {});

// The MediaInfos document for `info`, UTF-8 text.
std::string FormatMediaInfos(const tools::MediaInfo& info);

}  // namespace sarvit
