// The playback controller with real Quenby processes drawing into a real
// PlaybackWindow under Xvfb, and fake power and screen-saver services.

#include "playback_fixture.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "quenby_host.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace playback;
using namespace playbacktest;

namespace {

// The Quenby process this test process started, 0 when there is none.
pid_t RunningQuenby() {
    // Walks /proc and reads each entry's stat line, keeping a process whose command name reads
    // (Quenby), whose parent is this test process and which is not a zombie. If several match, the
    // last one read wins. If /proc cannot be opened, the loop condition yields nullptr at once and
    // the result is 0.
    DIR* proc = opendir("/proc");
    pid_t found = 0;
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        // Entries that are not numbers, such as self, parse to 0 and are skipped.
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command name are read from the last ')', so a name that itself
        // holds ')' cannot shift them. The state letter comes first, then the parent pid.
        const size_t close = line.rfind(')');
        if (line.find("(Quenby)") == std::string::npos || close == std::string::npos)
            continue;
        int ppid = 0;
        char state = 0;
        std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid);
        // A child in state Z has exited but has not been reaped, so it does not count as running.
        if (ppid == getpid() && state != 'Z')
            found = pid;
    }
    if (proc)
        closedir(proc);
    return found;
}

// Each test gets a new shown 320x240 window whose engine points at the real tool, plus power-off
// and screen-saver clients that call the fake services. The counters on those fakes are zeroed
// first, so each test counts only its own calls.
class PlaybackControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bus().screenSaver().inhibits = 0;
        Bus().screenSaver().uninhibits = 0;
        Bus().screenSaver().active = 0;
        Bus().logind().powerOffs = 0;
        window = std::make_unique<PlaybackWindow>();
        window->resize(320, 240);
        window->show();
        window->Engine().ToolPath = testsupport::ToolPath("Quenby");
        powerOff = desktop::CreateSystemPowerOff();
        screenSaver = desktop::CreateSessionScreenSaver();
    }

    // The controller is built only when a test asks for it, after the test has filled the playlist
    // or chosen settings. It is handed the window, playlist, host and both clients, all of which
    // the fixture owns and keeps alive.
    void Create(const PlaybackSettings& settings = {}) {
        controller = std::make_unique<PlaybackController>(*window, playlist, host, settings, powerOff.get(),
                                                          screenSaver.get());
    }

    void TearDown() override {
        // The controller is stopped and released before the window it draws into is released.
        if (controller)
            controller->Stop(kStoppedByProgram);
        controller.reset();
        window.reset();
    }

    // Polls through WaitUntil until the controller reports the given state. Returns false if the
    // timeout runs out first, 10 seconds by default.
    bool WaitState(int state, int timeoutMs = 10000) {
        return WaitUntil([&] { return controller->State() == state; }, timeoutMs);
    }
    // Plays a 20-second clip and stops (SIGSTOP) its tool: its pid, 0 when it did not start.
    pid_t PlayAndFreezeTool() {
        playlist.Add(quenbytest::ClipVideo(20), "One");
        Create();
        if (!controller->PlayEntry(0, kWhereDisplayView) || !WaitState(kStatePlaying))
            return 0;
        const pid_t tool = RunningQuenby();
        if (tool > 0)
            kill(tool, SIGSTOP);
        return tool;
    }
    // These waits need both an idle state and the engine's thread gone, not just the state.
    bool WaitIdleAndThreadless(int timeoutMs = 10000) {
        return WaitUntil([&] { return controller->State() == kStateIdle && !window->Engine().HasThread(); },
                         timeoutMs);
    }

    TestPlaylist playlist;
    TestHost host;
    std::unique_ptr<desktop::PowerOff> powerOff;
    std::unique_ptr<desktop::ScreenSaver> screenSaver;
    std::unique_ptr<PlaybackWindow> window;
    // Members are destroyed in reverse order, so the controller goes before the window, the
    // clients, the host and the playlist it uses.
    std::unique_ptr<PlaybackController> controller;
};

}  // namespace

TEST_F(PlaybackControllerTest, PlaysPausesSeeksAndStops) {
    playlist.Add(quenbytest::ClipVideo(20), "Clip");
    Create();
    QSignalSpy positions(controller.get(), &PlaybackController::positionChanged);
    QSignalSpy durations(controller.get(), &PlaybackController::durationChanged);

    // The command text carries its shortcut after a tab. Before anything plays, Play/Pause reads
    // Play and Stop is disabled.
    EXPECT_EQ(controller->StateOf(kCmdPlayPause).text, "Play\tCtrl+P");
    EXPECT_FALSE(controller->StateOf(kCmdStop).enabled);
    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    // The surface stays hidden until playing begins, and is shown from then on.
    EXPECT_FALSE(window->Surface()->isVisible()) << "no empty box before the tool's picture";
    ASSERT_TRUE(WaitState(kStatePlaying));
    EXPECT_EQ(host.title, "Clip - 1/1");
    EXPECT_EQ(host.recent, std::vector<std::string>{quenbytest::ClipVideo(20)});
    EXPECT_EQ(playlist.MarkOf(0), kMarkPlaying);
    EXPECT_TRUE(window->Surface()->isVisible());
    ASSERT_FALSE(durations.isEmpty());
    // The reported duration is in milliseconds: 20000 for the 20-second clip, give or take 100.
    EXPECT_NEAR(durations.last().at(0).toLongLong(), 20000, 100);
    EXPECT_EQ(controller->StateOf(kCmdPlayPause).text, "Pause\tCtrl+P");
    EXPECT_TRUE(controller->StateOf(kCmdStop).enabled);
    // Playing takes one block on the fake screen saver. The request goes over D-Bus, so the count
    // is polled rather than read at once.
    EXPECT_TRUE(WaitUntil([&] { return Bus().screenSaver().active == 1; }, 2000));

    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    ASSERT_TRUE(WaitState(kStatePaused, 3000));
    EXPECT_EQ(playlist.MarkOf(0), kMarkPaused);
    EXPECT_EQ(controller->StateOf(kCmdPlayPause).text, "Play\tCtrl+P");
    EXPECT_TRUE(controller->StateOf(kCmdForward10s).enabled);
    // Pausing lifts that block, which brings the active count back to 0.
    EXPECT_TRUE(WaitUntil([&] { return Bus().screenSaver().active == 0; }, 2000));

    // A position arriving while paused leaves the slider where it is.
    positions.clear();
    // A hand-built position event for this engine's context, at 9,000,000 µs. HandleEvent accepts
    // it and returns true, yet no positionChanged follows while paused.
    EventBlock late;
    std::memset(&late, 0, sizeof late);
    late.context = static_cast<uint32_t>(window->Engine().Context());
    late.type = kEventPosition;
    WriteAt<int64_t>(late.time, kTimePositionOffset, 9'000'000);
    EXPECT_TRUE(window->Engine().HandleEvent(kEventId, &late, kEventSize));
    EXPECT_TRUE(positions.isEmpty());

    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    ASSERT_TRUE(WaitState(kStatePlaying, 3000));
    positions.clear();
    ASSERT_TRUE(controller->Execute(kCmdForward10s));
    // A 10-second jump forward from near the start must report a position of at least 10000 ms
    // within 5 seconds.
    EXPECT_TRUE(WaitUntil([&] { return !positions.isEmpty() && positions.last().at(0).toLongLong() >= 10000; }, 5000));

    // Stop returns only after the work is done: the state is already idle and the thread gone when
    // Execute returns.
    ASSERT_TRUE(controller->Execute(kCmdStop));
    EXPECT_EQ(controller->State(), kStateIdle);
    EXPECT_FALSE(window->Engine().HasThread()) << "Stop returns once the tool has ended";
    EXPECT_EQ(controller->StopReasonValue(), kStoppedByUser);
    EXPECT_EQ(playlist.MarkOf(0), kMarkNone);
    // Stopping by the user puts the plain title back, shows the playlist view exactly once, hides
    // the surface and leaves no tool child behind.
    EXPECT_EQ(host.title, "Pellary");
    EXPECT_EQ(host.playlistShown, 1);
    EXPECT_FALSE(window->Surface()->isVisible());
    EXPECT_EQ(RunningQuenby(), 0);
    EXPECT_EQ(Bus().screenSaver().active, 0);
}

TEST_F(PlaybackControllerTest, PlayOnAnEmptyPlaylistOpensTheFileDialog) {
    Create();
    EXPECT_FALSE(controller->StateOf(kCmdNext).enabled);
    EXPECT_FALSE(controller->StateOf(kCmdPrevious).enabled);
    // With an empty playlist, Play/Pause still succeeds. It asks the host for the file dialog and
    // starts no tool, and PlayEntry(0) fails.
    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    EXPECT_EQ(host.openFiles, 1);
    EXPECT_FALSE(window->Engine().HasThread());
    EXPECT_FALSE(controller->PlayEntry(0, kWhereDisplayView));
}

TEST_F(PlaybackControllerTest, AfterTheLastEntry) {
    // Each row gives the after-playback settings and the expected number of playlist-view shows,
    // host closes and power-offs once a 2-second clip ends. With both options set, only the
    // power-off happens.
    const struct {
        const char* what;
        bool close, shutdown;
        int playlistShown, closes, powerOffs;
    } cases[] = {
        {"neither", false, false, 1, 0, 0},
        {"close", true, false, 0, 1, 0},
        {"both: switching off wins", true, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for all rows, so the host, the playlist and the power-off count are
        // reset by hand for each row.
        host = TestHost();
        playlist = TestPlaylist();
        Bus().logind().powerOffs = 0;
        playlist.Add(quenbytest::ClipVideo(2), "Short");
        PlaybackSettings settings;
        settings.AutoClose = c.close;
        settings.AutoShutdown = c.shutdown;
        Create(settings);
        ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
        ASSERT_TRUE(WaitState(kStatePlaying));
        // Waits for any one of the three outcomes. The fixed wait after it gives a second, late
        // outcome time to show up in the counts.
        ASSERT_TRUE(WaitUntil([&] { return host.playlistShown + host.closes + Bus().logind().powerOffs > 0; }, 10000));
        // The predicate never holds, so this is just a 200 ms pause.
        WaitUntil([] { return false; }, 200);
        EXPECT_EQ(host.playlistShown, c.playlistShown);
        EXPECT_EQ(host.closes, c.closes);
        EXPECT_EQ(Bus().logind().powerOffs, c.powerOffs);
        if (c.powerOffs) {
            // The power-off is requested with interactive set to true.
            EXPECT_TRUE(Bus().logind().lastInteractive);
        }
        EXPECT_FALSE(window->Engine().HasThread());
        EXPECT_EQ(host.title, "Pellary");
        // The controller is released before the next row creates a new one.
        controller.reset();
    }
}

TEST_F(PlaybackControllerTest, RepeatAllWrapsToTheFirstEntry) {
    for (const char* title : {"One", "Two", "Three"})
        playlist.Add(quenbytest::ClipVideo(2), title);
    PlaybackSettings settings;
    settings.Repeat = kRepeatAll;
    Create(settings);
    EXPECT_TRUE(controller->StateOf(kCmdRepeatAll).checked);
    ASSERT_TRUE(controller->PlayEntry(2, kWhereDisplayView));
    // From the last of three entries, NextIndex(true) wraps to 0 under Repeat All, while
    // NextIndex(false) gives -1.
    EXPECT_EQ(controller->NextIndex(true), 0);
    EXPECT_EQ(controller->NextIndex(false), -1);
    // When the third 2-second clip ends, the first entry plays. The title becomes "One - 1/3" and
    // the playlist view is never shown.
    ASSERT_TRUE(WaitUntil([&] { return host.title == "One - 1/3"; }, 10000)) << host.title;
    EXPECT_EQ(controller->CurrentIndex(), 0);
    EXPECT_EQ(host.playlistShown, 0);
}

TEST_F(PlaybackControllerTest, RemovingThePlayingEntryThenNextPlaysTheFirst) {
    for (const char* title : {"One", "Two", "Three"})
        playlist.Add(quenbytest::ClipVideo(20), title);
    Create();
    ASSERT_TRUE(controller->PlayEntry(1, kWhereDisplayView));
    ASSERT_TRUE(WaitState(kStatePlaying));
    // Removing the playing entry (index 1) leaves no current index (-1). Next then starts from the
    // top, "One" of the two that remain.
    playlist.Remove(1);
    EXPECT_EQ(controller->CurrentIndex(), -1);
    ASSERT_TRUE(controller->Execute(kCmdNext));
    EXPECT_EQ(host.title, "One - 1/2");
    ASSERT_TRUE(WaitState(kStatePlaying));

    // Repeat Current with the playing entry gone: the end shows the playlist view.
    playlist.Remove(0);
    ASSERT_TRUE(controller->Execute(kCmdRepeatCurrent));
    EXPECT_TRUE(controller->StateOf(kCmdRepeatCurrent).checked);
    // Two 10-second jumps bring the 20-second clip to its end. That end shows the playlist view
    // instead of starting anything again.
    ASSERT_TRUE(controller->Execute(kCmdForward10s));
    ASSERT_TRUE(controller->Execute(kCmdForward10s));
    ASSERT_TRUE(WaitUntil([&] { return host.playlistShown == 1; }, 15000));
    EXPECT_TRUE(WaitIdleAndThreadless(2000));
}

TEST_F(PlaybackControllerTest, RepeatOverEntriesThatNeverStartEnds) {
    // These three names are never created in the fresh temp directory. Under Repeat All, one pass
    // that fails on every entry ends with the playlist view, nothing is started after it, and
    // nothing enters the recent list.
    testsupport::TempDir dir;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        playlist.Add(dir.file(name), name);
    PlaybackSettings settings;
    settings.Repeat = kRepeatAll;
    Create(settings);
    ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
    ASSERT_TRUE(WaitUntil([&] { return host.playlistShown > 0; }, 15000));
    EXPECT_TRUE(WaitIdleAndThreadless(2000));
    // A 500 ms pause, so that a late restart would show up as a thread.
    WaitUntil([] { return false; }, 500);
    EXPECT_FALSE(window->Engine().HasThread()) << "nothing is started after the pass";
    EXPECT_TRUE(host.recent.empty());
}

TEST_F(PlaybackControllerTest, StopEndsARunOfEntriesThatNeverStart) {
    testsupport::TempDir dir;
    // Thirty entries whose files do not exist, so every one of them fails.
    for (int i = 0; i < 30; ++i)
        playlist.Add(dir.file("gone" + std::to_string(i) + ".mp4"), "Gone");
    Create();
    QSignalSpy failures(controller.get(), &PlaybackController::entryFailed);
    // The user's Stop comes while the fifth entry is being passed over.
    bool stopEnabled = false;
    // This slot runs inside the entryFailed signal for index 4 and calls Stop from there. Stop
    // must be enabled even though the state stays idle for the whole run.
    QObject::connect(controller.get(), &PlaybackController::entryFailed, controller.get(), [&](int index) {
        if (index != 4)
            return;
        stopEnabled = controller->StateOf(kCmdStop).enabled;
        EXPECT_EQ(controller->State(), kStateIdle) << "nothing ever plays";
        controller->Execute(kCmdStop);
    });
    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    // Once five failures are in, the checks below show the run ended at exactly five, with index 4
    // still current.
    ASSERT_TRUE(WaitUntil([&] { return failures.size() >= 5; }, 10000));
    EXPECT_TRUE(stopEnabled) << "while the run goes on";
    // The show count is taken before the wait. Afterwards there must be at least one show, and no
    // fewer than were already counted.
    const int shown = host.playlistShown;
    EXPECT_TRUE(WaitIdleAndThreadless(2000));
    WaitUntil([] { return false; }, 700);
    EXPECT_EQ(controller->CurrentIndex(), 4) << "nothing comes after the user's stop";
    EXPECT_EQ(failures.size(), 5);
    EXPECT_FALSE(window->Engine().HasThread());
    EXPECT_FALSE(controller->Busy());
    EXPECT_FALSE(controller->StateOf(kCmdStop).enabled);
    EXPECT_GE(host.playlistShown, std::max(shown, 1));

    // Each entry that was tried is marked and named with the reason.
    EXPECT_EQ(failures.first().at(0).toInt(), 0);
    EXPECT_EQ(failures.first().at(1).toString().toStdString(), dir.file("gone0.mp4"));
    EXPECT_EQ(failures.first().at(2).toString(), "No such file or directory");
    EXPECT_TRUE(playlist.FailedAt(0));
    EXPECT_TRUE(playlist.FailedAt(4));
    // Entries after the stop are never tried, so they are not marked as failed.
    EXPECT_FALSE(playlist.FailedAt(5));
}

// Files that are gone are passed over without starting the tool: a list of
// hundreds of them is walked in moments, not at the tool's start-up a piece.
TEST_F(PlaybackControllerTest, MissingFilesArePassedOverWithoutTheTool) {
    testsupport::TempDir dir;
    // 239 missing entries come first and the real clip comes last, at index 239. All 239 failures
    // must arrive within 2 seconds.
    constexpr int kMissing = 239;
    for (int i = 0; i < kMissing; ++i)
        playlist.Add(dir.file("gone " + std::to_string(i) + ".mp4"), "Gone");
    playlist.Add(quenbytest::ClipVideo(20), "Here");
    Create();
    QSignalSpy failures(controller.get(), &PlaybackController::entryFailed);
    bool toolSeen = false;
    // The slot records whether the engine had a thread during any failure; it must never have had
    // one.
    QObject::connect(controller.get(), &PlaybackController::entryFailed, controller.get(),
                     [&] { toolSeen = toolSeen || window->Engine().HasThread(); });
    QElapsedTimer walk;
    walk.start();
    ASSERT_TRUE(controller->Execute(kCmdPlayPause));
    ASSERT_TRUE(WaitUntil([&] { return failures.size() == kMissing; }, 2000))
        << failures.size() << " passed over in " << walk.elapsed() << " ms";
    EXPECT_FALSE(toolSeen);
    EXPECT_TRUE(playlist.FailedAt(kMissing - 1));
    // The file that is there plays.
    EXPECT_TRUE(WaitState(kStatePlaying));
    // The entry that plays is the one right after the missing ones, index kMissing.
    EXPECT_EQ(controller->CurrentIndex(), kMissing);
}

TEST_F(PlaybackControllerTest, TheTitleFollowsTheListAndTheEntry) {
    playlist.Add(quenbytest::ClipVideo(20), "one.mpg");
    Create();
    ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
    // PlayEntry sets the title at once, as "<entry title> - <position>/<count>".
    EXPECT_EQ(host.title, "one.mpg - 1/1");
    playlist.Add("/x/two.mpg", "two.mpg");
    // RefreshTitle rebuilds the title from the list's current count and the entry's current title.
    controller->RefreshTitle();
    EXPECT_EQ(host.title, "one.mpg - 1/2");
    playlist.SetTitle(0, "One");  // probed: the title tag
    controller->RefreshTitle();
    EXPECT_EQ(host.title, "One - 1/2");
    controller->Stop(kStoppedByUser);
    ASSERT_TRUE(WaitIdleAndThreadless());
    // Once nothing plays, RefreshTitle gives the plain title.
    controller->RefreshTitle();
    EXPECT_EQ(host.title, "Pellary") << "nothing plays";
}

TEST_F(PlaybackControllerTest, TheWordsForAnEntryThatDidNotPlay) {
    // For a local path, CannotPlayText keeps only the file name; a URL is kept whole.
    EXPECT_EQ(CannotPlayText("/home/u/Videos/clip.mpg", "No such file or directory"),
              "Cannot play clip.mpg: No such file or directory");
    EXPECT_EQ(CannotPlayText("http://127.0.0.1:1/x.mp4", "Connection refused"),
              "Cannot play http://127.0.0.1:1/x.mp4: Connection refused");
    // A tool that is not there is named as the reason.
    playlist.Add(quenbytest::ClipVideo(2), "Clip");
    // The tool path names nothing. PlayEntry still returns true, and the failure arrives later
    // through entryFailed with a reason that names the path.
    window->Engine().ToolPath = "/nonexistent/Quenby";
    Create();
    QSignalSpy failures(controller.get(), &PlaybackController::entryFailed);
    ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
    ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }, 5000));
    EXPECT_EQ(failures.first().at(2).toString(), "the playback tool is missing: /nonexistent/Quenby");
}

TEST_F(PlaybackControllerTest, AnyFileNameReachesTheTool) {
    testsupport::TempDir dir;
    // Each name holds something a quoted command line has to carry as it is: quotes, backslashes,
    // a trailing backslash, a newline, a leading dash, or bytes that are not UTF-8. Every copy
    // must play, appear byte for byte in the recent list, and never fail.
    const std::string names[] = {"a \"q\" b.mp4", "back\\slash \\\"x.mp4", "trailing\\", "new\nline.mp4",
                                 "-dash.mp4", "not utf-8 \xff\xfe.mp4"};
    for (const std::string& name : names)
        std::filesystem::copy_file(quenbytest::ClipVideo(2), dir.file(name));
    for (const std::string& name : names)
        playlist.Add(dir.file(name), "Odd");
    Create();
    QSignalSpy failures(controller.get(), &PlaybackController::entryFailed);
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(controller->PlayEntry(i, kWhereDisplayView));
        EXPECT_TRUE(WaitState(kStatePlaying));
        EXPECT_EQ(host.recent.back(), dir.file(names[i]));
    }
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(PlaybackControllerTest, AKilledToolIsAnEndLikeAnyOther) {
    playlist.Add(quenbytest::ClipVideo(20), "One");
    playlist.Add(quenbytest::ClipVideo(20), "Two");
    Create();
    // Started from the playlist view, the host records cell 0 as the place it plays over.
    ASSERT_TRUE(controller->PlayEntry(0, kWherePlaylistView));
    EXPECT_EQ(host.overCell, 0);
    ASSERT_TRUE(WaitState(kStatePlaying));
    const pid_t tool = RunningQuenby();
    ASSERT_GT(tool, 0);
    // placedInDisplay is counted before the kill. The end moves the stopped entry's window to the
    // display view once, and the next entry plays over cell 1.
    const int placed = host.placedInDisplay;
    kill(tool, SIGKILL);
    // The end counts as the entry finishing: on to the next one, in the view that is active.
    ASSERT_TRUE(WaitUntil([&] { return host.title == "Two - 2/2"; }, 5000)) << host.title;
    EXPECT_EQ(host.placedInDisplay, placed + 1) << "the stopped entry's window went back to the display view";
    EXPECT_EQ(host.overCell, 1);
    ASSERT_TRUE(WaitState(kStatePlaying));
}

TEST_F(PlaybackControllerTest, AToolThatDoesNotAnswerIsEndedASecondAfterStop) {
    ASSERT_GT(PlayAndFreezeTool(), 0);
    QElapsedTimer timer;
    timer.start();
    // Stop on a frozen tool takes between 0.9 and 2 seconds. It still returns with idle state, no
    // thread and no tool child left.
    ASSERT_TRUE(controller->Execute(kCmdStop));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_FALSE(window->Engine().HasThread());
    EXPECT_EQ(controller->State(), kStateIdle);
    EXPECT_EQ(RunningQuenby(), 0);
}

TEST_F(PlaybackControllerTest, AFrozenToolDoesNotHoldTheWindowOnPauseSeekOrVolume) {
    const pid_t tool = PlayAndFreezeTool();
    ASSERT_GT(tool, 0);
    // Each command must return within 2 seconds even though the tool cannot answer.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"pause", [&] { controller->TogglePause(); }},
        {"seek", [&] { controller->Seek(5'000'000, false); }},
        {"volume", [&] { controller->SetVolume(40); }},
    };
    for (const auto& [what, command] : commands) {
        QElapsedTimer timer;
        timer.start();
        command();
        EXPECT_LT(timer.elapsed(), 2000) << what << ": a block waits about a second for its answer";
    }
    // SIGCONT lets the tool run again, and Stop then ends it the usual way.
    kill(tool, SIGCONT);
    // The tool is still steerable once it runs again.
    ASSERT_TRUE(controller->Execute(kCmdStop));
    EXPECT_EQ(controller->State(), kStateIdle);
    EXPECT_EQ(RunningQuenby(), 0);
}

TEST_F(PlaybackControllerTest, AnOddVideoSizeSetsZoomTo100) {
    playlist.Add(quenbytest::ClipOddSize(), "Odd");
    PlaybackSettings settings;
    // Zoom 0 means fit. Once this clip plays, its width of 161 has switched zoom to 100.
    settings.Zoom = 0;
    Create(settings);
    ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
    ASSERT_TRUE(WaitState(kStatePlaying));
    EXPECT_EQ(window->Engine().VideoWidth(), 161);
    EXPECT_EQ(controller->Settings().Zoom, 100);
    // The display width follows the aspect, rounded up to an even number.
    EXPECT_EQ(window->Surface()->geometry(), QRect(79, 59, 162, 121));
}

TEST_F(PlaybackControllerTest, VolumeMuteAndTheAfterPlaybackOptions) {
    PlaybackSettings settings;
    settings.Volume = 100;
    settings.DisableScreenSaver = false;
    Create(settings);
    QSignalSpy volume(controller.get(), &PlaybackController::volumeChanged);
    // At 100, Volume Up is disabled. Three Volume Down steps take 100 to 70, so each step is 10.
    EXPECT_FALSE(controller->StateOf(kCmdVolumeUp).enabled);
    ASSERT_TRUE(controller->Execute(kCmdVolumeDown));
    ASSERT_TRUE(controller->Execute(kCmdVolumeDown));
    ASSERT_TRUE(controller->Execute(kCmdVolumeDown));
    EXPECT_EQ(controller->Settings().Volume, 70);
    EXPECT_TRUE(controller->StateOf(kCmdVolumeUp).enabled);
    ASSERT_TRUE(controller->Execute(kCmdMute));
    EXPECT_TRUE(controller->StateOf(kCmdMute).checked);
    // volumeChanged fires four times, three downs and the mute. The last carries (70, true): mute
    // keeps the level, while the command line says -volume 0.
    ASSERT_EQ(volume.size(), 4);
    EXPECT_EQ(volume.last().at(0).toInt(), 70);
    EXPECT_TRUE(volume.last().at(1).toBool());
    EXPECT_NE(window->Engine().BuildCommandLine().find(" -volume 0 "), std::string::npos);
    // 250 is held to the top of the range, 100.
    controller->SetVolume(250);
    EXPECT_EQ(controller->Settings().Volume, 100);

    ASSERT_TRUE(controller->Execute(kCmdCloseAfterPlayback));
    ASSERT_TRUE(controller->Execute(kCmdShutdownAfterPlayback));
    ASSERT_TRUE(controller->Execute(kCmdRepeatAll));
    // Repeat Current set after Repeat All replaces it and unchecks Repeat All. All four options
    // are kept in Settings().
    ASSERT_TRUE(controller->Execute(kCmdRepeatCurrent));
    const PlaybackSettings saved = controller->Settings();
    EXPECT_TRUE(saved.AutoClose);
    EXPECT_TRUE(saved.AutoShutdown);
    EXPECT_EQ(saved.Repeat, kRepeatCurrent);
    EXPECT_TRUE(saved.Mute);
    EXPECT_TRUE(controller->StateOf(kCmdCloseAfterPlayback).checked);
    EXPECT_FALSE(controller->StateOf(kCmdRepeatAll).checked);

    // Playing with DisableScreenSaver off asks nothing of the screen saver.
    playlist.Add(quenbytest::ClipVideo(2), "Clip");
    // DisableScreenSaver is false, so playing sends no Inhibit to the fake.
    ASSERT_TRUE(controller->PlayEntry(0, kWhereDisplayView));
    ASSERT_TRUE(WaitState(kStatePlaying));
    EXPECT_EQ(Bus().screenSaver().inhibits, 0);
}
