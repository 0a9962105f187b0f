// An output container: its extension, muxer, the codec entries it accepts, its presets
// and the operations that turn a preset and a source into encoding parameters.
#pragma once

#include "converter/catalog/catalog_item.h"
#include "converter/catalog/codec_entry.h"
#include "converter/catalog/format_preset.h"

#include "common/tools/encode_params.h"
#include "common/tools/media_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

struct BuiltInTable;

class MediaFormat : public CatalogItem {
public:
    MediaFormat() = default;
    MediaFormat(const MediaFormat&) = delete;
    MediaFormat& operator=(const MediaFormat&) = delete;

    bool HasVideo() const { return (flags & kFormatHasVideo) != 0; }
    bool HasAudio() const { return (flags & kFormatHasAudio) != 0; }

    // The format's own entry of that identifier (exact, case-sensitive), or none.
    VideoCodecEntry* FindVideoEntry(std::string_view identifier) const;
    AudioCodecEntry* FindAudioEntry(std::string_view identifier) const;

    // Position of the preset in the list, or -1.
    int32_t PositionOf(const FormatPreset* preset) const;

    // The default preset, or none when the list is empty.
    PresetPtr DefaultPresetOrNone() const;

    std::string displayName;
    std::string extension;       // with the leading point
    std::string containerLabel;  // first part of every preset summary
    std::string muxer;           // for "-f"; empty lets the tool choose by extension
    std::vector<std::unique_ptr<VideoCodecEntry>> videoEntries;  // empty without video
    int32_t defaultVideoEntry = 0;
    std::vector<std::unique_ptr<AudioCodecEntry>> audioEntries;  // empty without audio
    int32_t defaultAudioEntry = 0;
    std::vector<PresetPtr> presets;
    int32_t defaultPreset = 0;
    int32_t rememberedPreset = -1;  // last chosen in the main window; not stored
    PresetPtr customPreset;         // the user's own settings, named "Custom"
    int32_t customPosition = -1;    // in the preset list filled last; not stored
    std::string extraOptions;       // appended to every conversion of this format
    const BuiltInTable* builtIn = nullptr;
};

// A new format of a built-in identifier with its codec entries and Custom preset and no
// presets; none for an unknown identifier. A given display name replaces the built-in one.
std::unique_ptr<MediaFormat> MakeFormat(std::string_view identifier,
                                        const char* displayName = nullptr);

// A new preset of the format with all values zero (no entries, everything Auto).
PresetPtr NewPreset(MediaFormat& format);

// Replaces the preset list by the built-in presets and sets the built-in default.
// Presets taken out of the list stay valid for whoever still holds them.
void LoadBuiltInPresets(MediaFormat& format);

// Copies the record into the preset and binds its entries from the codec identifiers;
// false when an identifier is not one of the format's entries.
bool AssignPreset(FormatPreset& preset, const PresetRecord& record);

// The preset's values resolved against the source streams (either may be none): encoder
// names instead of identifiers, the muxer in the name field.
PresetRecord ResolvePreset(const MediaFormat& format, const FormatPreset& preset,
                           const tools::MediaStream* video, const tools::MediaStream* audio);

// Whether the preset's encoder runs with several threads (and so uses every
// core by itself), for a source with video and audio.
bool EncoderUsesEveryCore(const FormatPreset& preset);

// Fills the video and audio part of `params` from the preset and the source streams.
// False only when an entry refuses the parameters.
bool BuildEncodeParams(MediaFormat& format, tools::EncodeParams& params, const FormatPreset& preset,
                       const tools::MediaStream* video, const tools::MediaStream* audio);

// The same with the first video and first audio stream of a probed source.
bool BuildEncodeParams(MediaFormat& format, tools::EncodeParams& params, const FormatPreset& preset,
                       const tools::MediaInfo& source);

// The source's first video or audio stream, or none.
const tools::MediaStream* FirstVideoStreamOf(const tools::MediaInfo& info);
const tools::MediaStream* FirstAudioStreamOf(const tools::MediaInfo& info);

// True when the two presets count as the same settings (names, aspects and preset
// names aside; quality and speed count); frame rates within 0.001 of each other are equal.
bool PresetsMatch(const FormatPreset& a, const FormatPreset& b);

// Position of the first preset of the format equal to the candidate, or -1.
int32_t FindPreset(const MediaFormat& format, const FormatPreset& candidate);

}  // namespace catalog
