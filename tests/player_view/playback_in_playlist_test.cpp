// Playing inside the playlist with the real Quenby drawing into a real X
// window: the right click on a cell's play button moves the same video window
// over that cell, and a double click on the video moves it back to the display
// view without restarting the playback.
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/frame/main_frame.h"
#include "player/frame/pane_host.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "player/views/play_view.h"
#include "player/views/playlist_view.h"
#include "player/window/pellary_window.h"
#include "platform/registry.h"

#include "playback_fixture.h"
#include "test_support.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace player;
using playbacktest::WaitUntil;

namespace {

// Builds a mouse event with the widget-local position and its global counterpart, and delivers it
// directly through sendEvent rather than the window system.
void Send(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(PlaybackInPlaylist, TheVideoMovesOverTheCellAndBack) {
    testsupport::IsolatedHome home;
    // Points the registry's AppFolder at the build tree for the app started below.
    platform::Registry().SetString(platform::RegRoot::CurrentUser, kRegistryRoot, "AppFolder", testsupport::BuildRoot());
    const std::string first = testsupport::ClipH264Aac(12.0);
    // A second 12-second clip, so the two together give the "0:24" status text.
    const std::string second = testsupport::MakeClip(
        "h264_aac_12s_b.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=12", "-f", "lavfi", "-i",
                               "sine=frequency=330:sample_rate=44100:duration=12", "-c:v", "libx264", "-c:a", "aac",
                               "-shortest"});
    bool ran = false;
    PlayerApp::Hooks hooks;
    // The hook takes the place of the app's main window run. ran proves it was called, and its
    // return value becomes the result of Run.
    hooks.runMainWindow = [&](PlayerApp& app) {
        ran = true;
        PellaryWindow window(app);
        CMainFrame& frame = window.Frame();
        playback::PlaybackController& controller = window.Controller();
        CPlaylistView& playlist = window.Playlist();
        frame.resize(960, 600);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        EXPECT_TRUE(WaitUntil([&] { return controller.State() == 2; }, 30000)) << "the first clip plays";
        EXPECT_TRUE(WaitUntil([&] { return app.Model().Count() == 2; }, 30000));
        EXPECT_TRUE(WaitUntil([&] { return frame.StatusText() == "2 Files, 0:24"; }, 5000))
            << frame.StatusText().toStdString();
        QWidget* surface = window.View().Window()->Surface();
        // The native window id is kept to show later that moving the video never recreates the
        // surface it is drawn into.
        const WId drawnInto = surface->winId();

        frame.Host()->ActivatePane(kPlaylistPane);
        QWidget* viewport = playlist.viewport();
        // Cell 1 holds the second clip, and the play button is aimed at 12 pixels in from the
        // thumbnail's bottom-left corner.
        const QRect thumb = playlist.Metrics().ThumbnailRect(playlist.CellRect(1));
        const QPoint button(thumb.left() + 12, thumb.bottom() - 12);
        // The move comes first so the view sees the cursor over the button before the right press
        // and release.
        Send(viewport, QEvent::MouseMove, button, Qt::NoButton, Qt::NoButton);
        Send(viewport, QEvent::MouseButtonPress, button, Qt::RightButton, Qt::RightButton);
        Send(viewport, QEvent::MouseButtonRelease, button, Qt::RightButton, Qt::NoButton);
        EXPECT_TRUE(WaitUntil([&] { return controller.State() == 2 && controller.CurrentIndex() == 1; }, 30000));
        playback::PlaybackWindow* video = window.View().Window();
        EXPECT_TRUE(WaitUntil([&] { return video->isVisible(); }, 10000));
        EXPECT_EQ(video->parentWidget(), viewport) << "the video is in the playlist";
        // In the grid style the video takes exactly the playing cell's thumbnail rectangle.
        EXPECT_EQ(video->geometry(), thumb) << "over the playing cell's thumbnail";
        EXPECT_EQ(frame.Host()->ActivePane(), kPlaylistPane);
        EXPECT_EQ(surface->winId(), drawnInto) << "the tool keeps its window";

        // In the list style the video takes the start of the playing row; the title follows it.
        frame.ExecuteCommand(kCmdListView);
        // Waiting on the height shows that the list relayout has reached the video.
        EXPECT_TRUE(WaitUntil([&] { return video->isVisible() && video->height() == playlist.CellRect(1).height(); }, 5000));
        const QRect row = playlist.CellRect(1);
        // The video sits 4 pixels in from the row start, 40 wide and the row's full height.
        EXPECT_EQ(video->geometry(), QRect(row.left() + 4, row.top(), 40, row.height()));
        QImage own(viewport->size(), QImage::Format_RGB32);
        // Rendering with DrawWindowBackground but without DrawChildren leaves the video child out,
        // so the image holds only the view's own pixels.
        viewport->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);  // the view alone, not the video
        // Counts clearly green pixels in the playing row between two x bounds.
        const auto titleInk = [&](int from, int to) {
            int ink = 0;
            for (int x = from; x < to; ++x)
                for (int y = row.top(); y <= row.bottom(); ++y) {
                    const QColor c = own.pixelColor(x, y);
                    ink += c.green() > 100 && c.red() < 80 && c.blue() < 80;  // the playing entry's green text
                }
            return ink;
        };
        // The first band runs from 25 pixels into the row to the video's right edge, and the
        // second from there to the row's end.
        EXPECT_EQ(titleInk(row.left() + 25, video->geometry().right() + 1), 0) << "no title under the video";
        EXPECT_GT(titleInk(video->geometry().right() + 1, row.right()), 0) << "the title is drawn after it";
        frame.ExecuteCommand(kCmdGridView);
        EXPECT_TRUE(WaitUntil([&] { return video->geometry() == thumb; }, 5000));

        // The double click goes to the surface itself, the widget the video is drawn into.
        Send(surface, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(video->parentWidget(), &window.View());
        EXPECT_EQ(frame.Host()->ActivePane(), kDisplayPane);
        // Half a second gives a restart the time to show up in the state or the index.
        QTest::qWait(500);
        EXPECT_EQ(controller.State(), 2) << "the playback goes on";
        EXPECT_EQ(controller.CurrentIndex(), 1);
        EXPECT_EQ(surface->winId(), drawnInto);
        // Back in the display view, the video fills the whole view.
        EXPECT_EQ(video->geometry(), window.View().rect());
        frame.close();
        return 0;
    };
    PlayerApp app(hooks);
    // Run gets a program name followed by both clips.
    EXPECT_EQ(app.Run({"Pellary", first, second}), 0);
    EXPECT_TRUE(ran);
}
