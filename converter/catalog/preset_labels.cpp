/*
 * Builds the two display texts of a preset from its record and bound entries. PresetLabel gives
 * the name alone, or the name, a tab and either a size or an audio bit rate. PresetSummary joins
 * the format's container label with a video part and an audio part; each part appears only when
 * that entry is bound, and zero values show as "Auto".
 */
#include "converter/catalog/preset_labels.h"

#include "common/tools/formatters.h"
#include "converter/catalog/media_format.h"

#include <cstdint>

namespace catalog {
namespace {

std::string Kbps(int32_t bitsPerSecond) { return tools::FormatBitRate(bitsPerSecond, "%.3f", true); }

// A rate with a negative member has no number, only its unit.
std::string Fps(int32_t num, int32_t den) {
    return num > 0 && den > 0 ? tools::FormatFrameRate(num, den, "%.3f", true) : std::string(" fps");
}

std::string Channels(int32_t count) { return tools::FormatChannels(count); }

}  // namespace

std::string PresetLabel(const FormatPreset& preset) {
    const PresetRecord& s = preset.settings;
    std::string name = s.name.str();
    // Video takes precedence: a preset with a video entry and a nonzero size shows its size even
    // when it also has audio, and a size with one zero member shows the name alone.
    if (preset.videoEntry && !(s.videoFlags & kPresetStreamOff) && s.width != 0 && s.height != 0)
        return name + "\t" + std::to_string(s.width) + " x " + std::to_string(s.height);
    // The audio rate is shown only when no video entry is bound, so a video preset with an Auto
    // size falls through to the plain name.
    if (!preset.videoEntry && preset.audioEntry && !(s.audioFlags & kPresetStreamOff) &&
        s.audioBitRate != 0) {
        // Negative rates have no text.
        return name + "\t" + (s.audioBitRate > 0 ? Kbps(s.audioBitRate) : std::string());
    }
    return name;
}

std::string PresetSummary(const FormatPreset& preset) {
    const PresetRecord& s = preset.settings;
    // Zero is "Auto", a positive rate is formatted, and a negative one gives empty text, leaving
    // "Bit Rate=" with nothing after it.
    auto bitRate = [](int32_t bps) {
        if (bps == 0)
            return std::string("Auto");
        return bps > 0 ? Kbps(bps) : std::string();
    };
    std::string video;
    if (const VideoCodecEntry* e = preset.videoEntry) {
        std::string size = s.width != 0 && s.height != 0
                               ? std::to_string(s.width) + "x" + std::to_string(s.height)
                               : "Auto";
        // Zero in either member means "Auto"; a negative member passes this test, and Fps then
        // prints the unit alone.
        std::string rate = s.frameRateNum != 0 && s.frameRateDen != 0
                               ? Fps(s.frameRateNum, s.frameRateDen)
                               : "Auto";
        video = e->DisplayName() + ", Size=" + size + ", Frame Rate=" + rate;
        // A quality-based preset names its quality instead of a bit rate.
        if (s.videoQuality > 0)
            video += ", Quality=" + std::to_string(s.videoQuality);
        else
            video += ", Bit Rate=" + bitRate(s.videoBitRate);
        if (!s.videoSpeed.empty())
            video += ", Speed=" + s.videoSpeed.str();
    }
    std::string audio;
    if (const AudioCodecEntry* a = preset.audioEntry) {
        std::string channels = s.channels != 0 ? Channels(s.channels) : "Auto";
        std::string rate = s.sampleRate != 0 ? std::to_string(s.sampleRate) : "Auto";
        audio = a->DisplayName() + ", Channels=" + channels + ", Sample Rate=" + rate +
                ", Bit Rate=" + bitRate(s.audioBitRate);
    }
    // A preset with neither entry is summarised by the container label alone.
    std::string text = preset.format->containerLabel;
    if (!video.empty())
        text += "; Video: " + video;
    if (!audio.empty())
        text += "; Audio: " + audio;
    return text;
}

}  // namespace catalog
