// The "Options" page's figures: what it shows for an item's cut range and
// volume, and what OK stores back.
#include "converter/properties/conversion_options.h"
#include "converter/properties/range_slider.h"

#include <gtest/gtest.h>

using converter::ConvertItem;
using namespace properties;

namespace {

// Durations are given in milliseconds and stored 1000 times larger in sourceInfo. A cutEnd of -1
// means uncut, and a volume of 256 is 100 %.
ConvertItem Item(int64_t durationMs, int32_t cutStart = 0, int32_t cutEnd = -1, bool audio = true,
                 int32_t volume = 256) {
    ConvertItem item;
    item.sourceInfo.duration = durationMs * 1000;
    if (audio) item.sourceInfo.flags |= tools::kMediaHasAudio;
    item.cutStart = cutStart;
    item.cutEnd = cutEnd;
    item.volume = volume;
    return item;
}

}  // namespace

TEST(ConversionOptions, AnUncutItemShowsTheWholeSource) {
    const ConversionOptions o(Item(90000));
    // With cutStart 0 and cutEnd -1, neither box starts checked.
    EXPECT_FALSE(o.StartBox());
    EXPECT_FALSE(o.EndBox());
    EXPECT_EQ(RangeTimeText(o.Start()), "0:00:00.000");
    // The end is the last millisecond, the duration minus 1: 90000 ms gives 89999. The length
    // counts both ends, so it is 89999 - 0 + 1 = 90000.
    EXPECT_EQ(RangeTimeText(o.End()), "0:01:29.999");
    EXPECT_EQ(RangeTimeText(o.CutLength()), "0:01:30.000");
    EXPECT_EQ(RangeTimeText(o.Duration()), "0:01:30.000");
}

TEST(ConversionOptions, ACutItemChecksItsBoxesAndClampsIntoTheSource) {
    const ConversionOptions cut(Item(90000, 10000, 20000));
    EXPECT_TRUE(cut.StartBox());
    EXPECT_TRUE(cut.EndBox());
    // Both ends count: 20000 - 10000 + 1 = 10001.
    EXPECT_EQ(cut.CutLength(), 10001);
    // An end beyond the source is the end of the source.
    const ConversionOptions beyond(Item(12000, 0, 60000));
    // 60000 lies past a 12000 ms source, so the end is clamped to 11999. The clamped end is the
    // source's own end, so its box stays unchecked.
    EXPECT_EQ(beyond.End(), 11999);
    EXPECT_FALSE(beyond.EndBox());
    // The start may pass the end; the length is then 0.
    ConversionOptions crossed(Item(90000));
    crossed.SetStartBox(true);
    crossed.SetEndBox(true);
    crossed.SetSelection(20000, 10000);
    // 10000 - 20000 + 1 would be negative, so the length is held at 0.
    EXPECT_EQ(crossed.CutLength(), 0);
}

TEST(ConversionOptions, OkStoresWhatThePageShows) {
    // Bits for each case: which boxes to check before the selection is set, or Uncheck to clear
    // both boxes.
    enum Step { StartBox = 1, EndBox = 2, Uncheck = 4 };
    const struct {
        const char* name;
        int32_t cutStart, cutEnd;  // stored before
        int steps;
        int32_t start, end;        // selection set on the slider
        int32_t expectStart, expectEnd;
    } cases[] = {
        {"start dragged to 10 s", 0, -1, StartBox, 10000, 89999, 10000, -1},
        {"end dragged to the last millisecond", 0, -1, EndBox, 0, 89999, 0, -1},
        {"end dragged to 30 s", 0, -1, EndBox, 0, 30000, 0, 30000},
        {"start after end", 0, -1, StartBox | EndBox, 20000, 10000, 0, -1},
        {"start left at 0 while checked", 0, -1, StartBox, 0, 89999, 0, -1},
        {"both set", 0, -1, StartBox | EndBox, 5000, 6000, 5000, 6000},
        // Unchecking a box clears the stored value: uncut is what the page shows.
        {"unchecked boxes clear an earlier cut", 10000, 20000, Uncheck, 0, 0, 0, -1},
    };
    // A selection that covers the whole source is stored as uncut: an end of 89999 on a 90000 ms
    // source becomes -1, and a start past its end stores 0 and -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertItem item = Item(90000, c.cutStart, c.cutEnd);
        ConversionOptions o(item);
        if (c.steps & Uncheck) {
            o.SetStartBox(false);
            o.SetEndBox(false);
        } else {
            o.SetStartBox(c.steps & StartBox);
            o.SetEndBox(c.steps & EndBox);
            o.SetSelection(c.start, c.end);
        }
        o.ApplyTo(item);
        EXPECT_EQ(item.cutStart, c.expectStart);
        EXPECT_EQ(item.cutEnd, c.expectEnd);
        // Changing only the range leaves the volume at 256.
        EXPECT_EQ(item.volume, 256);
    }
}

// A duration of 0 is an unknown length: cutting is off, the range maximum is -1, and ApplyTo keeps
// the stored 3000..5000 despite the edits.
TEST(ConversionOptions, ASourceOfUnknownLengthKeepsItsCut) {
    ConvertItem item = Item(0, 3000, 5000);
    ConversionOptions o(item);
    EXPECT_FALSE(o.CanCut());
    EXPECT_FALSE(o.StartBox());
    EXPECT_FALSE(o.EndBox());
    EXPECT_EQ(o.RangeMaximum(), -1);
    o.SetStartBox(true);
    o.SetSelection(100, 200);
    o.ApplyTo(item);
    EXPECT_EQ(item.cutStart, 3000);
    EXPECT_EQ(item.cutEnd, 5000);
}

TEST(ConversionOptions, Volume) {
    // The percentage is volume × 100 / 256, truncated: 255 gives 99.6, shown as 99.
    EXPECT_EQ(VolumeText(256), "Change audio volume: 100 %");
    EXPECT_EQ(VolumeText(512), "Change audio volume: 200 %");
    EXPECT_EQ(VolumeText(0), "Change audio volume: 0 %");
    EXPECT_EQ(VolumeText(128), "Change audio volume: 50 %");
    EXPECT_EQ(VolumeText(255), "Change audio volume: 99 %");

    ConvertItem item = Item(90000);
    ConversionOptions o(item);
    // 256 means unchanged, so the box starts unchecked; the stored 128 later checks it.
    EXPECT_FALSE(o.VolumeBox());
    o.SetVolumeBox(true);
    o.SetVolume(128);
    o.ApplyTo(item);
    EXPECT_EQ(item.volume, 128);
    // Unchecked again: unchanged is what gets converted.
    ConversionOptions again(item);
    EXPECT_TRUE(again.VolumeBox());
    EXPECT_EQ(again.Volume(), 128);
    again.SetVolumeBox(false);
    again.ApplyTo(item);
    // Unchecking stores 256 again, not the 128 still on the slider.
    EXPECT_EQ(item.volume, 256);

    // Without audio there is no volume to change.
    ConvertItem silent = Item(90000, 0, -1, false, 300);
    ConversionOptions none(silent);
    EXPECT_FALSE(none.HasAudio());
    none.SetVolumeBox(true);
    none.SetVolume(100);
    none.ApplyTo(silent);
    // Without audio, ApplyTo leaves the stored 300 as it was.
    EXPECT_EQ(silent.volume, 300);
}

TEST(RangeSliderValue, PixelsTurnIntoValues) {
    // (max ÷ width) × (x - left + 1), truncated and clamped.
    EXPECT_EQ(SliderValueAt(10, 10, 100, 89999), 899);
    EXPECT_EQ(SliderValueAt(109, 10, 100, 89999), 89999);
    EXPECT_EQ(SliderValueAt(500, 10, 100, 89999), 89999);
    EXPECT_EQ(SliderValueAt(0, 10, 100, 89999), 0);
    EXPECT_EQ(SliderValueAt(50, 10, 100, -1), 0);
}
