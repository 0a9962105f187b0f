/*
 * Holds the Options page's cut range and volume as plain numbers: read from an item in the
 * constructor, adjusted by the setters and written back by ApplyTo. Every value passes through
 * Clamp or std::clamp, and a zero duration turns the cut setters into no-ops.
 */
#include "converter/properties/conversion_options.h"

#include "common/tools/formatters.h"

#include <algorithm>
#include <cstdio>

namespace properties {

// The factor is 100/256; 300 gives 117.1875, truncated to 117.
int32_t VolumePercent(int32_t volume) { return static_cast<int32_t>(volume * 0.390625); }

std::string VolumeText(int32_t volume) {
    char text[64];
    std::snprintf(text, sizeof text, "Change audio volume: %d %%", VolumePercent(volume));
    return text;
}

std::string RangeTimeText(int64_t ms) { return tools::FormatMilliseconds(ms, false, true, true); }

ConversionOptions::ConversionOptions(const converter::ConvertItem& item) {
    // Microseconds to milliseconds, truncated; a length beyond 24 days is not a cut range.
    const int64_t ms = item.sourceInfo.duration / 1000;
    // Example: 5,000,000 µs gives 5000 ms and a range 0 to 4999; a negative duration clamps to 0,
    // which disables cutting.
    duration_ = static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX));
    if (CanCut()) {
        start_ = Clamp(item.cutStart);
        // An uncut end of -1 shows as the range maximum, so the end box starts unchecked.
        end_ = Clamp(item.cutEnd == -1 ? RangeMaximum() : item.cutEnd);
        startBox_ = start_ > 0;
        endBox_ = end_ < RangeMaximum();
    } else {
        start_ = 0;
        end_ = -1;
    }
    hasAudio_ = (item.sourceInfo.flags & tools::kMediaHasAudio) != 0;
    if (hasAudio_) {
        volume_ = std::clamp(item.volume, 0, kVolumeMaximum);
        volumeBox_ = item.volume != kVolumeUnchanged;
    }
}

int32_t ConversionOptions::Clamp(int32_t value) const {
    // Without a known length every value collapses to 0.
    return CanCut() ? std::clamp(value, 0, RangeMaximum()) : 0;
}

int32_t ConversionOptions::CutLength() const {
    const int64_t length = static_cast<int64_t>(end_) - start_ + 1;
    // Example: start 1000, end 4999 give 4000; end -1 with start 0 gives 0.
    return length < 0 ? 0 : static_cast<int32_t>(length);
}

void ConversionOptions::SetStartBox(bool checked) {
    if (!CanCut()) return;
    startBox_ = checked;
    if (!checked) start_ = 0;
}

void ConversionOptions::SetEndBox(bool checked) {
    if (!CanCut()) return;
    endBox_ = checked;
    if (!checked) end_ = RangeMaximum();
}

void ConversionOptions::SetSelection(int32_t start, int32_t end) {
    if (!CanCut()) return;
    start_ = Clamp(start);
    end_ = Clamp(end);
}

void ConversionOptions::SetVolumeBox(bool checked) {
    if (hasAudio_) volumeBox_ = checked;
}

void ConversionOptions::SetVolume(int32_t volume) { volume_ = std::clamp(volume, 0, kVolumeMaximum); }

void ConversionOptions::ApplyTo(converter::ConvertItem& item) const {
    if (CanCut()) {
        // An end at the range maximum counts as uncut even when its box is checked.
        const bool endBox = endBox_ && end_ < RangeMaximum();
        item.cutStart = startBox_ && start_ > 0 ? start_ : 0;
        item.cutEnd = endBox && end_ > 0 ? end_ : -1;
        // Example: start 3000 and end 2000 store 0 and -1, the whole source.
        if (item.cutEnd > 0 && item.cutStart >= item.cutEnd) {
            item.cutStart = 0;
            item.cutEnd = -1;
        }
    }
    // SetVolume may change volume_ without audio, but it is stored only when the source has audio.
    if (hasAudio_) item.volume = volumeBox_ ? volume_ : kVolumeUnchanged;
}

}  // namespace properties
