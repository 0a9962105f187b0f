// Pellary's window as a person uses it, with the real Quenby drawing into a
// real X window: a clip given on the command line plays in the display view,
// a click on the picture pauses and resumes it, and switching the layout keeps
// the same playback going in the same window.
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/frame/control_bar.h"
#include "player/frame/main_frame.h"
#include "player/frame/pane_host.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "player/views/play_view.h"
#include "player/window/pellary_window.h"
#include "platform/registry.h"

#include "playback_fixture.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace player;
using playbacktest::WaitUntil;

// Drives the whole app through PlayerApp::Run with a hook in place of the main window run, so the
// window is built from the same command line a real start would use.
TEST(PellaryWindow, PlaysPausesOnAClickAndKeepsPlayingAcrossLayouts) {
    testsupport::IsolatedHome home;
    // Points the AppFolder value under kRegistryRoot at the build tree before PlayerApp is
    // constructed.
    platform::Registry().SetString(platform::RegRoot::CurrentUser, kRegistryRoot, "AppFolder", testsupport::BuildRoot());
    const std::string clip = testsupport::ClipH264Aac(12.0);
    bool ran = false;
    PlayerApp::Hooks hooks;
    // The hook sets ran, so the final check fails if Run returned without ever reaching the
    // window.
    hooks.runMainWindow = [&](PlayerApp& app) {
        ran = true;
        PellaryWindow window(app);
        CMainFrame& frame = window.Frame();
        playback::PlaybackController& controller = window.Controller();
        frame.resize(960, 600);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // The spy is attached before playback begins, so it records every state change from the
        // first one onward.
        QSignalSpy states(&controller, &playback::PlaybackController::stateChanged);

        // The clip of the command line plays by itself, in the display view.
        EXPECT_TRUE(WaitUntil([&] { return controller.State() == 2; }, 30000))
            << "entries " << app.Model().Count() << " target " << app.Document().AutoPlayTarget() << " prober " << app.Tools().proberPath;
        // Reached after the controller reported state 2; if that wait timed out, the model count,
        // autoplay target and prober path printed with it show which step of the start was
        // missing.
        QWidget* surface = window.View().Window()->Surface();
        EXPECT_TRUE(WaitUntil([&] { return surface->isVisible() && surface->width() > 0; }, 10000));
        EXPECT_EQ(frame.Host()->ActivePane(), kDisplayPane);
        // The native window id is kept so that each layout switch below can prove the surface was
        // not re-created.
        const WId drawnInto = surface->winId();

        // A click in the middle of the picture must move the controller to state 3, and a second
        // click must bring it back to state 2.
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
        EXPECT_TRUE(WaitUntil([&] { return controller.State() == 3; }, 10000)) << "a click pauses";
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
        EXPECT_TRUE(WaitUntil([&] { return controller.State() == 2; }, 10000)) << "and resumes";

        // Switching twice checks the surface after both the first and the second switch; each time
        // the controller state, the view's visibility and the native window id must be unchanged.
        for (int i = 0; i < 2; ++i) {
            frame.ExecuteCommand(kCmdDockingPlaylist);
            QTest::qWait(300);
            EXPECT_EQ(controller.State(), 2);
            EXPECT_TRUE(window.View().isVisible());
            EXPECT_TRUE(surface->isVisible());
            EXPECT_EQ(surface->winId(), drawnInto) << "the tool keeps its window";
        }
        // Each recorded stateChanged carries the new state as its first argument, and none of them
        // may be 0 at any point of the run, layout switches included.
        for (const QList<QVariant>& state : states)
            EXPECT_NE(state.at(0).toInt(), 0) << "the tool was never stopped";
        frame.close();
        return 0;
    };
    PlayerApp app(hooks);
    EXPECT_EQ(app.Run({"Pellary", clip}), 0);
    EXPECT_TRUE(ran);
}

// Loads a list file that names one clip which does not exist; playing it must report the failure
// by file name with the system error text, both in the status bar and in the display view.
TEST(PellaryWindow, AnEntryThatCannotPlayIsNamedInTheStatusText) {
    testsupport::IsolatedHome home;
    platform::Registry().SetString(platform::RegRoot::CurrentUser, kRegistryRoot, "AppFolder", testsupport::BuildRoot());
    testsupport::TempDir dir;
    const std::string list = dir.file("list.m3u");
    testsupport::WriteFile(list, dir.file("missing clip.mp4") + "\n");
    bool ran = false;
    PlayerApp::Hooks hooks;
    hooks.runMainWindow = [&](PlayerApp& app) {
        ran = true;
        PellaryWindow window(app);
        CMainFrame& frame = window.Frame();
        frame.resize(960, 600);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // Play/Pause is sent only once the list's single entry is in the model.
        EXPECT_TRUE(WaitUntil([&] { return app.Model().Count() == 1; }, 10000));
        frame.ExecuteCommand(kCmdPlayPause);
        // Checked right after the command and before the failure is reported, so Stop is enabled
        // as soon as a start is requested.
        EXPECT_TRUE(frame.Action(kCmdStop)->isEnabled()) << "Stop has a start to end";
        EXPECT_TRUE(WaitUntil([&] { return frame.StatusText().startsWith("Cannot play"); }, 10000));
        EXPECT_EQ(frame.StatusText().toStdString(), "Cannot play missing clip.mp4: No such file or directory");
        EXPECT_EQ(window.View().Window()->Notice(), frame.StatusText()) << "also where the picture would be";
        // After the failure the frame must fall back to the playlist pane and disable Stop again,
        // since no playback remains.
        EXPECT_TRUE(WaitUntil([&] { return frame.Host()->ActivePane() == kPlaylistPane; }, 5000));
        EXPECT_TRUE(WaitUntil([&] { return !frame.Action(kCmdStop)->isEnabled(); }, 5000)) << "nothing left to stop";
        frame.close();
        return 0;
    };
    PlayerApp app(hooks);
    EXPECT_EQ(app.Run({"Pellary", list}), 0);
    EXPECT_TRUE(ran);
}
