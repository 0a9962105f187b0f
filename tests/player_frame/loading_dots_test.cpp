// The playback window's loading animation: the active dot moves every 300 ms
// until the playback has started or stopped.
#include "player/playback/playback_window.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

TEST(LoadingDots, MoveEvery300MsAndGoAway) {
    playback::PlaybackWindow window;
    window.resize(200, 100);
    EXPECT_EQ(window.LoadingDot(), -1);
    window.SetLoading(true);
    EXPECT_EQ(window.LoadingDot(), 0);
    const QImage drawn = window.grab().toImage();
    EXPECT_GT(qGray(drawn.pixel(100 - 22 + 4, 50)), 150) << "the first dot is the bright one";
    EXPECT_LT(qGray(drawn.pixel(100 - 22 + 18 + 4, 50)), 120);
    QTest::qWait(350);
    EXPECT_EQ(window.LoadingDot(), 1);
    QTest::qWait(600);
    EXPECT_EQ(window.LoadingDot(), 0);
    window.SetLoading(false);
    EXPECT_EQ(window.LoadingDot(), -1);
    EXPECT_EQ(qGray(window.grab().toImage().pixel(100 - 22 + 4, 50)), 0);
}
