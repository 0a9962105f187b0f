// Quenby against its contract: the command line, the events with the values the
// player reads, and the control blocks, on generated clips in a private Xvfb.

#include "http_server.h"
#include "quenby_host.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quenbytest;
using playback::ReadAt;

namespace {

// Set by the global environment before any test runs and read by each test's SetUp.
Xvfb* g_xvfb = nullptr;

// gtest calls SetUp once before the first test and TearDown after the last, so every test shares
// one Xvfb and its DISPLAY.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_xvfb = new Xvfb; }
    void TearDown() override { delete g_xvfb; }
};
// Registering at static initialisation hands the environment to gtest, which owns and deletes it;
// the variable exists only to run the call.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

class QuenbyTool : public ::testing::Test {
protected:
    // Every test fails at once rather than time out when the shared X server is missing.
    void SetUp() override { ASSERT_TRUE(g_xvfb && g_xvfb->ok()) << "Xvfb did not start"; }
};

// Reads a position event's time in microseconds, the unit of every position bound in these tests.
int64_t PositionOf(const ReceivedEvent& e) { return ReadAt<int64_t>(e.block.time, playback::kTimePositionOffset); }

}  // namespace

TEST_F(QuenbyTool, PlaysAnAnamorphicClipAndReportsItsStreamsAndPositions) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipAnamorphic(), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    const auto started = host.EventsOfType(playback::kEventStarted).front().block;
    EXPECT_EQ(started.context, static_cast<uint32_t>(host.context()));
    EXPECT_NE(started.toolWindow, 0);
    // The generated clip lasts 3 s; 100 ms of slack allows for container rounding.
    EXPECT_NEAR(ReadAt<int64_t>(started.media, playback::kMediaDurationOffset), 3'000'000, 100'000);

    const auto streams = host.EventsOfType(playback::kEventStream);
    ASSERT_EQ(streams.size(), 2u);
    const auto& video = streams[0].block;
    EXPECT_EQ(video.argument, playback::kStreamVideo);
    // The clip's SAR of 16/11 widens 176 to 256 for display, and 256x144 reduces to the 16:9
    // reported here.
    EXPECT_EQ(ReadAt<int32_t>(video.video, playback::kVideoWidthOffset), 176);
    EXPECT_EQ(ReadAt<int32_t>(video.video, playback::kVideoHeightOffset), 144);
    EXPECT_EQ(ReadAt<int32_t>(video.video, playback::kVideoAspectNumOffset), 16);
    EXPECT_EQ(ReadAt<int32_t>(video.video, playback::kVideoAspectDenOffset), 9);
    EXPECT_EQ(streams[1].block.argument, playback::kStreamAudio);

    // Plays to the end by itself: positions rise, "stopped" comes last, exit 0.
    EXPECT_EQ(host.WaitExit(10000), 0);
    const auto positions = host.EventsOfType(playback::kEventPosition);
    // A 3 s clip is expected to report at least four positions, nondecreasing, the last past 2 s.
    ASSERT_GE(positions.size(), 4u);
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(PositionOf(positions[i]), PositionOf(positions[i - 1]));
    EXPECT_GT(PositionOf(positions.back()), 2'000'000);
    EXPECT_EQ(host.Events().back().block.type, playback::kEventStopped);
    EXPECT_EQ(host.EventsOfType(playback::kEventStopped).size(), 1u);
}

TEST_F(QuenbyTool, PausesAndResumes) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipVideo(10), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    ASSERT_TRUE(host.Control(playback::kControlTogglePause));
    ASSERT_TRUE(host.WaitFor(playback::kEventPauseState, 3000));
    EXPECT_NE(host.EventsOfType(playback::kEventPauseState).back().block.argument, 0);

    // No position while paused.
    usleep(200'000);
    // The 200 ms wait first lets a position already on its way arrive, so the baseline is not
    // counted too early.
    const size_t before = host.EventsOfType(playback::kEventPosition).size();
    usleep(700'000);
    EXPECT_EQ(host.EventsOfType(playback::kEventPosition).size(), before);

    ASSERT_TRUE(host.Control(playback::kControlTogglePause));
    ASSERT_TRUE(host.WaitFor(playback::kEventPauseState, 3000, 2));
    EXPECT_EQ(host.EventsOfType(playback::kEventPauseState).back().block.argument, 0);
    // Resuming must produce one position beyond those counted before the pause.
    EXPECT_TRUE(host.WaitFor(playback::kEventPosition, 3000, before + 1));
    ASSERT_TRUE(host.Control(playback::kControlStop));
    EXPECT_EQ(host.WaitExit(3000), 0);
}

TEST_F(QuenbyTool, SeeksLandNearTheirTarget) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipVideo(20), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();

    // Taking the time before the seek keeps positions from before the request out of the match.
    int64_t since = NowMs();
    ASSERT_TRUE(host.Seek(12'000'000, false));
    int64_t at = 0;
    EXPECT_TRUE(host.WaitForPosition(since, 5000, 11'900'000, 12'800'000, &at)) << "absolute seek to 12 s";

    since = NowMs();
    ASSERT_TRUE(host.Seek(-6'000'000, true));
    // The relative seek starts near 12 s, so going back 6 s lands about 6 s; the window allows for
    // keyframes one second apart and playback since the seek.
    EXPECT_TRUE(host.WaitForPosition(since, 5000, 5'800'000, 7'500'000, &at)) << "relative seek back 6 s";

    // A volume change is taken; a block with a foreign context is not.
    EXPECT_TRUE(host.Control(playback::kControlVolume, 40));
    EXPECT_TRUE(host.Control(playback::kControlVideoSize, 320, 240));
    // A context one above the host's is foreign; the tool must not answer 1, and no pause-state
    // event may follow.
    EXPECT_FALSE(host.Control(playback::kControlTogglePause, 0, 0, static_cast<uint32_t>(host.context()) + 1));
    EXPECT_TRUE(host.EventsOfType(playback::kEventPauseState).empty());

    const int64_t stopAt = NowMs();
    ASSERT_TRUE(host.Control(playback::kControlStop));
    // Both the exit code and the elapsed time are checked against the 1000 ms bound.
    EXPECT_EQ(host.WaitExit(1000), 0) << "stop ends the tool well within the player's 1,000 ms";
    EXPECT_LT(NowMs() - stopAt, 1000);
    EXPECT_EQ(host.Events().back().block.type, playback::kEventStopped);
}

TEST_F(QuenbyTool, FilesThatCannotPlayGiveAMessageThenStopped) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("garbage.mp4"), std::string(20000, 'x'));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir.file("missing.mp4")},
        {"broken file", dir.file("garbage.mp4")},
        {"internal scheme", "av://lavfi:testsrc"},
    };
    // Each case gets its own window and host, and SCOPED_TRACE labels any failure with the case
    // name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XWindow window;
        QuenbyHost host;
        ASSERT_TRUE(host.Start(c.path, window.id()));
        EXPECT_EQ(host.WaitExit(10000), 1);
        const auto events = host.Events();
        ASSERT_GE(events.size(), 2u);
        // The message must be the second-to-last event, just before stopped, and the tool must
        // never report started.
        EXPECT_EQ(events[events.size() - 2].block.type, playback::kEventMessage);
        EXPECT_NE(std::string(events[events.size() - 2].block.text), "");
        EXPECT_EQ(events.back().block.type, playback::kEventStopped);
        EXPECT_TRUE(host.EventsOfType(playback::kEventStarted).empty());
    }
}

TEST_F(QuenbyTool, ChecksTheWindowIdBeforePlaying) {
    QuenbyHost host;
    // No XWindow is made here, so the id names no window on the display.
    ASSERT_TRUE(host.Start(ClipVideo(10), 0x3fffff1));
    EXPECT_EQ(host.WaitExit(5000), 1);
    EXPECT_NE(host.Text().find("no such window"), std::string::npos) << host.Text();
    EXPECT_EQ(host.Events().back().block.type, playback::kEventStopped);
}

TEST_F(QuenbyTool, EndsWhenItsWindowDisappears) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipVideo(20), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    // The tool has to notice its display window vanishing and end with exit code 0.
    window.Destroy();
    EXPECT_EQ(host.WaitExit(3000), 0);
    EXPECT_EQ(host.Events().back().block.type, playback::kEventStopped);
}

TEST_F(QuenbyTool, PlaysAudioWithoutAWindow) {
    QuenbyHost host;
    // Display window 0 with audio only; the volume of 0 keeps the null driver silent anyway.
    ASSERT_TRUE(host.Start(ClipAudioOnly(), 0, {"-volume", "0"}));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    EXPECT_NEAR(ReadAt<int64_t>(host.EventsOfType(playback::kEventStarted)[0].block.media,
                                playback::kMediaDurationOffset),
                4'000'000, 100'000);
    const auto streams = host.EventsOfType(playback::kEventStream);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].block.argument, playback::kStreamAudio);
    EXPECT_TRUE(host.WaitFor(playback::kEventPosition, 3000));
    ASSERT_TRUE(host.Control(playback::kControlStop));
    EXPECT_EQ(host.WaitExit(2000), 0);
}

TEST_F(QuenbyTool, PlaysAFileServedOverHttp) {
    // Answer ignores the request path, so the name passed to Url only shapes the URL; the server
    // is declared first and so is destroyed after the host has ended the tool.
    HttpFileServer server(ClipVideo(3));
    const std::string url = server.Url("clip.mp4");
    ASSERT_FALSE(url.empty());
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(url, window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    EXPECT_EQ(host.WaitExit(10000), 0);
    EXPECT_FALSE(host.EventsOfType(playback::kEventPosition).empty());
}

TEST_F(QuenbyTool, TheSystemDriversPlayUnderXvfb) {
    // "windib" and "waveout" as the player passes them: no sound device here, so
    // the sound goes nowhere and the picture still plays.
    XWindow window;
    QuenbyHost host;
    // The video and audio drivers follow the extra arguments as Start's last two parameters.
    ASSERT_TRUE(host.Start(ClipVideo(3), window.id(), {"-volume", "70"}, "windib", "waveout"));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    EXPECT_EQ(host.WaitExit(10000), 0);
}

TEST_F(QuenbyTool, EndsWhenThePlayerGoesAway) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipVideo(20), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000));
    // The callback window closes under the tool: its next event finds nobody.
    host.CloseWindow();
    EXPECT_EQ(host.WaitExit(3000), 0);
}

TEST_F(QuenbyTool, RejectsAWrongCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"-displaywindow", "0", "-bogus", "1", "a.mp4"},
        {"-displaywindow", "0", "-threads", "8"},
        {"-displaywindow", "x", "a.mp4"},
        {"a.mp4", "b.mp4"},
    };
    for (const auto& args : cases) {
        QuenbyHost host;
        ASSERT_TRUE(host.StartArgs(args));
        // Exit code 2 marks a rejected command line; these arguments carry no -callbackwindow, and
        // no event may arrive.
        EXPECT_EQ(host.WaitExit(5000), 2);
        EXPECT_TRUE(host.Events().empty());
    }
}

namespace {

using playback::TrackRecord;

// The first track of the kind and language, or nullptr when there is none.
const TrackRecord* FindTrack(const QuenbyHost::Tracks& tracks, uint8_t kind, const std::string& language) {
    for (const TrackRecord& t : tracks.list)
        if (t.kind == kind && t.language == language)
            return &t;
    return nullptr;
}

// Returns 0 when no track of the kind is selected, which the steps below use for subtitles
// switched off.
int SelectedId(const QuenbyHost::Tracks& tracks, uint8_t kind) {
    for (const TrackRecord& t : tracks.list)
        if (t.kind == kind && t.selected())
            return t.id;
    return 0;
}

playback::ControlBlock LoadSubtitleBlock(const std::string& path) {
    playback::ControlBlock block;
    std::memset(&block, 0, sizeof block);
    block.code = playback::kControlLoadSubtitle;
    // At most sizeof text bytes are copied over the zeroed block, so a shorter path stays
    // NUL-terminated while one that fills the field does not; context is left 0 for Send to fill
    // in.
    std::memcpy(block.text, path.data(), std::min(path.size(), sizeof block.text));
    return block;
}

}  // namespace

TEST_F(QuenbyTool, ReportsTheTracksAndTakesTheChoicesAndTheSpeed) {
    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(ClipWithTracks(), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    QuenbyHost::Tracks tracks;
    // Three tracks: two audio and one subtitle; the video track is not expected in the list.
    ASSERT_TRUE(host.WaitForTracks(3000, [](const auto& t) { return t.list.size() == 3; }, &tracks));
    const TrackRecord* eng = FindTrack(tracks, playback::kTrackAudio, "eng");
    const TrackRecord* fra = FindTrack(tracks, playback::kTrackAudio, "fra");
    const TrackRecord* deu = FindTrack(tracks, playback::kTrackSubtitle, "deu");
    ASSERT_TRUE(eng && fra && deu);
    EXPECT_EQ(eng->title, "Main");
    EXPECT_EQ(fra->title, "Commentaire");
    EXPECT_EQ(deu->title, "Untertitel");
    EXPECT_FALSE(deu->flags & playback::kTrackExternal);
    EXPECT_EQ(SelectedId(tracks, playback::kTrackAudio), eng->id);
    EXPECT_EQ(tracks.speed, 100);
    const int fraId = fra->id, deuId = deu->id;

    // Each choice comes back as the tool's own report.
    const struct {
        int32_t code;
        int64_t value;
        std::function<bool(const QuenbyHost::Tracks&)> reported;
    } steps[] = {
        {playback::kControlAudioTrack, fraId,
         [&](const auto& t) { return SelectedId(t, playback::kTrackAudio) == fraId; }},
        {playback::kControlSubtitleTrack, deuId,
         [&](const auto& t) { return SelectedId(t, playback::kTrackSubtitle) == deuId; }},
        {playback::kControlSubtitleTrack, 0, [](const auto& t) { return SelectedId(t, playback::kTrackSubtitle) == 0; }},
        {playback::kControlSpeed, 150, [](const auto& t) { return t.speed == 150; }},
        {playback::kControlSpeed, 900, [](const auto& t) { return t.speed == 200; }},
        {playback::kControlSpeed, 10, [](const auto& t) { return t.speed == 50; }},
        {playback::kControlSpeed, 100, [](const auto& t) { return t.speed == 100; }},
    };
    for (const auto& step : steps) {
        // The tool must both answer 1 and then report the choice in a later track list.
        ASSERT_TRUE(host.Control(step.code, step.value)) << step.code << " " << step.value;
        EXPECT_TRUE(host.WaitForTracks(3000, step.reported)) << step.code << " " << step.value;
    }
    ASSERT_TRUE(host.Control(playback::kControlStop));
    EXPECT_EQ(host.WaitExit(2000), 0);
}

TEST_F(QuenbyTool, LoadsSubtitleFilesBesideTheMediaAndByPath) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(ClipVideo(10), dir.file("film.mp4"));
    testsupport::WriteFile(dir.file("film.srt"), SubRipText("Plain"));
    testsupport::WriteFile(dir.file("film.en.srt"), SubRipText("English"));
    testsupport::WriteFile(dir.file("other.srt"), SubRipText("Not this one"));
    // Quotes, a newline, a leading "-", a byte that is not UTF-8.
    const std::string odd = dir.file("-odd \"name\" 'x'\n\xe9t\xff.srt");
    testsupport::WriteFile(odd, SubRipText("Odd"));

    XWindow window;
    QuenbyHost host;
    ASSERT_TRUE(host.Start(dir.file("film.mp4"), window.id()));
    ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << host.Text();
    auto externals = [](const QuenbyHost::Tracks& t) {
        return std::count_if(t.list.begin(), t.list.end(), [](const TrackRecord& r) {
            return r.kind == playback::kTrackSubtitle && (r.flags & playback::kTrackExternal);
        });
    };
    QuenbyHost::Tracks tracks;
    // Only files named after the media count, so film.srt and film.en.srt make two external
    // subtitles and other.srt is left out.
    ASSERT_TRUE(host.WaitForTracks(3000, [&](const auto& t) { return externals(t) == 2; }, &tracks))
        << "film.srt and film.en.srt, not other.srt: " << host.LastTracks().list.size();
    // The "en" language is taken from the film.en.srt file name.
    EXPECT_TRUE(FindTrack(tracks, playback::kTrackSubtitle, "en"));
    EXPECT_NE(SelectedId(tracks, playback::kTrackSubtitle), 0) << "a file beside the media shows at once";

    // The odd path goes through Send because it must reach the tool byte for byte in the block's
    // text field.
    ASSERT_TRUE(host.Send(LoadSubtitleBlock(odd)));
    ASSERT_TRUE(host.WaitForTracks(3000, [&](const auto& t) { return externals(t) == 3; }, &tracks));
    EXPECT_EQ(SelectedId(tracks, playback::kTrackSubtitle), tracks.list.back().id) << "a loaded file is chosen";

    // Refused: a relative path, and one that fills the field without its end.
    EXPECT_FALSE(host.Send(LoadSubtitleBlock("film.srt")));
    // 1101 bytes fill the text field with no terminating NUL.
    EXPECT_FALSE(host.Send(LoadSubtitleBlock("/" + std::string(1100, 'a'))));
    // Taken, but it cannot be read: counted, and playback goes on.
    ASSERT_TRUE(host.Send(LoadSubtitleBlock(dir.file("missing.srt"))));
    // A missing file is accepted but counted in failedLoads, and the external count stays at
    // three.
    EXPECT_TRUE(host.WaitForTracks(3000, [&](const auto& t) { return t.failedLoads == 1 && externals(t) == 3; }));
    const int64_t since = NowMs();
    // Any position after this point proves that playback continued.
    EXPECT_TRUE(host.WaitForPosition(since, 3000, 0, INT64_MAX));
    EXPECT_TRUE(host.EventsOfType(playback::kEventMessage).empty()) << host.Text();
    ASSERT_TRUE(host.Control(playback::kControlStop));
    EXPECT_EQ(host.WaitExit(2000), 0);
}

TEST_F(QuenbyTool, PlaysWithHardwareDecodingOnOffAndBroken) {
    const struct {
        const char* hwdec;
        bool brokenDrivers;
    } cases[] = {{"1", false}, {"0", false}, {"1", true}};
    for (const auto& c : cases) {
        // Drivers that do not exist: the hardware path fails as it does on a broken setup.
        testsupport::ScopedEnv vaapi("LIBVA_DRIVER_NAME", c.brokenDrivers ? "vantrel_missing" : nullptr);
        testsupport::ScopedEnv vdpau("VDPAU_DRIVER", c.brokenDrivers ? "vantrel_missing" : nullptr);
        XWindow window;
        QuenbyHost host;
        ASSERT_TRUE(host.Start(ClipVideo(3), window.id(), {"-hwdec", c.hwdec}));
        ASSERT_TRUE(host.WaitFor(playback::kEventStarted, 10000)) << c.hwdec << host.Text();
        // A sinceMs of 0 accepts any position event, so playback must reach at least 1 s in each
        // case.
        EXPECT_TRUE(host.WaitForPosition(0, 5000, 1'000'000, INT64_MAX)) << c.hwdec << " " << c.brokenDrivers;
        EXPECT_TRUE(host.EventsOfType(playback::kEventMessage).empty()) << host.Text();
        ASSERT_TRUE(host.Control(playback::kControlStop));
        EXPECT_EQ(host.WaitExit(2000), 0);
    }
}
