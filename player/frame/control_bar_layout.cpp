/*
 * Holds the bar's geometry and text rules as plain functions, without widgets. kElements fixes the
 * left-to-right order, widths and gaps. LayOutControlBar walks that order, asking SeekSliderWidth
 * and the given time-text width for the two elements left open. The resulting rectangles are what
 * PopupForBarPosition reads. The time helpers choose formats and widths by whether the value
 * reaches an hour.
 */
#include "player/frame/control_bar_layout.h"

#include <algorithm>
#include <cstdio>

namespace player {
namespace {

constexpr int64_t kHourMs = 3600 * 1000;

struct ElementSpec {
    BarElement element;
    int width;  // 0: worked out
    int gapBefore;
};

// Fixed widths plus gaps add up to 311 pixels, and the view switch adds 34 when shown.
// SeekSliderWidth relies on these totals.
constexpr ElementSpec kElements[] = {
    {BarElement::PlayPause, 50, 0},  {BarElement::Stop, 32, 0},       {BarElement::Previous, 32, 4},
    {BarElement::Next, 32, 0},       {BarElement::SeekSlider, 0, 4},  {BarElement::TimeText, 0, 0},
    {BarElement::Mute, 32, 0},       {BarElement::Volume, 55, 0},     {BarElement::Zoom, 32, 4},
    {BarElement::FullScreen, 32, 2}, {BarElement::ViewSwitch, 32, 2},
};

// Negative input counts as 0. Without hours the minutes are not wrapped at 60: 125,000 ms gives
// "02:05", and 3,725,000 ms with hours gives "01:02:05".
std::string FormatClock(int64_t ms, bool hours) {
    const int64_t seconds = std::max<int64_t>(0, ms) / 1000;
    char text[48];
    if (hours)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

bool Remaining(TimeTextMode mode) { return mode == TimeTextMode::RemainingWithTotal || mode == TimeTextMode::Remaining; }
bool WithTotal(TimeTextMode mode) { return mode == TimeTextMode::ElapsedWithTotal || mode == TimeTextMode::RemainingWithTotal; }

}  // namespace

// Cycles through the four modes: 0, 1, 2, 3, then back to 0.
TimeTextMode NextTimeTextMode(TimeTextMode mode) { return static_cast<TimeTextMode>((static_cast<int>(mode) + 1) % 4); }

std::string FormatTimeText(TimeTextMode mode, int64_t positionMs, int64_t durationMs) {
    // The remaining time never goes below 0. Each clock picks hours on its own value. Example:
    // RemainingWithTotal at 30,000 of 3,900,000 ms gives "-01:04:30 / 01:05:00".
    const int64_t shown = Remaining(mode) ? std::max<int64_t>(0, durationMs - positionMs) : positionMs;
    std::string text = (Remaining(mode) ? "-" : "") + FormatClock(shown, shown >= kHourMs);
    if (WithTotal(mode))
        text += " / " + FormatClock(durationMs, durationMs >= kHourMs);
    return text;
}

int TimeTextWidth(TimeTextMode mode, int64_t durationMs) {
    const bool hours = durationMs >= kHourMs;
    if (WithTotal(mode))
        return hours ? 112 : 80;
    return hours ? 56 : 40;
}

int SeekSliderWidth(int barWidth, int timeTextWidth, bool viewSwitchShown) {
    const int fixed = 413 + timeTextWidth + (viewSwitchShown ? 32 : 0);
    // Example: a bar 800 wide with an 80-pixel time text and the view switch shown gives 800 - 525
    // + 100 = 375, and 311 + 375 + 80 + 34 = 800 fills the bar. Below the fixed total the slider
    // stays at 100 and the row runs past the bar's right edge.
    return barWidth <= fixed ? 100 : barWidth - fixed + 100;
}

std::vector<BarItem> LayOutControlBar(int barWidth, int barHeight, int timeTextWidth, bool viewSwitchShown) {
    std::vector<BarItem> items;
    // Centres the 23-pixel row vertically; in a 30-pixel bar, integer division gives a top of 3.
    const int top = (barHeight - kBarButtonHeight) / 2;
    int x = 0;
    for (const ElementSpec& entry : kElements) {
        if (entry.element == BarElement::ViewSwitch && !viewSwitchShown)
            continue;
        int width = entry.width;
        if (entry.element == BarElement::SeekSlider)
            width = SeekSliderWidth(barWidth, timeTextWidth, viewSwitchShown);
        else if (entry.element == BarElement::TimeText)
            width = timeTextWidth;
        x += entry.gapBefore;
        items.push_back({entry.element, QRect(x, top, width, kBarButtonHeight)});
        x += width;
    }
    return items;
}

std::string PopupForBarPosition(const std::vector<BarItem>& items, int x) {
    // An element missing from the list reads as far to the right. A hidden view switch therefore
    // sends everything from Zoom onward to "_Zoom_".
    auto leftOf = [&](BarElement element) {
        for (const BarItem& item : items)
            if (item.element == element)
                return item.rect.left();
        return 1 << 30;
    };
    // Each region runs up to the next group's left edge, gaps included. The time text falls under
    // "_Seek_", and full screen falls under "_Zoom_".
    if (x < leftOf(BarElement::SeekSlider))
        return "_Play_";
    if (x < leftOf(BarElement::Mute))
        return "_Seek_";
    if (x < leftOf(BarElement::Zoom))
        return "_Volume_";
    if (x < leftOf(BarElement::ViewSwitch))
        return "_Zoom_";
    return "_Switch_";
}

int MuteButtonBitmap(bool muted, int volume) {
    // Muting wins over any volume. Otherwise 0 or less is the silent picture, 1..49 low and 50 or
    // more high, so 49 is low and 50 is high.
    if (muted)
        return 152;
    if (volume <= 0)
        return 156;
    return volume < 50 ? 154 : 155;
}

}  // namespace player
