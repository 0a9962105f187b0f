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
constexpr uint32_t kMediaHasCover = 1u << 2;  // a cover picture stream (type 5)
// Stream types the prober writes besides video and audio.
constexpr int32_t kStreamTypeSubtitle = 2;
constexpr int32_t kStreamTypeData = 3;
constexpr int32_t kStreamTypeAttachment = 4;
// A picture stored with the media (an album cover): not video, so a song with a
// cover stays an audio file.
constexpr int32_t kStreamTypeCoverPicture = 5;

// Stream flags as the prober writes them.
constexpr uint32_t kStreamFlagDefault = 1u << 0;        // the file marks it as the default
constexpr uint32_t kStreamFlagCoverPicture = 1u << 1;   // an attached picture (type 5)
constexpr uint32_t kStreamFlagSinglePicture = 1u << 2;  // one picture, not a moving video
constexpr uint32_t kStreamFlagForced = 1u << 3;         // forced subtitles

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
    std::string language;   // as the file states it (ISO 639-2 mostly), empty when unknown
    std::string title;      // the track's own name
    int32_t rotation = 0;   // video: clockwise degrees to turn for display (0, 90, 180, 270)
    bool mirrored = false;  // video: the display matrix flips the picture
};

// A chapter: times in microseconds from the start of the file.
struct MediaChapter {
    int64_t start = 0;
    int64_t end = 0;
    std::string title;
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
    std::vector<MediaChapter> chapters;
    std::vector<int32_t> videoStreams;
    int32_t firstVideoStream = -1;
    std::vector<int32_t> audioStreams;
    int32_t firstAudioStream = -1;

    int64_t DurationMs() const { return static_cast<int64_t>(duration * 0.001); }
};

// Reads the prober's MediaInfos document into info, which must be in its reset
// state. Returns 0, or -1 when the file cannot be read or parsed or lacks the
// MediaInfos root or its MediaInfo element. Missing attributes leave fields reset,
// values that do not parse leave them unchanged.
int ReadMediaInfos(const std::string& xmlPath, MediaInfo& info);
// The same for a document held in memory.
int ReadMediaInfosText(const std::string& xmlText, MediaInfo& info);

// Fills the derived index lists and sets flags bit 0 (video), bit 1 (audio) and
// bit 2 (a cover picture).
void ClassifyStreams(MediaInfo& info);

// The first video or audio stream, or nullptr.
const MediaStream* FirstVideoStream(const MediaInfo& info);
const MediaStream* FirstAudioStream(const MediaInfo& info);

// No video stream and at least one audio stream.
bool HasOnlyAudio(const MediaInfo& info);

// Codec numbers the prober gives to single pictures (JPEG family, PNG, BMP, GIF,
// TIFF, the PNM family, TARGA and other picture formats).
bool IsStillPictureCodec(int32_t codec);

// Exactly one stream, and that a single picture: such a file is not media to convert.
bool IsSingleStillPicture(const MediaInfo& info);

}  // namespace tools
