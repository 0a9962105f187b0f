// One row of the converter's list: the job settings of one source file, its
// status and what is known about source and output.
#pragma once

#include "common/tools/media_info.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace catalog {
class FormatPreset;
}

namespace converter {

// Per-file status; the texts and state images are given by StatusText/StatusImage.
enum ConvertStatus : int32_t {
    kStatusNone = 0,
    kStatusPreparing = 1,
    kStatusConverting = 2,
    kStatusSucceeded = 10,
    kStatusCanceled = 20,
    kStatusCanceledExists = 21,
    kStatusFailed = 40,
    kStatusFailedNoSource = 41,
    kStatusFailedUnsupported = 42,
    kStatusFailedOutputFolder = 43,
    kStatusFailedConvert = 44,
};

constexpr uint32_t kJobSaveToInputFolder = 1u << 0;  // job flags
// What of the source is left out (the Settings sheet's choices at the start of the file).
constexpr uint32_t kJobNoMetadata = 1u << 1;       // its tags, cover art and chapters
constexpr uint32_t kJobFirstTracksOnly = 1u << 2;  // every audio track but one, its subtitles
constexpr uint32_t kJobNoPrivateTags = 1u << 3;    // location and device tags
constexpr uint32_t kJobLeaveOutMask = kJobNoMetadata | kJobFirstTracksOnly | kJobNoPrivateTags;

constexpr uint32_t kItemSourceProbed = 1u << 0;      // item flags
constexpr uint32_t kItemThumbnailTried = 1u << 2;
constexpr uint32_t kItemThumbnailPresent = 1u << 3;
constexpr uint32_t kItemOutputProbed = 1u << 9;

constexpr int32_t kKindOther = 0;
constexpr int32_t kKindVideo = 1;
constexpr int32_t kKindAudioOnly = 2;

struct ConvertItem {
    uint32_t jobFlags = 0;
    std::string sourcePath;
    std::string outputFolder;
    std::shared_ptr<catalog::FormatPreset> preset;  // kept alive while the item uses it
    int32_t cutStart = 0;   // ms
    int32_t cutEnd = -1;    // ms, -1 = to the end
    int32_t volume = 256;
    // The audio track (0-based among the source's) for an output of one track, -1:
    // the source's default; the subtitle track to burn in (the source's own, then
    // the subtitle files beside it), -1: none. Set on the "Options" page.
    int32_t audioTrack = -1;
    int32_t burnSubtitle = -1;
    std::string outputPath;
    int32_t status = kStatusNone;
    std::string statusReason;  // why it failed ("no space left on the device"); empty when unknown
    std::string statusNote;    // a warning beside success ("converted 0:05 of 1:00")
    uint32_t flags = 0;
    int32_t kind = kKindOther;
    tools::MediaInfo sourceInfo;
    tools::MediaInfo outputInfo;
    QImage thumbnail;
};

}  // namespace converter
