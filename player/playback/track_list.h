// The playing file's audio and subtitle tracks as the tool last reported them,
// with the choices the keys cycle through and the words the menus show.
#pragma once

#include "common/playback_protocol/track_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace playback {

class TrackList {
public:
    void Assign(std::vector<TrackRecord> tracks) { tracks_ = std::move(tracks); }
    void Clear() { tracks_.clear(); }

    // The tracks of one kind (kTrackAudio, kTrackSubtitle) in the tool's order.
    std::vector<TrackRecord> Of(uint8_t kind) const;
    // The chosen track's id, 0 for none.
    int SelectedId(uint8_t kind) const;
    // What "next" leads to: the audio tracks go round; the subtitles go round
    // through "off" (0) after the last. 0 when there is nothing to choose.
    int NextAudioId() const;
    int NextSubtitleId() const;

    // "French - Commentary", "French", "Commentary", or "Track 2" (its place
    // among its kind, from 1) when the file names neither.
    static std::string Label(const TrackRecord& track, int number);
    // An ISO 639 code as a language's English name; other text as it is.
    static std::string LanguageName(const std::string& code);

private:
    std::vector<TrackRecord> tracks_;
};

}  // namespace playback
