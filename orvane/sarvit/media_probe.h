// Describes one media file with libavformat, in the terms of the MediaInfos document.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/tools/media_info.h"

namespace sarvit {

// Stream types and flags written into the document live with the reader.
constexpr int32_t kTypeSubtitle = tools::kStreamTypeSubtitle;
constexpr int32_t kTypeData = tools::kStreamTypeData;
constexpr int32_t kTypeAttachment = tools::kStreamTypeAttachment;
constexpr int32_t kTypeCoverPicture = tools::kStreamTypeCoverPicture;
constexpr uint32_t kStreamDefault = tools::kStreamFlagDefault;
constexpr uint32_t kStreamCoverPicture = tools::kStreamFlagCoverPicture;
constexpr uint32_t kStreamSinglePicture = tools::kStreamFlagSinglePicture;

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
