// The track, speed and resume commands through the playback controller, with
// real Quenby processes: every choice goes to the tool and is shown as the
// tool reports it back.

#include "playback_fixture.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "common/tools/probe.h"
#include "player/playback/position_store.h"
#include "quenby_host.h"
#include "test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace playback;
using namespace playbacktest;

namespace {

// "Load Subtitle File..." answers with `chosen`.
class SubtitleHost : public TestHost {
public:
    // Records the media path it was given, runs whileOpen so playback can change while the dialog
    // is notionally open, then returns chosen.
    std::string ChooseSubtitleFile(const std::string& mediaPath) override {
        asked = mediaPath;
        if (whileOpen)
            whileOpen();
        return chosen;
    }
    std::string chosen;
    std::string asked;
    std::function<void()> whileOpen;  // what happens while the dialog is open
};

class TrackCommandsTest : public ::testing::Test {
protected:
    // The tool path is set on the window's engine before any controller exists, so each Play
    // starts that tool.
    void SetUp() override {
        window = std::make_unique<PlaybackWindow>();
        window->resize(320, 240);
        window->show();
        window->Engine().ToolPath = testsupport::ToolPath("Quenby");
    }
    void TearDown() override {
        // Stopping first lets the controller end playback; it goes before the window because it
        // was built on a reference to that window.
        if (controller)
            controller->Stop(kStoppedByProgram);
        controller.reset();
        window.reset();
    }
    // A new controller on the same window, as after a restart, with its positions read from the file.
    void Create(PositionStore* store = nullptr) {
        if (controller)
            controller->Stop(kStoppedByProgram);
        controller.reset();  // the engine takes one listener
        PlaybackSettings settings;
        settings.DisableScreenSaver = false;
        controller = std::make_unique<PlaybackController>(*window, playlist, host, settings, nullptr, nullptr);
        // A null store is passed on too; the tests that remember positions pass one they own.
        controller->Tracks().SetPositionStore(store);
    }
    bool Play(int index = 0) {
        // False if the controller refuses the entry at once, otherwise whether the state reaches
        // playing within 10 s.
        return controller->PlayEntry(index, kWhereDisplayView) &&
               WaitUntil([&] { return controller->State() == kStatePlaying; }, 10000);
    }
    bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, 5000); }
    // The engine's track list is what the tool has reported, so checks on it wait for the tool's
    // answer rather than for the request.
    const TrackList& Tracks() const { return window->Engine().Tracks(); }

    TestPlaylist playlist;
    SubtitleHost host;
    std::unique_ptr<PlaybackWindow> window;
    std::unique_ptr<PlaybackController> controller;
};

}  // namespace

TEST_F(TrackCommandsTest, ChoicesOfAudioAndSubtitlesComeBackFromTheTool) {
    playlist.Add(quenbytest::ClipWithTracks(), "Tracks");
    Create();
    EXPECT_FALSE(controller->StateOf(kCmdAudioTrackFirst).enabled) << "nothing to choose before playing";
    ASSERT_TRUE(Play());
    // The clip is expected to hold two audio tracks and one subtitle track; the menu is read only
    // after both audio tracks are reported.
    ASSERT_TRUE(WaitFor([&] { return Tracks().Of(kTrackAudio).size() == 2; }));

    // Track commands are numbered from kCmdAudioTrackFirst in list order, so + 1 is the second
    // audio track.
    const CommandState french = controller->StateOf(kCmdAudioTrackFirst + 1);
    EXPECT_EQ(french.text, "French - Commentaire");
    EXPECT_TRUE(french.checkable);
    EXPECT_FALSE(french.checked);
    EXPECT_TRUE(controller->StateOf(kCmdAudioTrackFirst).checked);
    EXPECT_EQ(controller->StateOf(kCmdSubtitleTrackFirst).text, "German - Untertitel");
    EXPECT_FALSE(controller->StateOf(kCmdSubtitleTrackFirst + 1).enabled) << "one subtitle track only";

    // Each step runs one command and waits until the reported state shows it. Traced: the second
    // audio track is chosen; Next from the last of two wraps to the first; the one subtitle is
    // chosen, then turned off; Next from off selects it, and Next again, with only one track, goes
    // back to off, a selected id of 0.
    const struct {
        int command;
        std::function<bool()> reported;
    } steps[] = {
        {kCmdAudioTrackFirst + 1, [&] { return controller->StateOf(kCmdAudioTrackFirst + 1).checked; }},
        {kCmdAudioTrackNext, [&] { return controller->StateOf(kCmdAudioTrackFirst).checked; }},
        {kCmdSubtitleTrackFirst, [&] { return controller->StateOf(kCmdSubtitleTrackFirst).checked; }},
        {kCmdSubtitleOff, [&] { return controller->StateOf(kCmdSubtitleOff).checked; }},
        {kCmdSubtitleNext, [&] { return Tracks().SelectedId(kTrackSubtitle) != 0; }},
        {kCmdSubtitleNext, [&] { return Tracks().SelectedId(kTrackSubtitle) == 0; }},
    };
    for (const auto& step : steps) {
        // Execute only says whether the command was taken, not that the tool applied it, hence the
        // wait after it.
        ASSERT_TRUE(controller->Execute(step.command));
        EXPECT_TRUE(WaitFor(step.reported)) << step.command;
    }
}

TEST_F(TrackCommandsTest, LoadSubtitleFileAddsTheFileOrSaysWhyNot) {
    testsupport::TempDir dir;
    const std::string clip = quenbytest::ClipVideo(20);
    playlist.Add(clip, "Clip");
    Create();
    // The spy keeps every notice emitted, the notice text being its first argument.
    QSignalSpy notices(&controller->Tracks(), &TrackCommands::notice);
    EXPECT_FALSE(controller->StateOf(kCmdLoadSubtitle).enabled) << "nothing plays yet";
    ASSERT_TRUE(Play());
    ASSERT_TRUE(WaitFor([&] { return !Tracks().Of(kTrackAudio).empty(); }));

    // A name with a leading dash, quotes and an odd byte checks that the path reaches the tool
    // unchanged.
    const std::string good = dir.file("-odd \"name\" \xe9.srt");
    testsupport::WriteFile(good, quenbytest::SubRipText("Hello"));
    host.chosen = good;
    ASSERT_TRUE(controller->Execute(kCmdLoadSubtitle));
    EXPECT_EQ(host.asked, clip) << "the dialog starts beside the media";
    ASSERT_TRUE(WaitFor([&] { return Tracks().Of(kTrackSubtitle).size() == 1 && Tracks().SelectedId(kTrackSubtitle); }));
    EXPECT_TRUE(notices.isEmpty());

    // A file that is not there, and one the tool cannot read as subtitles.
    const std::string broken = dir.file("broken.srt");
    // Built with an explicit length because the text starts with a NUL, where the plain C-string
    // constructor of std::string would stop.
    static const char kNotSubtitles[] = "\x00\x01\x02 not subtitles";
    testsupport::WriteFile(broken, std::string(kNotSubtitles, sizeof kNotSubtitles - 1));
    const struct {
        std::string path;
        const char* said;
    } bad[] = {{dir.file("missing.srt"), "Cannot load subtitle file missing.srt"},
               {broken, "Cannot load subtitle file broken.srt"}};
    for (const auto& c : bad) {
        notices.clear();
        host.chosen = c.path;
        ASSERT_TRUE(controller->Execute(kCmdLoadSubtitle));
        EXPECT_TRUE(WaitFor([&] { return !notices.isEmpty(); })) << c.path;
        if (!notices.isEmpty()) {
            // The notice names only the file, not its folder.
            EXPECT_EQ(notices.first().at(0).toString().toStdString(), c.said);
        }
    }
    // Neither failure stops playback or adds a track: the subtitle loaded earlier is still the
    // only one.
    EXPECT_EQ(controller->State(), kStatePlaying) << "playback goes on";
    EXPECT_EQ(Tracks().Of(kTrackSubtitle).size(), 1u);
}

// The entry ends while the dialog is open: the file chosen is kept for it, said
// so, and loaded when it plays again.
TEST_F(TrackCommandsTest, ASubtitleFileChosenAfterItsEntryEndedIsKeptForIt) {
    testsupport::TempDir dir;
    const std::string clip = quenbytest::ClipVideo(20);
    playlist.Add(clip, "Clip");
    Create();
    QSignalSpy notices(&controller->Tracks(), &TrackCommands::notice);
    ASSERT_TRUE(Play());
    const std::string subtitle = dir.file("late.srt");
    testsupport::WriteFile(subtitle, quenbytest::SubRipText("Late"));
    host.chosen = subtitle;
    // Runs inside ChooseSubtitleFile, so the entry has already ended when Execute receives the
    // chosen file.
    host.whileOpen = [&] {
        controller->Stop(kStoppedByUser);
        WaitFor([&] { return controller->State() == kStateIdle; });
    };
    ASSERT_TRUE(controller->Execute(kCmdLoadSubtitle));
    // No wait here: the notice is emitted before Execute returns.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().at(0).toString().toStdString(), "Subtitle file late.srt is kept for " +
                                                                  std::filesystem::path(clip).filename().string());
    host.whileOpen = nullptr;
    // Playing the same entry again loads the kept file as an external subtitle track and selects
    // it.
    ASSERT_TRUE(Play());
    EXPECT_TRUE(WaitFor([&] {
        const auto subtitles = Tracks().Of(kTrackSubtitle);
        return subtitles.size() == 1 && (subtitles[0].flags & kTrackExternal) && subtitles[0].selected();
    }));
}

TEST_F(TrackCommandsTest, SpeedStepsAreReportedAndKeptForTheNextEntry) {
    playlist.Add(quenbytest::ClipVideo(20), "One");
    playlist.Add(quenbytest::ClipVideo(10), "Two");
    Create();
    QSignalSpy speeds(&controller->Tracks(), &TrackCommands::speedChanged);
    ASSERT_TRUE(Play());
    // Five steps up from normal are expected to reach 150, which SpeedText shows as 1.5x; speeds
    // are in hundredths of normal.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(controller->Execute(kCmdSpeedUp));
    ASSERT_TRUE(WaitFor([&] { return window->Engine().Speed() == 150; }));
    EXPECT_EQ(speeds.last().at(0).toInt(), 150);
    EXPECT_EQ(SpeedText(150), "Speed 1.5x");
    EXPECT_FALSE(controller->StateOf(kCmdSpeedNormal).checked);

    // Twenty steps down go past the floor; once at 50 the command is disabled, so the results of
    // Execute are not checked.
    for (int i = 0; i < 20; ++i)
        controller->Execute(kCmdSpeedDown);
    ASSERT_TRUE(WaitFor([&] { return window->Engine().Speed() == 50; })) << "no slower than half";
    EXPECT_FALSE(controller->StateOf(kCmdSpeedDown).enabled);

    // The next entry starts at the chosen speed; Backspace's command goes back to normal.
    speeds.clear();
    ASSERT_TRUE(Play(1));
    // The speed of 50 chosen on the first entry carries over to the second.
    ASSERT_TRUE(WaitFor([&] { return window->Engine().Speed() == 50; }));
    EXPECT_TRUE(speeds.isEmpty()) << "started slow: no word of normal speed in between";
    ASSERT_TRUE(controller->Execute(kCmdSpeedNormal));
    ASSERT_TRUE(WaitFor([&] { return window->Engine().Speed() == 100; }));
    EXPECT_EQ(speeds.last().at(0).toInt(), 100);
    // Normal speed shows no text at all.
    EXPECT_EQ(SpeedText(100), "");
}

TEST_F(TrackCommandsTest, ALongFileResumesAfterARestartUntilCleared) {
    testsupport::TempDir data;
    const std::string file = data.file("Positions");
    const std::string clip = quenbytest::ClipLong();
    playlist.Add(clip, "Long");
    // The test owns the store and the controller is given a raw pointer to it, so the controller
    // must be reset before the store is destroyed at the end of the test, which comes before
    // TearDown.
    auto store = std::make_unique<PositionStore>(file);
    Create(store.get());
    ASSERT_TRUE(Play());
    // 200'000'000 microseconds is 200 s, 3:20, which is why the resume notice below is matched
    // only on its start, Resuming at 3:2.
    controller->Seek(200'000'000, false);
    ASSERT_TRUE(WaitFor([&] { return window->Engine().PositionUs() >= 200'000'000; }));
    // Stopping is what records the position, which may lie within 3 s of the seek.
    controller->Stop(kStoppedByUser);
    ASSERT_TRUE(store->Lookup(clip));
    EXPECT_NEAR(static_cast<double>(*store->Lookup(clip)), 200e6, 3e6);

    // Restarted: the position comes from the file.
    controller.reset();
    store = std::make_unique<PositionStore>(file);
    store->Load();
    Create(store.get());
    QSignalSpy notices(&controller->Tracks(), &TrackCommands::notice);
    ASSERT_TRUE(Play());
    // 199 s leaves a second of slack below the stored 200 s.
    ASSERT_TRUE(WaitFor([&] { return window->Engine().PositionUs() >= 199'000'000; }));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.first().at(0).toString().startsWith(QStringLiteral("Resuming at 3:2")))
        << notices.first().at(0).toString().toStdString();

    // "Play from Start" (Home) goes back to the beginning.
    ASSERT_TRUE(controller->Execute(kCmdPlayFromStart));
    ASSERT_TRUE(WaitFor([&] {
        const int64_t at = window->Engine().PositionUs();
        return at >= 0 && at < 10'000'000;
    }));
    controller->Seek(100'000'000, false);
    ASSERT_TRUE(WaitFor([&] { return window->Engine().PositionUs() >= 100'000'000; }));
    controller->Stop(kStoppedByUser);

    // Off: neither kept nor resumed.
    controller->Tracks().SetResumeEnabled(false);
    notices.clear();
    ASSERT_TRUE(Play());
    ASSERT_TRUE(WaitFor([&] { return window->Engine().PositionUs() > 0; }));
    EXPECT_LT(window->Engine().PositionUs(), 10'000'000);
    EXPECT_TRUE(notices.isEmpty());
    controller->Stop(kStoppedByUser);
    EXPECT_NEAR(static_cast<double>(*store->Lookup(clip)), 100e6, 3e6);

    // Clear empties the file too.
    store->Clear();
    PositionStore reread(file);
    reread.Load();
    EXPECT_EQ(reread.Size(), 0u);
    controller->Tracks().SetResumeEnabled(true);
    ASSERT_TRUE(Play());
    ASSERT_TRUE(WaitFor([&] { return window->Engine().PositionUs() > 0; }));
    EXPECT_LT(window->Engine().PositionUs(), 10'000'000);
    controller->Stop(kStoppedByProgram);
    controller.reset();  // before its store goes
}

TEST_F(TrackCommandsTest, PlaysWithHardwareDecodingOnAndOff) {
    playlist.Add(quenbytest::ClipVideo(10), "Clip");
    Create();
    for (bool hardware : {true, false}) {
        // Set on the engine before each Play so that the flag applies to that start.
        window->Engine().HardwareDecoding = hardware;
        ASSERT_TRUE(Play()) << hardware;
        EXPECT_TRUE(WaitFor([&] { return window->Engine().PositionUs() >= 1'000'000; })) << hardware;
        controller->Stop(kStoppedByUser);
    }
}

namespace {

// 30 seconds at 25 frames with chapters at 0, 10 and 20 seconds.
std::string ClipWithChapters() {
    const std::string meta = testsupport::BuildRoot() + "/tests/chapters.ffmeta";
    testsupport::WriteFile(meta,
                           ";FFMETADATA1\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10000\ntitle=Opening\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=10000\nEND=20000\ntitle=Middle\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=20000\nEND=30000\ntitle=End\n");
    // Chapter times in the metadata are in milliseconds (TIMEBASE=1/1000), and -map_chapters 1
    // takes them from the second input. -g 250 caps the keyframe interval at 250 frames, 10 s at
    // 25 frames a second, the same as the chapter spacing.
    return testsupport::MakeClip("chapters_30.mkv",
                                 {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=30", "-f", "ffmetadata",
                                  "-i", meta, "-map_metadata", "1", "-map_chapters", "1", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-g", "250"});
}

}  // namespace

// The keys land on each chapter's start within a frame (25 frames a second),
// and name the chapter reached.
TEST_F(TrackCommandsTest, ChapterKeysLandOnTheStarts) {
    playlist.Add(ClipWithChapters(), "Chapters");
    Create();
    // The chapters come from the prober.
    tools::SetProberPath(testsupport::ToolPath("Sarvit"));
    ASSERT_TRUE(Play());
    ASSERT_TRUE(WaitFor([&] { return controller->Chapters().List().Count() == 3; }));
    EXPECT_EQ(controller->Chapters().List().All(),
              (std::vector<Chapter>{{0, "Opening"}, {10'000'000, "Middle"}, {20'000'000, "End"}}));
    QSignalSpy reached(&controller->Chapters(), &ChapterCommands::chapterReached);
    // The tool reports the place as soon as a seek lands, before it plays on.
    const auto landsAt = [&](int64_t us) {
        // 40'000 microseconds is one frame at 25 frames a second.
        return WaitFor([&] { return std::llabs(window->Engine().PositionUs() - us) <= 40'000; });
    };
    ASSERT_TRUE(controller->Execute(kCmdNextChapter));
    EXPECT_TRUE(landsAt(10'000'000)) << window->Engine().PositionUs();
    // From the start, Next reaches Middle, and the menu checks its entry, chapter index 1.
    EXPECT_TRUE(controller->StateOf(kCmdChapterFirst + 1).checked);
    ASSERT_TRUE(controller->Execute(kCmdNextChapter));
    EXPECT_TRUE(landsAt(20'000'000)) << window->Engine().PositionUs();
    // At End there is no next chapter, so the command is disabled.
    EXPECT_FALSE(controller->StateOf(kCmdNextChapter).enabled) << "after the last";
    ASSERT_TRUE(controller->Execute(kCmdPreviousChapter));
    EXPECT_TRUE(landsAt(10'000'000)) << window->Engine().PositionUs();
    ASSERT_TRUE(controller->Execute(kCmdChapterFirst));
    EXPECT_TRUE(landsAt(0)) << window->Engine().PositionUs();
    // Four moves give four signals; the third, back to Middle, is not checked here.
    ASSERT_EQ(reached.size(), 4);
    EXPECT_EQ(reached[0].at(0).toString(), "Chapter: Middle");
    EXPECT_EQ(reached[1].at(0).toString(), "Chapter: End");
    EXPECT_EQ(reached[3].at(0).toString(), "Chapter: Opening");
    controller->Stop(kStoppedByUser);
    // Stopping empties the chapter list.
    EXPECT_TRUE(WaitFor([&] { return controller->Chapters().List().Count() == 0; }));
}
