// The "Options" page's figures without its widgets: the cut range and the
// volume of one item as the page shows them, and what OK stores.
#pragma once

#include "converter/worker/convert_item.h"

#include <cstdint>
#include <string>

namespace properties {

constexpr int32_t kVolumeUnchanged = 256;  // 256 per 100 %
constexpr int32_t kVolumeMaximum = 512;

// V × 0.390625, truncated: 256 gives 100, 512 gives 200.
int32_t VolumePercent(int32_t volume);
// "Change audio volume: %d %%".
std::string VolumeText(int32_t volume);
// A time as the page's labels show it: hours and milliseconds always.
std::string RangeTimeText(int64_t ms);

class ConversionOptions {
public:
    // Takes the item's cut range and volume; the boxes start checked when the
    // item cuts or changes the volume.
    explicit ConversionOptions(const converter::ConvertItem& item);

    int32_t Duration() const { return duration_; }   // D, milliseconds
    int32_t RangeMaximum() const { return duration_ - 1; }
    int32_t Start() const { return start_; }
    int32_t End() const { return end_; }
    int32_t CutLength() const;                        // E - S + 1, never below 0
    bool CanCut() const { return duration_ > 0; }
    bool StartBox() const { return startBox_; }
    bool EndBox() const { return endBox_; }

    bool HasAudio() const { return hasAudio_; }
    bool VolumeBox() const { return volumeBox_; }
    int32_t Volume() const { return volume_; }

    // Unchecking puts that end back to the whole source.
    void SetStartBox(bool checked);
    void SetEndBox(bool checked);
    // The slider's selection, clamped into the range; S may pass E.
    void SetSelection(int32_t start, int32_t end);
    void SetVolumeBox(bool checked);
    void SetVolume(int32_t volume);

    // OK: stores what the page shows. An unchecked box stores the uncut or
    // unchanged value, a range whose start is not before its end is dropped,
    // and a source of unknown length keeps its cut.
    void ApplyTo(converter::ConvertItem& item) const;

private:
    int32_t Clamp(int32_t value) const;

    int32_t duration_ = 0;
    int32_t start_ = 0;
    int32_t end_ = -1;
    bool startBox_ = false;
    bool endBox_ = false;
    bool hasAudio_ = false;
    bool volumeBox_ = false;
    int32_t volume_ = kVolumeUnchanged;
};

}  // namespace properties
