// The player's frame on the offscreen platform: full screen and Esc, the
// layouts and their bars, the window commands, and how commands are routed.
#include "player/frame/control_bar.h"
#include "player/frame/main_frame.h"
#include "player/frame/pane_host.h"
#include "player/frame/track_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace player;

namespace {

// A view that handles a few commands and records what it was given.
class FakeTarget : public CommandTarget {
public:
    // Handles only the ids it is given and records each executed id, so a test can see which view
    // a command reached.
    explicit FakeTarget(std::set<int> ids) : ids_(std::move(ids)) {}
    bool Handles(int id) const override { return ids_.count(id) > 0; }
    void Execute(int id) override { executed.push_back(id); }
    // Every id takes its enabled state from the public flag. For play/pause the text is the
    // playing text only while playing is set, and empty otherwise.
    CommandState State(int id) const override {
        CommandState s;
        s.enabled = enabled;
        if (id == kCmdPlayPause) s.text = playing ? PlayPauseText(true) : std::string();
        return s;
    }
    std::vector<int> executed;
    bool enabled = true;
    bool playing = false;

private:
    std::set<int> ids_;
};

struct Frame {
    // Member order matters: display and playlist are declared before frame, so they exist when the
    // frame's constructor receives them.
    explicit Frame(FrameSettings settings = {}) : frame(settings, display, playlist) {
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    QWidget* display = new QWidget;
    QWidget* playlist = new QWidget;
    CMainFrame frame;
};

}  // namespace

// The first Esc only leaves full screen; a second Esc, outside full screen, closes the frame.
TEST(MainFrame, EscLeavesFullScreenAndOtherwiseCloses) {
    Frame f;
    f.frame.ExecuteCommand(kCmdFullScreen);
    EXPECT_TRUE(f.frame.InFullScreen());
    EXPECT_TRUE(f.frame.Action(kCmdFullScreen)->isChecked());
    QTest::keyClick(&f.frame, Qt::Key_Escape);
    EXPECT_FALSE(f.frame.InFullScreen());
    EXPECT_TRUE(f.frame.isVisible());
    QTest::keyClick(&f.frame, Qt::Key_Escape);
    EXPECT_FALSE(f.frame.isVisible());
}

// Runs in the side-by-side layout, where the playlist is shown beside the display. In full screen
// the menu bar always goes, while the control bar and playlist stay only if keep is set. Leaving
// full screen brings all three back.
TEST(MainFrame, FullScreenKeepsTheBarsOnlyWhenAskedTo) {
    for (bool keep : {false, true}) {
        FrameSettings settings;
        settings.layout = kLayoutSideBySide;
        settings.showControlBarsInFullScreen = keep;
        Frame f(settings);
        f.frame.ExecuteCommand(kCmdFullScreen);
        EXPECT_FALSE(f.frame.menuBar()->isVisible());
        EXPECT_EQ(f.frame.Bar()->isVisible(), keep) << keep;
        EXPECT_EQ(f.playlist->isVisible(), keep) << keep;
        EXPECT_TRUE(f.display->isVisible());
        f.frame.ExecuteCommand(kCmdFullScreen);
        EXPECT_TRUE(f.frame.menuBar()->isVisible());
        EXPECT_TRUE(f.frame.Bar()->isVisible());
        EXPECT_TRUE(f.playlist->isVisible());
    }
}

TEST(MainFrame, LayoutsAndTheirBars) {
    // With default settings the playlist pane starts active and the view switch button is shown.
    Frame f;  // layout 2, the playlist pane active
    EXPECT_TRUE(f.playlist->isVisible());
    EXPECT_TRUE(f.frame.menuBar()->isVisible());
    EXPECT_TRUE(f.frame.Bar()->Element(BarElement::ViewSwitch)->isVisible());
    EXPECT_EQ(f.frame.Action(kCmdNextPane)->text(), "Go to Display View\tF6");
    // F6 moves to the display pane. There the menu bar is hidden and the switch tip points back to
    // the playlist; a second F6 brings the menu bar back.
    QTest::keyClick(&f.frame, Qt::Key_F6);
    EXPECT_TRUE(f.display->isVisible());
    EXPECT_FALSE(f.playlist->isVisible());
    EXPECT_FALSE(f.frame.menuBar()->isVisible()) << "no menu bar over the video";
    EXPECT_EQ(f.frame.Bar()->Element(BarElement::ViewSwitch)->toolTip(), "Go to playlist view (F6)");
    QTest::keyClick(&f.frame, Qt::Key_F6);
    EXPECT_TRUE(f.frame.menuBar()->isVisible());

    // Docking switches to side by side and checks the action. With both panes shown, the view
    // switch button is hidden.
    f.frame.ExecuteCommand(kCmdDockingPlaylist);
    EXPECT_EQ(f.frame.Settings().layout, kLayoutSideBySide);
    EXPECT_TRUE(f.frame.Action(kCmdDockingPlaylist)->isChecked());
    EXPECT_TRUE(f.display->isVisible() && f.playlist->isVisible());
    EXPECT_FALSE(f.frame.Bar()->Element(BarElement::ViewSwitch)->isVisible());
    // With playback state 2 set, undocking makes the display pane the active one rather than the
    // playlist.
    f.frame.SetPlaybackState(2);
    f.frame.ExecuteCommand(kCmdDockingPlaylist);  // back to one pane: the playing video is shown
    EXPECT_EQ(f.frame.Host()->ActivePane(), kDisplayPane);
}

TEST(MainFrame, WindowCommands) {
    Frame f;
    f.frame.ExecuteCommand(kCmdTransparent);
    // Transparent sets the opacity to 127/255, about 0.5; running it again restores 1.0.
    EXPECT_NEAR(f.frame.windowOpacity(), 127.0 / 255.0, 0.01);
    EXPECT_TRUE(f.frame.Action(kCmdTransparent)->isChecked());
    f.frame.ExecuteCommand(kCmdTransparent);
    EXPECT_DOUBLE_EQ(f.frame.windowOpacity(), 1.0);
    f.frame.ExecuteCommand(kCmdAlwaysOnTop);
    EXPECT_TRUE(f.frame.windowFlags() & Qt::WindowStaysOnTopHint);
    // In Qt, changing window flags hides a window, so the frame must be shown again after always
    // on top.
    EXPECT_TRUE(f.frame.isVisible());
    f.frame.ExecuteCommand(kCmdShowControlBar);
    EXPECT_FALSE(f.frame.Bar()->isVisible());
    EXPECT_FALSE(f.frame.Action(kCmdShowControlBar)->isChecked());
    f.frame.ExecuteCommand(kCmdShowControlBar);
    EXPECT_TRUE(f.frame.Bar()->isVisible());
}

TEST(MainFrame, CommandsGoToTheFocusedViewFirst) {
    Frame f;
    // Both targets handle kCmdProperties, so which one runs it shows that the focused pane's
    // target is asked first.
    FakeTarget display({kCmdPlayPause, kCmdProperties});
    FakeTarget playlist({kCmdProperties, kCmdRemove});
    f.frame.SetTargets(&display, &playlist, nullptr);
    f.frame.ExecuteCommand(kCmdProperties);  // the playlist pane has the focus
    EXPECT_EQ(playlist.executed, std::vector<int>{kCmdProperties});
    f.frame.Host()->ActivatePane(kDisplayPane);
    f.frame.ExecuteCommand(kCmdProperties);
    EXPECT_EQ(display.executed, std::vector<int>{kCmdProperties});
    // Space is a shortcut for play/pause, and with the display pane focused it reaches the display
    // target.
    QTest::keyClick(&f.frame, Qt::Key_Space);  // an accelerator
    EXPECT_EQ(display.executed.back(), kCmdPlayPause);
    display.playing = true;
    // UpdateCommandStates asks the targets for State: the playing text turns the action into
    // "Pause" with its shortcut.
    f.frame.UpdateCommandStates();
    EXPECT_EQ(f.frame.Action(kCmdPlayPause)->text(), "Pause\tCtrl+P");
    display.enabled = false;
    // With enabled false the action is disabled and ExecuteCommand does nothing, so executed keeps
    // its two entries.
    f.frame.ExecuteCommand(kCmdPlayPause);
    EXPECT_EQ(display.executed.size(), 2u) << "a disabled command does nothing";
    EXPECT_FALSE(f.frame.Action(kCmdPlayPause)->isEnabled());
    // A command that no target handles is disabled.
    EXPECT_FALSE(f.frame.Action(kCmdOpenUrl)->isEnabled()) << "nobody handles it yet";
    // The targets are declared after f and are destroyed before it, so the frame's pointers to
    // them are cleared first.
    f.frame.SetTargets(nullptr, nullptr, nullptr);
}

TEST(MainFrame, ChoicesThatExcludeEachOtherShowRadioMarks) {
    Frame f;
    // Each zoom choice and each view choice must sit in an exclusive action group, which gives it
    // a radio mark.
    for (int id : {kCmdZoomFit, kCmdZoom50, kCmdZoom100, kCmdZoom200, kCmdGridView, kCmdListView}) {
        SCOPED_TRACE(id);
        QAction* action = f.frame.Action(id);
        ASSERT_NE(action, nullptr);
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
    }
    // All zoom choices share one group and the view choices have another; a toggle such as Show
    // Title has no group.
    EXPECT_EQ(f.frame.Action(kCmdZoomFit)->actionGroup(), f.frame.Action(kCmdZoom200)->actionGroup());
    EXPECT_NE(f.frame.Action(kCmdZoomFit)->actionGroup(), f.frame.Action(kCmdGridView)->actionGroup());
    ASSERT_NE(f.frame.Action(kCmdShowTitle), nullptr);
    EXPECT_EQ(f.frame.Action(kCmdShowTitle)->actionGroup(), nullptr) << "a toggle keeps its check box";
}

TEST(MainFrame, AStatusMessageShowsForAWhileThenTheSummaryAgain) {
    Frame f;
    // The corner label is 160 pixels wide for the summary and grows only while a longer message is
    // shown.
    f.frame.resize(900, 500);
    f.frame.SetStatusText("2 Files, 0:24");
    const QString message = "Cannot play a clip with a rather long name.mp4: No such file or directory";
    // The message stays for 300 ms. A summary set meanwhile is held back and shown when the
    // message ends, and the label returns to 160 pixels.
    f.frame.ShowStatusMessage(message, 300);
    EXPECT_EQ(f.frame.StatusText(), message);
    f.frame.SetStatusText("3 Files, 0:30");  // the summary changes meanwhile
    EXPECT_EQ(f.frame.StatusText(), message);
    auto* label = f.frame.menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->width(), 160) << "wider than the summary's place while it says more";
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.frame.StatusText() == "3 Files, 0:30"; }, 3000));
    EXPECT_EQ(label->width(), 160);
}

namespace {

// The tracks' side of the display view: `count` subtitle tracks, the second chosen.
class TrackTarget : public CommandTarget {
public:
    // Handles the whole subtitle-track id range. State disables ids at or past count and checks
    // index 1. In Qt menu text "&&" shows a literal "&".
    bool Handles(int id) const override { return id >= kCmdSubtitleTrackFirst && id <= kCmdSubtitleTrackLast; }
    void Execute(int id) override { executed.push_back(id); }
    CommandState State(int id) const override {
        const int index = id - kCmdSubtitleTrackFirst;
        if (index >= count)
            return {false, false, false, {}};
        return {true, true, index == 1, "Track && " + std::to_string(index + 1)};
    }
    int count = 0;
    std::vector<int> executed;
};

}  // namespace

TEST(MainFrame, TrackMenusHoldOneItemPerTrackInEveryMenu) {
    Frame f;
    TrackTarget tracks;
    f.frame.SetTargets(&tracks, nullptr, nullptr);
    // Rebuilds the items between the first and last track ids each time a menu holding the
    // placeholder is about to show, asking the lambda for the current count.
    KeepTrackMenus(f.frame, kCmdSubtitleTrackFirst, kCmdSubtitleTrackLast, [&] { return tracks.count; });
    // The first track id has two actions, one in each menu that lists the tracks.
    const std::vector<QAction*> placeholders = f.frame.Actions(kCmdSubtitleTrackFirst);
    ASSERT_EQ(placeholders.size(), 2u) << "the Play menu and the video's context menu";
    auto items = [](QMenu* menu) {
        std::vector<QString> texts;
        for (QAction* a : menu->actions())
            texts.push_back(a->isSeparator() ? QString("-") : a->text() + (a->isChecked() ? "*" : ""));
        return texts;
    };
    for (QAction* placeholder : placeholders) {
        auto* menu = qobject_cast<QMenu*>(placeholder->parent());
        ASSERT_NE(menu, nullptr);
        // Counts of 3, 1 and then 0 check that a rebuild also removes items. With 0 tracks a "No
        // Subtitles" item appears and the placeholder is disabled.
        for (int count : {3, 1, 0}) {
            tracks.count = count;
            emit menu->aboutToShow();
            std::vector<QString> expected = {"Off\tShift+J"};
            for (int i = 0; i < count; ++i)
                expected.push_back(QString("Track && %1").arg(i + 1) + (i == 1 ? "*" : ""));
            if (count == 0)
                expected.push_back("No Subtitles");
            expected.insert(expected.end(), {"-", "Next Subtitle\tJ", "Load Subtitle File..."});
            EXPECT_EQ(items(menu), expected) << count;
            EXPECT_EQ(placeholder->isEnabled(), count > 0);
        }
        tracks.count = 3;
        emit menu->aboutToShow();
        // Index 0 is "Off", so index 3 is the third track, id kCmdSubtitleTrackFirst + 2.
        // Triggering it in each menu executes that id once per menu.
        menu->actions()[3]->trigger();
    }
    EXPECT_EQ(tracks.executed, (std::vector<int>{kCmdSubtitleTrackFirst + 2, kCmdSubtitleTrackFirst + 2}));
}

TEST(MainFrame, TheSpeedStaysBeforeTheSummary) {
    Frame f;
    // The note goes before the summary. A timed message replaces both and then the note and
    // summary come back. Clearing the note leaves only the summary.
    f.frame.SetStatusText("2 Files, 0:24");
    f.frame.SetStatusNote("Speed 1.5x");
    EXPECT_TRUE(f.frame.StatusText().startsWith("Speed 1.5x")) << f.frame.StatusText().toStdString();
    EXPECT_TRUE(f.frame.StatusText().endsWith("2 Files, 0:24"));
    f.frame.ShowStatusMessage("Resuming at 12:34", 200);
    EXPECT_EQ(f.frame.StatusText(), "Resuming at 12:34");
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.frame.StatusText().startsWith("Speed 1.5x"); }, 3000));
    f.frame.SetStatusNote({});
    EXPECT_EQ(f.frame.StatusText(), "2 Files, 0:24");
}
