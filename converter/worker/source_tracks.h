// The source's tracks as a conversion chooses among them: its audio tracks, its
// subtitle tracks and the subtitle files beside it, which target keeps one audio
// track only, and what an item's choices add to the encoding parameters.
#pragma once

#include "common/tools/encode_params.h"
#include "common/tools/media_info.h"
#include "convert_item.h"

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {
class MediaFormat;
}

namespace converter {

// The job flags for the Settings sheet's "Keep tags, cover art and chapters",
// "Keep every audio and subtitle track" and "Remove location and device tags".
constexpr uint32_t LeaveOutFlags(bool keepMetadata, bool keepAllTracks, bool removePrivateTags) {
    return (keepMetadata ? 0 : kJobNoMetadata) | (keepAllTracks ? 0 : kJobFirstTracksOnly) |
           (removePrivateTags ? kJobNoPrivateTags : 0);
}

// Extensions of subtitle files taken from beside a source.
inline constexpr const char* kSubtitleFileExtensions[] = {".srt", ".ass", ".ssa", ".vtt"};

// Subtitle files beside the source that belong to it: the source's own name with a
// subtitle extension ("film.srt" for "film.mkv"), then the same with a language
// tag of two or three letters before the extension ("film.en.srt", "film.ger.ass").
// Each group in name order; the extension's letter case does not matter.
std::vector<std::string> FindSubtitleFiles(const std::string& sourcePath);

// The source's audio tracks and subtitle tracks, as positions in info.streams.
std::vector<int> AudioTracksOf(const tools::MediaInfo& info);
std::vector<int> SubtitleTracksOf(const tools::MediaInfo& info);

// The audio track (0-based) a one-track target takes by itself: the one the source
// marks as its default, else the first; -1 without audio.
int32_t DefaultAudioTrack(const tools::MediaInfo& info);

// Whether the format's output holds a single audio track: the audio formats, and
// DV, VCD, SVCD, FLV, GIF and SWF.
bool TakesOneAudioTrack(const catalog::MediaFormat& format);

// What the item's job adds: the leave-out switches of its job flags, the subtitle
// files beside the source (`subtitleFiles`, found by the caller), the chosen audio
// track where one track goes out (a one-track target, or first tracks only) and
// the subtitle track to burn in, when the output has a picture. Choices that no
// longer match the source are dropped.
void ApplyTrackChoices(tools::EncodeParams& params, const ConvertItem& item, const catalog::MediaFormat& format,
                       const std::vector<std::string>& subtitleFiles);

}  // namespace converter
