// PlaybackEngine without a tool: its command line, which events it takes, and
// where the picture is laid out.

#include "player/playback/playback_engine.h"
#include "player/playback/video_layout.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace playback;

namespace {

// Collects every callback with counts or values, so tests can see which events got through and how
// often.
class RecordingListener : public PlaybackEngineListener {
public:
    void OnStream(int kind) override { streams.push_back(kind); }
    void OnStarted() override { ++started; }
    void OnPauseState() override { ++pauses; }
    void OnStopped() override { ++stopped; }
    void OnPosition(int64_t us) override { positions.push_back(us); }
    void OnTracks() override { ++tracks; }
    std::vector<int> streams;
    std::vector<int64_t> positions;
    int started = 0, pauses = 0, stopped = 0, tracks = 0;
};

// A zeroed block stamped with the engine's context; HandleEvent refuses blocks whose context does
// not match.
EventBlock Event(const PlaybackEngine& engine, int32_t type, int32_t argument = 0) {
    EventBlock e;
    std::memset(&e, 0, sizeof e);
    e.context = static_cast<uint32_t>(engine.Context());
    e.type = type;
    e.argument = argument;
    return e;
}

// Defaults to the full event size and the expected id; tests pass other values to check that the
// engine refuses them.
bool Deliver(PlaybackEngine& engine, const EventBlock& e, uint32_t size = kEventSize, int64_t id = kEventId) {
    return engine.HandleEvent(id, &e, size);
}

}  // namespace

// The default line: the quoted tool path, the display window number, fixed driver and thread
// options, an empty quoted argument and -effect 14.
TEST(PlaybackEngineCommandLine, HoldsTheOptionsInOrder) {
    PlaybackEngine engine;
    engine.ToolPath = "/opt/vantrel/Orvane/Quenby";
    engine.DisplayWindow = 4194311;
    EXPECT_EQ(engine.BuildCommandLine(),
              "\"/opt/vantrel/Orvane/Quenby\" -displaywindow 4194311 -videodriver windib -audiodriver waveout "
              "-threads 8 \"\" -effect 14");

    const struct {
        int volume;
        bool mute;
        const char* option;
    } cases[] = {{70, false, " -volume 70 "}, {100, false, nullptr}, {70, true, " -volume 0 "}, {0, false, " -volume 0 "}};
    for (const auto& c : cases) {
        engine.Volume = c.volume;
        engine.Mute = c.mute;
        const std::string line = engine.BuildCommandLine();
        if (c.option)
            EXPECT_NE(line.find(std::string("\"\"") + c.option + "-effect"), std::string::npos) << line;
        else
            EXPECT_EQ(line.find("-volume"), std::string::npos) << line;
    }

    // Hardware decoding is the tool's default; only turning it off is said.
    engine.HardwareDecoding = true;
    EXPECT_EQ(engine.BuildCommandLine().find("-hwdec"), std::string::npos);
    engine.HardwareDecoding = false;
    const std::string software = engine.BuildCommandLine();
    // Nine characters: " -hwdec 0" comes last, and only when HardwareDecoding is false.
    EXPECT_EQ(software.substr(software.size() - 9), " -hwdec 0") << software;
    // So is a speed other than normal, that the tool starts at.
    engine.StartSpeed = 150;
    const std::string faster = engine.BuildCommandLine();
    // " -speed 150" is eleven characters and is added after -hwdec.
    EXPECT_EQ(faster.substr(faster.size() - 11), " -speed 150") << faster;
}

TEST(PlaybackEngineEvents, TakesOnlyItsOwnFullSizedEvents) {
    PlaybackEngine engine;
    RecordingListener listener;
    engine.SetListener(&listener);

    EventBlock started = Event(engine, kEventStarted);
    started.toolWindow = 0x1234567890LL;
    WriteAt<int64_t>(started.media, kMediaDurationOffset, 5'000'000);
    // A context off by one bit, a block one byte short and a wrong id are each refused. Nothing
    // reaches the listener and the state stays idle.
    EventBlock foreign = started;
    foreign.context ^= 1;
    EXPECT_FALSE(Deliver(engine, foreign));
    EXPECT_FALSE(Deliver(engine, started, kEventSize - 1));
    EXPECT_FALSE(Deliver(engine, started, kEventSize, 200));
    EXPECT_EQ(listener.started, 0);
    EXPECT_EQ(engine.State(), kStateIdle);

    // An accepted start makes the state playing and takes the tool window and the duration
    // (5,000,000 µs) from the block.
    ASSERT_TRUE(Deliver(engine, started));
    EXPECT_EQ(engine.State(), kStatePlaying);
    EXPECT_EQ(engine.ToolWindow(), 0x1234567890LL);
    EXPECT_EQ(engine.DurationUs(), 5'000'000);

    EventBlock video = Event(engine, kEventStream, kStreamVideo);
    WriteAt<int32_t>(video.video, kVideoWidthOffset, 720);
    WriteAt<int32_t>(video.video, kVideoHeightOffset, 576);
    WriteAt<int32_t>(video.video, kVideoAspectNumOffset, 16);
    WriteAt<int32_t>(video.video, kVideoAspectDenOffset, 9);
    ASSERT_TRUE(Deliver(engine, video));
    EXPECT_EQ(engine.VideoWidth(), 720);
    // The video event fills in the size and aspect from fixed offsets: 720x576 at 16:9.
    EXPECT_EQ(engine.AspectNumerator(), 16);

    // A position counts only while playing.
    EventBlock position = Event(engine, kEventPosition);
    WriteAt<int64_t>(position.time, kTimePositionOffset, 1'500'000);
    // The 1.5 s position counts. After the pause, 2.5 s is accepted but ignored, so both the
    // listener and PositionUs keep 1.5 s.
    ASSERT_TRUE(Deliver(engine, position));
    ASSERT_TRUE(Deliver(engine, Event(engine, kEventPauseState, 1)));
    EXPECT_EQ(engine.State(), kStatePaused);
    WriteAt<int64_t>(position.time, kTimePositionOffset, 2'500'000);
    ASSERT_TRUE(Deliver(engine, position));
    EXPECT_EQ(listener.positions, std::vector<int64_t>{1'500'000});
    EXPECT_EQ(engine.PositionUs(), 1'500'000);
    ASSERT_TRUE(Deliver(engine, Event(engine, kEventPauseState, 0)));
    EXPECT_EQ(engine.State(), kStatePlaying);

    // A stop event returns the engine to idle and tells the listener once.
    ASSERT_TRUE(Deliver(engine, Event(engine, kEventStopped)));
    EXPECT_EQ(engine.State(), kStateIdle);
    EXPECT_EQ(listener.stopped, 1);
    engine.SetListener(nullptr);
}

TEST(PlaybackEngineEvents, TakesNothingOnceTheWindowCloses) {
    PlaybackEngine engine;
    // Once closing is recorded, later events are refused, even a start.
    engine.Stop(kLastStopClosing);  // no tool runs: only the mode is recorded
    EXPECT_FALSE(Deliver(engine, Event(engine, kEventStarted)));
    EXPECT_EQ(engine.State(), kStateIdle);
}

// 176x144 at 16:9 has a display width of 144*16/9 = 256. Fit scales 256x144 up to 640x360, centred
// at y = 60. Zoom 100 keeps 256x144 at (192,168). With no aspect the pixels are square, so 50% of
// 320x240 is 160x120 at (240,180). A size of zero gives an empty rect.
TEST(VideoLayout, FitsOrZoomsTheDisplaySizeCentred) {
    const struct {
        int zoom;
        QSize area;
        int w, h, num, den;
        QRect expected;
    } cases[] = {
        {0, {640, 480}, 176, 144, 16, 9, QRect(0, 60, 640, 360)},       // fit, anamorphic
        {100, {640, 480}, 176, 144, 16, 9, QRect(192, 168, 256, 144)},  // display size
        {200, {640, 480}, 320, 240, 4, 3, QRect(0, 0, 640, 480)},
        {50, {640, 480}, 320, 240, 0, 0, QRect(240, 180, 160, 120)},    // no aspect: square pixels
        {100, {640, 480}, 0, 0, 0, 0, QRect()},                          // nothing known yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayOutVideo({c.w, c.h, c.num, c.den}, c.zoom, c.area), c.expected) << c.zoom << " " << c.w;
}

namespace {

// Builds a TrackRecord in field order: kind, flags, id, language, title.
TrackRecord Track(uint8_t kind, uint16_t id, const char* language, const char* title, uint8_t flags = 0) {
    return TrackRecord{kind, flags, id, language, title};
}

}  // namespace

TEST(PlaybackEngineEvents, PutsTheTrackListTogetherFromItsParts) {
    PlaybackEngine engine;
    RecordingListener listener;
    engine.SetListener(&listener);
    std::vector<TrackRecord> tracks;
    // Thirty long-titled subtitle tracks, with 7 selected. Encoded with speed 125 and one failed
    // subtitle load, they take more than one event. The listener hears OnTracks only after the
    // last part.
    for (uint16_t id = 1; id <= 30; ++id)
        tracks.push_back(Track(kTrackSubtitle, id, "deu", "a long title to fill the event with some more text",
                               id == 7 ? kTrackSelected : 0));
    const auto parts = EncodeTracks(tracks, 125, 1);
    ASSERT_GT(parts.size(), 1u);
    for (size_t i = 0; i < parts.size(); ++i) {
        EventBlock part = parts[i];
        part.context = static_cast<uint32_t>(engine.Context());
        ASSERT_TRUE(Deliver(engine, part));
        EXPECT_EQ(listener.tracks, i + 1 == parts.size() ? 1 : 0) << "told once the list is whole";
    }
    EXPECT_EQ(engine.Tracks().Of(kTrackSubtitle).size(), 30u);
    EXPECT_EQ(engine.Tracks().SelectedId(kTrackSubtitle), 7);
    EXPECT_EQ(engine.Speed(), 125);
    EXPECT_EQ(engine.FailedSubtitleLoads(), 1);
    // Paths the control block cannot carry are refused before anything is sent.
    for (const std::string& path : {std::string(), std::string("relative.srt"), "/" + std::string(1023, 'a'),
                                    std::string("/a\0b.srt", 9)})
        EXPECT_FALSE(engine.LoadSubtitle(path)) << path.size();
    EXPECT_TRUE(engine.LoadSubtitle("/" + std::string(1022, 'a')));
    engine.SetListener(nullptr);
}

TEST(TrackList, CyclesAndNamesTheTracks) {
    TrackList list;
    list.Assign({Track(kTrackAudio, 1, "eng", "Main", kTrackSelected), Track(kTrackAudio, 2, "fra", "Commentaire"),
                 Track(kTrackSubtitle, 1, "deu", ""), Track(kTrackSubtitle, 2, "", "Signs & Songs"),
                 Track(kTrackSubtitle, 3, "", "")});
    // Audio goes round; subtitles go round through off.
    const struct {
        int selectedSubtitle;
        int next;
    } subtitles[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& c : subtitles) {
        std::vector<TrackRecord> tracks = {Track(kTrackSubtitle, 1, "", ""), Track(kTrackSubtitle, 2, "", ""),
                                           Track(kTrackSubtitle, 3, "", "")};
        if (c.selectedSubtitle)
            tracks[static_cast<size_t>(c.selectedSubtitle - 1)].flags = kTrackSelected;
        TrackList subs;
        subs.Assign(tracks);
        EXPECT_EQ(subs.NextSubtitleId(), c.next) << c.selectedSubtitle;
    }
    // Audio with 1 selected moves to 2, and from 2 it wraps back to 1. With no subtitles, or no
    // tracks at all, the next id is 0.
    EXPECT_EQ(list.NextAudioId(), 2);
    list.Assign({Track(kTrackAudio, 1, "eng", "Main"), Track(kTrackAudio, 2, "fra", "", kTrackSelected)});
    EXPECT_EQ(list.NextAudioId(), 1);
    EXPECT_EQ(list.NextSubtitleId(), 0) << "nothing to choose";
    EXPECT_EQ(TrackList().NextAudioId(), 0);

    const struct {
        TrackRecord track;
        const char* label;
    } labels[] = {
        {Track(kTrackAudio, 2, "fra", "Commentaire"), "French - Commentaire"},
        {Track(kTrackAudio, 1, "en", ""), "English"},
        {Track(kTrackAudio, 1, "ger", "German"), "German"},
        {Track(kTrackSubtitle, 2, "", "Signs & Songs"), "Signs & Songs"},
        {Track(kTrackSubtitle, 3, "und", ""), "Track 3"},
        {Track(kTrackSubtitle, 3, "x-klingon", "Qapla"), "x-klingon - Qapla"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(TrackList::Label(c.track, c.track.id), c.label);
}
