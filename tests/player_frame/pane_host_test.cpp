// The two-pane host: side by side with the playlist on the right and a
// splitter, or one pane at a time, and what it tells the frame.
#include "player/frame/pane_host.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace player;

namespace {

// Each test gets a 1000 by 600 host. The two panes are handed over by SetPanes before the host is
// shown.
class PaneHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 600);
        host.SetPanes(display, playlist);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    PaneHost host;
    QWidget* display = new QWidget;
    QWidget* playlist = new QWidget;
};

}  // namespace

TEST_F(PaneHostTest, SideBySideKeepsThePlaylistRightAndAtMostHalf) {
    // For these inputs the initial-width rule gives 201.
    EXPECT_EQ(InitialPlaylistWidth(15, 160), 201);
    host.SetLayoutMode(kLayoutSideBySide);
    host.SetPlaylistWidth(201);
    // The playlist takes the right 201 pixels. The display gets 1000 - 201 - 1 = 798, leaving one
    // pixel between them for the splitter.
    EXPECT_EQ(playlist->geometry(), QRect(799, 0, 201, 600));
    EXPECT_EQ(display->geometry(), QRect(0, 0, 798, 600));  // the rest less one pixel
    // A width above half the host is cut to half: 700 becomes 500.
    host.SetPlaylistWidth(700);
    EXPECT_EQ(host.PlaylistWidth(), 500);
    host.SetPlaylistWidth(300);
    // Narrowing the host to 400 cuts the stored 300 to 200, half the new width.
    host.resize(400, 600);  // a narrower window cuts it back to half
    EXPECT_EQ(host.PlaylistWidth(), 200);
    EXPECT_EQ(playlist->geometry(), QRect(200, 0, 200, 600));
}

TEST_F(PaneHostTest, TheSplitterResizesThePlaylist) {
    host.SetLayoutMode(kLayoutSideBySide);
    host.SetPlaylistWidth(200);
    const int gap = display->geometry().right() + 1;
    // The press is on the splitter pixel right after the display. Dragging 100 to the left widens
    // the playlist from 200 to 300, and the display shrinks to 699.
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(gap, 300));
    // A move with no button changing but the left button held, as during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(gap - 100, 300), host.mapToGlobal(QPointF(gap - 100, 300)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&host, &move);
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(gap - 100, 300));
    EXPECT_EQ(host.PlaylistWidth(), 300);
    EXPECT_EQ(display->width(), 1000 - 300 - 1);
}

TEST_F(PaneHostTest, OneAtATimeShowsTheActivePaneAndTellsTheFrame) {
    QSignalSpy activated(&host, &PaneHost::paneActivated);
    host.SetLayoutMode(kLayoutOneAtATime);
    host.ActivatePane(kPlaylistPane);
    EXPECT_TRUE(playlist->isVisible());
    EXPECT_FALSE(display->isVisible());
    EXPECT_EQ(playlist->geometry(), host.rect());
    host.NextPane();
    EXPECT_EQ(host.ActivePane(), kDisplayPane);
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(playlist->isVisible());
    // With two panes, going back from the display wraps round to the playlist.
    host.PreviousPane();  // wraps around
    EXPECT_EQ(host.ActivePane(), kPlaylistPane);
    ASSERT_EQ(activated.size(), 3);
    // Each signal carries the layout mode and whether the playlist pane became active: true for
    // ActivatePane(kPlaylistPane), false after NextPane.
    EXPECT_EQ(activated[0], (QList<QVariant>{kLayoutOneAtATime, true}));
    EXPECT_EQ(activated[1], (QList<QVariant>{kLayoutOneAtATime, false}));
    host.SetLayoutMode(kLayoutSideBySide);
    host.ActivatePane(kDisplayPane);
    // In side by side, ActivatePane leaves both panes visible but still emits the signal.
    EXPECT_TRUE(display->isVisible() && playlist->isVisible());
    EXPECT_EQ(activated.last(), (QList<QVariant>{kLayoutSideBySide, false}));
}
