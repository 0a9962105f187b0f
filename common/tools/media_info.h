// What the prober reports about a file. Times in microseconds, sizes in bytes,
// bit rates in bits per second. Strings are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int32_t kStreamTypeVideo = 0;
constexpr int32_t kStreamTypeAudio = 1;

constexpr uint32_t kMediaHasVideo = 1u << 0;  // MediaInfo flags after ClassifyStreams
constexpr uint32_t kMediaHasAudio = 1u << 1;

struct MediaStream {
    int32_t type = 0;
    uint32_t flags = 0;
    std::string format;
    int32_t codec = 0;
    int64_t startTime = 0;
    int64_t duration = 0;
    int64_t frames = 0;
    int32_t bitRate = 0;
    int32_t frameRateNum = 0, frameRateDen = 0;
    int32_t width = 0, height = 0;
    int32_t aspectNum = 0, aspectDen = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
};

struct MediaInfo {
    uint32_t flags = 0;
    std::string format;
    int64_t size = 0;
    int64_t startTime = 0;
    int64_t duration = 0;
    int32_t bitRate = 0;
    int32_t streamCount = 0;
    std::string title, author, copyright, comment, album, genre;
    int32_t year = 0;
    int32_t track = 0;
    std::vector<MediaStream> streams;  // in document order
    std::vector<int32_t> videoStreams;
    int32_t firstVideoStream = -1;
    std::vector<int32_t> audioStreams;
    int32_t firstAudioStream = -1;

    int64_t DurationMs() const { return static_cast<int64_t>(duration * 0.001); }
};

}  // namespace tools
