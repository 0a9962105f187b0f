// The control bar's rules without its widgets: element widths and places,
// the seek slider's share, the time text's modes, and which popup a right
// click opens.
#pragma once

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

namespace player {

// Elements from left to right.
enum class BarElement { PlayPause, Stop, Previous, Next, SeekSlider, TimeText, Mute, Volume, Zoom, FullScreen, ViewSwitch };

constexpr int kControlBarHeight = 30;
constexpr int kBarButtonHeight = 23;

// The four time-text modes, in the order a click moves through them.
enum class TimeTextMode { ElapsedWithTotal = 0, RemainingWithTotal = 1, Elapsed = 2, Remaining = 3 };
TimeTextMode NextTimeTextMode(TimeTextMode mode);

// "%02d:%02d" below an hour, "%02d:%02d:%02d" from one hour on; the remaining
// time has a leading "-"; with the total, " / " and the duration follow.
std::string FormatTimeText(TimeTextMode mode, int64_t positionMs, int64_t durationMs);
// 40 pixels (56 with hours) for one time, 80 (112) with the total.
int TimeTextWidth(TimeTextMode mode, int64_t durationMs);

// The bar's width less 413, the time text and the shown view switch, plus
// 100; never below 100.
int SeekSliderWidth(int barWidth, int timeTextWidth, bool viewSwitchShown);

struct BarItem {
    BarElement element;
    QRect rect;
};
// Every element's rectangle in a bar of `barWidth` x `barHeight`; the view
// switch is left out while hidden.
std::vector<BarItem> LayOutControlBar(int barWidth, int barHeight, int timeTextWidth, bool viewSwitchShown);

// The popup of the context menus for a right click at x: "_Play_", "_Seek_",
// "_Volume_", "_Zoom_" or "_Switch_".
std::string PopupForBarPosition(const std::vector<BarItem>& items, int x);

// The mute button's bitmap for a volume of 0..100.
int MuteButtonBitmap(bool muted, int volume);

}  // namespace player
