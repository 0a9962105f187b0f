// The "Options" page's track choices without its widgets: which audio track goes
// into an output of one track, and which subtitle track (the source's own or a
// subtitle file beside it) is burnt into the picture.
#pragma once

#include "converter/worker/convert_item.h"

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {
class FormatPreset;
}

namespace properties {

// What the chosen target does with the source's tracks.
struct TargetTracks {
    bool oneAudioTrack = true;  // one audio track goes out: the choice applies
    bool picture = true;        // the output has a picture to burn subtitles into
    bool audio = true;          // the output has sound at all
};

// The target of a preset (none: not known, every choice open), with what the
// settings leave out (ConvertItem job flags).
TargetTracks TargetTracksOf(const catalog::FormatPreset* preset, uint32_t leaveOut);

// A language as people read it: "English" for "eng", "en" or "ENG"; the code as
// it stands when it is not one; empty for none or "und".
std::string LanguageName(const std::string& code);

// "1: English - Director's commentary": the position from 1, then the language
// and the title where the track has them, else its channels ("Stereo") or "Track".
std::string TrackLabel(int position, const tools::MediaStream& stream);

class TrackOptions {
public:
    // The item's choices for its source; `subtitleFiles` are those beside it.
    TrackOptions(const converter::ConvertItem& item, TargetTracks target, std::vector<std::string> subtitleFiles);

    // "Audio track:": a label per source audio track; usable when the source has
    // one and the target takes one.
    const std::vector<std::string>& AudioLabels() const { return audioLabels_; }
    bool CanChooseAudio() const { return canChooseAudio_; }
    int32_t AudioTrack() const { return audioTrack_; }  // shown: the choice, else the source's default
    void SetAudioTrack(int32_t track);

    // "Burn in subtitles:": "Off", then the source's subtitle tracks, then the
    // files beside it; usable when there is one and the output has a picture.
    const std::vector<std::string>& BurnLabels() const { return burnLabels_; }
    bool CanBurn() const { return canBurn_; }
    int32_t BurnIn() const { return burnIn_; }  // -1 off, else position after "Off"
    void SetBurnIn(int32_t choice);

    // OK: the source's default track is stored as no choice (-1); choices that
    // could not be made on the page are left as they were.
    void ApplyTo(converter::ConvertItem& item) const;

private:
    std::vector<std::string> audioLabels_;
    std::vector<std::string> burnLabels_;
    bool canChooseAudio_ = false;
    bool canBurn_ = false;
    int32_t defaultAudio_ = -1;
    int32_t audioTrack_ = -1;
    int32_t burnIn_ = -1;
};

}  // namespace properties
