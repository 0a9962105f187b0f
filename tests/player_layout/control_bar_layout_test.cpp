// The control bar's rules: the time text, the seek slider's width, the places
// of the elements and the popups of a right click.
#include "player/frame/control_bar_layout.h"

#include <gtest/gtest.h>

using namespace player;

TEST(ControlBar, TimeTextModesFormatsAndWidths) {
    using M = TimeTextMode;
    struct Case {
        M mode;
        int64_t position, duration;
        const char* text;
        int width;
    } cases[] = {
        {M::ElapsedWithTotal, 65'500, 600'000, "01:05 / 10:00", 80},
        {M::RemainingWithTotal, 65'500, 600'000, "-08:54 / 10:00", 80},
        {M::Elapsed, 65'500, 600'000, "01:05", 40},
        {M::Remaining, 65'500, 600'000, "-08:54", 40},
        {M::ElapsedWithTotal, 3'725'000, 7'200'000, "01:02:05 / 02:00:00", 112},
        {M::Remaining, 3'725'000, 7'200'000, "-57:55", 56},
        {M::Elapsed, 0, 0, "00:00", 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeText(c.mode, c.position, c.duration), c.text);
        // The width depends only on the mode and the duration. An hour or more widens it, from 80
        // to 112 with the total and from 40 to 56 alone, even when the remaining text itself shows
        // no hours.
        EXPECT_EQ(TimeTextWidth(c.mode, c.duration), c.width) << c.text;
    }
    // Four calls walk the whole cycle and end on the starting mode.
    M mode = M::ElapsedWithTotal;
    for (M next : {M::RemainingWithTotal, M::Elapsed, M::Remaining, M::ElapsedWithTotal}) {
        mode = NextTimeTextMode(mode);
        EXPECT_EQ(mode, next);
    }
}

TEST(ControlBar, SeekSliderTakesTheRest) {
    // The slider gets the bar width, less 413, less the time text width, less 32 when the view
    // switch is shown, plus 100.
    EXPECT_EQ(SeekSliderWidth(1000, 80, true), 1000 - 413 - 80 - 32 + 100);
    EXPECT_EQ(SeekSliderWidth(1000, 80, false), 1000 - 413 - 80 + 100);
    EXPECT_EQ(SeekSliderWidth(413 + 80 + 32, 80, true), 100);
    // 300 - 413 - 112 - 32 + 100 is negative, so the width is held at 100; the row above reaches
    // 100 exactly.
    EXPECT_EQ(SeekSliderWidth(300, 112, true), 100);
}

TEST(ControlBar, ElementsInOrderAndTheirPopups) {
    const std::vector<BarItem> items = LayOutControlBar(1000, kControlBarHeight, 80, true);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items.front().rect, QRect(0, 3, 50, 23));
    // Elements run left to right without overlapping; gaps between them are allowed.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i].rect.left(), items[i - 1].rect.right() + 1);
    // The elements end where the bar ends.
    EXPECT_EQ(items.back().rect.right() + 1, 1000);
    auto middleOf = [&](BarElement e) {
        for (const BarItem& item : items)
            if (item.element == e) return item.rect.center().x();
        // -1 marks an element that is not in the bar.
        return -1;
    };
    EXPECT_EQ(PopupForBarPosition(items, middleOf(BarElement::Stop)), "_Play_");
    EXPECT_EQ(PopupForBarPosition(items, middleOf(BarElement::TimeText)), "_Seek_");
    EXPECT_EQ(PopupForBarPosition(items, middleOf(BarElement::Volume)), "_Volume_");
    EXPECT_EQ(PopupForBarPosition(items, middleOf(BarElement::FullScreen)), "_Zoom_");
    EXPECT_EQ(PopupForBarPosition(items, middleOf(BarElement::ViewSwitch)), "_Switch_");
    const std::vector<BarItem> noSwitch = LayOutControlBar(1000, kControlBarHeight, 80, false);
    EXPECT_EQ(noSwitch.size(), 10u);
    // Without the view switch, the bar's last pixel gives the full-screen element's popup.
    EXPECT_EQ(PopupForBarPosition(noSwitch, 999), "_Zoom_");
}

TEST(ControlBar, MuteButtonFollowsTheVolume) {
    // Muted shows one bitmap whatever the volume. Unmuted picks one by volume: 0, 1 to 49, and 50
    // to 100.
    EXPECT_EQ(MuteButtonBitmap(true, 80), 152);
    EXPECT_EQ(MuteButtonBitmap(false, 0), 156);
    EXPECT_EQ(MuteButtonBitmap(false, 1), 154);
    EXPECT_EQ(MuteButtonBitmap(false, 49), 154);
    EXPECT_EQ(MuteButtonBitmap(false, 50), 155);
    EXPECT_EQ(MuteButtonBitmap(false, 100), 155);
}
