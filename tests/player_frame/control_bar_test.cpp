// The control bar as a person uses it, on the offscreen platform: what each
// element says and does, and how the bar follows the playback.
#include "common/widgets/control_id.h"
#include "player/frame/bar_images.h"
#include "player/frame/control_bar.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace player;

namespace {

// Each test gets a shown bar 1000 pixels wide at the fixed bar height. Waiting until it is exposed
// makes geometry, clicks and grabs work on a laid-out widget.
class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(1000, kControlBarHeight);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // Centre of an element in bar coordinates, used as the point of a synthetic right-click.
    QPoint CentreOf(BarElement element) const { return bar.Element(element)->geometry().center(); }

    ControlBar bar;
};

}  // namespace

TEST_F(ControlBarTest, ElementsSitWhereTheRulesPutThemAndSayWhatTheyDo) {
    // LayOutControlBar is the layout rule on its own. Every widget's geometry must equal the rect
    // the rule gives for the same 1000-pixel width.
    const std::vector<BarItem> items = LayOutControlBar(1000, kControlBarHeight, 80, true);
    for (const BarItem& item : items)
        EXPECT_EQ(bar.Element(item.element)->geometry(), item.rect) << static_cast<int>(item.element);
    struct {
        BarElement element;
        int command;
        const char* tip;
    } buttons[] = {
        {BarElement::PlayPause, kCmdPlayPause, "Play/Pause (Ctrl+P)"},
        {BarElement::Stop, kCmdStop, "Stop (Ctrl+S)"},
        {BarElement::Previous, kCmdPrevious, "Previous (Ctrl+B)"},
        {BarElement::Next, kCmdNext, "Next (Ctrl+F)"},
        {BarElement::Mute, kCmdMute, "Mute/Unmute (F8)"},
        {BarElement::Zoom, kCmdZoomStep, "Zoom in/out"},
        {BarElement::FullScreen, kCmdFullScreen, "Full screen (Alt+Enter)"},
        {BarElement::ViewSwitch, kCmdNextPane, "Go to display view (F6)"},
    };
    // takeLast removes each signal entry, so a button cannot pass on a click made earlier in the
    // loop.
    QSignalSpy commands(&bar, &ControlBar::commandTriggered);
    for (const auto& b : buttons) {
        QWidget* button = bar.Element(b.element);
        EXPECT_EQ(button->toolTip(), b.tip);
        // Each button's control id is its command number, the same number the click then emits.
        EXPECT_EQ(widgets::ControlIdOf(button), b.command);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_EQ(commands.takeLast().at(0).toInt(), b.command);
    }
    EXPECT_EQ(bar.Time()->toolTip(), "Toggle between elapsed and remaining time");
    EXPECT_EQ(bar.Volume()->toolTip(), "Volume");
}

TEST_F(ControlBarTest, FollowsThePlayback) {
    // Before any state is set, the play/pause button shows the play image.
    EXPECT_EQ(bar.ButtonBitmap(BarElement::PlayPause), kBmpPlay);
    // After state 2 the button shows pause, after 3 it shows play again, and 0 clears the slider
    // and the time text.
    bar.SetPlayState(2);
    // Times are in milliseconds: 65,500 is shown as 01:05 with the half second dropped, and
    // 600,000 as 10:00.
    bar.SetDuration(600'000);
    bar.SetPosition(65'500);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::PlayPause), kBmpPause);
    EXPECT_EQ(bar.Seek()->maximum(), 600'000);
    EXPECT_EQ(bar.Seek()->value(), 65'500);
    EXPECT_EQ(bar.Time()->Text(), "01:05 / 10:00");
    bar.SetPlayState(3);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::PlayPause), kBmpPlay);
    bar.SetPlayState(0);  // idle: slider and time text back to 0
    EXPECT_EQ(bar.Seek()->value(), 0);
    EXPECT_EQ(bar.Time()->Text(), "00:00 / 00:00");

    bar.SetFullScreen(true);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::FullScreen), kBmpLeaveFullScreen);
    // With true as the first argument the switch button stays and its tip names the playlist view;
    // with false it is hidden.
    bar.SetViewSwitch(true, false);
    EXPECT_EQ(bar.Element(BarElement::ViewSwitch)->toolTip(), "Go to playlist view (F6)");
    bar.SetViewSwitch(false, false);
    EXPECT_FALSE(bar.Element(BarElement::ViewSwitch)->isVisible());
    // The seek slider takes the freed room.
    EXPECT_EQ(bar.Seek()->width(), SeekSliderWidth(1000, 80, false));
}

TEST_F(ControlBarTest, TimeTextClicksMoveThroughItsModesAndItsWidthFollows) {
    bar.SetPlayState(2);
    bar.SetDuration(7'200'000);
    bar.SetPosition(3'725'000);
    QSignalSpy commands(&bar, &ControlBar::commandTriggered);
    // Each click moves to the next of four modes and the fourth returns to the start. 3,725,000 ms
    // is 01:02:05 elapsed, and 7,200,000 - 3,725,000 = 3,475,000 ms is 57:55 remaining, shown
    // without hours. Two-part texts are 112 pixels wide and one-part texts 56.
    const char* texts[] = {"-57:55 / 02:00:00", "01:02:05", "-57:55", "01:02:05 / 02:00:00"};
    const int widths[] = {112, 56, 56, 112};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(bar.Time(), Qt::LeftButton);
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.takeFirst().at(0).toInt(), kCmdTimeTextSwitch);
        // The click only emits kCmdTimeTextSwitch; the text changes only when SwitchTimeTextMode
        // is called.
        bar.SwitchTimeTextMode();  // what the frame does with the command
        EXPECT_EQ(bar.Time()->Text(), texts[i]);
        EXPECT_EQ(bar.Time()->width(), widths[i]);
    }
}

TEST_F(ControlBarTest, DraggingTheSlidersSeeksAndSetsTheVolume) {
    bar.SetPlayState(2);
    bar.SetDuration(600'000);
    QSignalSpy seeks(&bar, &ControlBar::seekRequested);
    const QRect slider = bar.Seek()->rect();
    // Press and release at the slider's centre. With a 600,000 ms duration the seek must land
    // within 30,000 ms of the midpoint, 300,000.
    QTest::mousePress(bar.Seek(), Qt::LeftButton, {}, QPoint(slider.width() / 2, slider.height() / 2));
    QTest::mouseRelease(bar.Seek(), Qt::LeftButton, {}, QPoint(slider.width() / 2, slider.height() / 2));
    ASSERT_FALSE(seeks.isEmpty());
    const int64_t target = seeks.last().at(0).toLongLong();
    EXPECT_NEAR(static_cast<double>(target), 300'000.0, 30'000.0);
    // The time text takes the seek target at once, before any new position arrives from playback.
    EXPECT_EQ(bar.Time()->Position(), target);

    QSignalSpy volumes(&bar, &ControlBar::volumeRequested);
    // SetVolume only shows a level; volumeRequested comes from slider changes such as setValue
    // below.
    bar.SetVolume(80, false);
    EXPECT_TRUE(volumes.isEmpty()) << "showing the volume is not a request";
    // The mute image follows the level: 80 gives high, 30 low and 0 zero, and the muted flag wins
    // over the level.
    EXPECT_EQ(bar.ButtonBitmap(BarElement::Mute), kBmpVolumeHigh);
    bar.Volume()->setValue(30);  // as a drag does
    ASSERT_EQ(volumes.size(), 1);
    EXPECT_EQ(volumes.first().at(0).toInt(), 30);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::Mute), kBmpVolumeLow);
    bar.Volume()->setValue(0);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::Mute), kBmpVolumeZero);
    bar.SetVolume(0, true);
    EXPECT_EQ(bar.ButtonBitmap(BarElement::Mute), kBmpMuted);
}

// Each chapter's start is marked on the seek slider where a click would seek
// to it, and the tooltip names the chapter under the mouse.
TEST_F(ControlBarTest, ChapterMarksOnTheSeekSlider) {
    bar.SetPlayState(2);
    bar.SetDuration(30'000);
    SeekSlider* seek = bar.Seek();
    // The marks are given out of order; SetMarks sorts them by time, so index 1 is the 10,000 ms
    // mark.
    seek->SetMarks({{20'000, QStringLiteral("End")}, {0, QStringLiteral("Opening")}, {10'000, QString()}});
    ASSERT_EQ(seek->Marks().size(), 3u);
    EXPECT_EQ(seek->Marks()[1].ms, 10'000) << "by time";
    for (int ms : {10'000, 20'000})
        EXPECT_NEAR(seek->ValueAt(seek->PositionOf(ms)), ms, 30'000 / seek->width() + 1);
    EXPECT_LT(seek->PositionOf(10'000), seek->PositionOf(20'000));
    // The tip is the time as m:ss, then " - " and the title of the last mark at or before it.
    // 5,000 falls after the 0 mark "Opening", 25,000 after the 20,000 mark "End", and 12,000 after
    // the untitled 10,000 mark, so it gets no title.
    EXPECT_EQ(seek->TipAt(5'000), "0:05 - Opening");
    EXPECT_EQ(seek->TipAt(12'000), "0:12") << "a chapter without a title";
    EXPECT_EQ(seek->TipAt(25'000), "0:25 - End");
    // The marks are drawn: a light line where the dark groove would be.
    const QImage shot = seek->grab().toImage();
    // Samples 4 pixels above the middle at the mark's x; a lightness above 180 shows a mark was
    // drawn there.
    const QColor mark = shot.pixelColor(seek->PositionOf(20'000), seek->height() / 2 - 4);
    EXPECT_GT(mark.lightness(), 180) << mark.name().toStdString();
    seek->SetMarks({});
    EXPECT_EQ(seek->TipAt(5'000), "0:05");
}

TEST_F(ControlBarTest, RightClicksAskForThePopupOfTheRegion) {
    // A context-menu event at an element's centre must name that region's popup. Note that Stop
    // belongs to the "_Play_" popup.
    QSignalSpy popups(&bar, &ControlBar::popupRequested);
    struct {
        BarElement element;
        const char* popup;
    } cases[] = {{BarElement::Stop, "_Play_"}, {BarElement::TimeText, "_Seek_"}, {BarElement::Volume, "_Volume_"},
                 {BarElement::Zoom, "_Zoom_"}, {BarElement::ViewSwitch, "_Switch_"}};
    for (const auto& c : cases) {
        // The local point is in bar coordinates and the global point is mapped from it, as a real
        // right-click would carry both.
        QContextMenuEvent event(QContextMenuEvent::Mouse, CentreOf(c.element), bar.mapToGlobal(CentreOf(c.element)));
        QApplication::sendEvent(&bar, &event);
        ASSERT_FALSE(popups.isEmpty());
        EXPECT_EQ(popups.takeLast().at(0).toString(), c.popup);
    }
}
