// The texts that show a preset: its line in the main window's preset list and its
// summary in the presets manager.
#pragma once

#include "converter/catalog/format_preset.h"

#include <string>

namespace catalog {

// The name; for a video preset with a size, a tab and "1280 x 720"; for an audio-only
// preset with a bit rate, a tab and "128 kbps". The text after the tab is right-aligned.
std::string PresetLabel(const FormatPreset& preset);

// "MP4; Video: H.264, Size=1280x720, Frame Rate=25 fps, Bit Rate=10000 kbps; Audio: AAC,
// Channels=Stereo, Sample Rate=44100, Bit Rate=192 kbps".
std::string PresetSummary(const FormatPreset& preset);

}  // namespace catalog
