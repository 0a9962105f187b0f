// The working state of the stream settings panel, without widgets: the format,
// the chosen video and audio entries, the value lists of those entries with the
// chosen item of each, the typed values where an entry allows any value, the
// "same quality" flag and whether each stream is on. It is filled from a preset,
// follows the user's choices and is written back into a preset.
#pragma once

#include "converter/catalog/format_preset.h"
#include "converter/catalog/media_format.h"
#include "converter/formatdialogs/value_lists.h"

namespace formatdialogs {

struct VideoChoice {
    catalog::VideoCodecEntry* entry = nullptr;
    ValueList sizes, frameRates, bitRates;
    int size = -1, frameRate = -1, bitRate = -1;  // chosen items
    // Set when the entry allows any value: the typed box replaces the list.
    bool anySize = false, anyFrameRate = false, anyBitRate = false;
    catalog::FrameSize typedSize;
    catalog::Fraction typedFrameRate;
    int32_t typedBitRate = 0;
    // Quality-based rate control, for the entries that offer it (empty lists otherwise):
    // a quality other than "Off" replaces the bit rate.
    ValueList qualities, speeds;
    int quality = -1, speed = -1;
    bool sameQuality = false;
    bool on = false;
};

struct AudioChoice {
    catalog::AudioCodecEntry* entry = nullptr;
    ValueList channels, sampleRates, bitRates;
    int channel = -1, sampleRate = -1, bitRate = -1;
    bool on = false;
};

// Which parts of the panel can be used.
struct PanelEnabling {
    bool videoCheck = false, audioCheck = false;        // the "Video" and "Audio" check boxes
    bool videoFrame = false, audioFrame = false;        // the two boxes themselves
    bool videoControls = false, audioControls = false;  // labels, lists and boxes inside
    bool qualityControls = false;                       // the entry offers quality and speed
    bool videoBitRate = false;                          // no quality replaces the bit rate
};

class StreamSettings {
public:
    // Takes the preset's format and fills everything from the preset.
    void FillFrom(const catalog::FormatPreset& preset);
    // No format: empty lists, both streams off.
    void Clear();

    const catalog::MediaFormat* Format() const { return format_; }
    bool HasVideo() const { return format_ && format_->HasVideo(); }
    bool HasAudio() const { return format_ && format_->HasAudio(); }

    // Positions in the format's entry lists (-1 for none), and choosing another
    // entry: its value lists are refilled for the preset the panel was filled from.
    int VideoEntryIndex() const;
    int AudioEntryIndex() const;
    void SelectVideoEntry(int index);
    void SelectAudioEntry(int index);

    void SetVideoOn(bool on) { video_.on = HasVideo() && on; }
    void SetAudioOn(bool on) { audio_.on = HasAudio() && on; }

    VideoChoice& Video() { return video_; }
    const VideoChoice& Video() const { return video_; }
    AudioChoice& Audio() { return audio_; }
    const AudioChoice& Audio() const { return audio_; }

    PanelEnabling Enabling() const;
    // Whether the chosen quality replaces the bit rate.
    bool QualityChosen() const;

    // Writes the choices into `target` (a preset of the same format): flags
    // reset, then entry and values of each stream that is on, or the stream's
    // off bit. Name, aspect and preset names are left as they are.
    void WriteInto(catalog::FormatPreset& target) const;

private:
    void FillVideoValues();
    void FillAudioValues();

    const catalog::MediaFormat* format_ = nullptr;
    catalog::PresetRecord source_;  // the preset the panel was filled from
    VideoChoice video_;
    AudioChoice audio_;
};

}  // namespace formatdialogs

namespace formatdialogs {

// The position in a format's preset list (presets, then Custom) whose settings
// the panel's choices equal: the first equal preset, else the Custom position.
// -1 for a format without a Custom preset, where nothing is matched.
int MatchingPosition(const StreamSettings& settings, catalog::MediaFormat& format);

}  // namespace formatdialogs
