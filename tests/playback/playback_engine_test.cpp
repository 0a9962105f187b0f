// PlaybackEngine without a tool: its command line, which events it takes, and
// where the picture is laid out.

#include "player/playback/playback_engine.h"
#include "player/playback/video_layout.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace playback;

namespace {

class RecordingListener : public PlaybackEngineListener {
public:
    void OnStream(int kind) override { streams.push_back(kind); }
    void OnStarted() override { ++started; }
    void OnPauseState() override { ++pauses; }
    void OnStopped() override { ++stopped; }
    void OnPosition(int64_t us) override { positions.push_back(us); }
    std::vector<int> streams;
    std::vector<int64_t> positions;
    int started = 0, pauses = 0, stopped = 0;
};

EventBlock Event(const PlaybackEngine& engine, int32_t type, int32_t argument = 0) {
    EventBlock e;
    std::memset(&e, 0, sizeof e);
    e.context = static_cast<uint32_t>(engine.Context());
    e.type = type;
    e.argument = argument;
    return e;
}

bool Deliver(PlaybackEngine& engine, const EventBlock& e, uint32_t size = kEventSize, int64_t id = kEventId) {
    return engine.HandleEvent(id, &e, size);
}

}  // namespace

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
}

TEST(PlaybackEngineEvents, TakesOnlyItsOwnFullSizedEvents) {
    PlaybackEngine engine;
    RecordingListener listener;
    engine.SetListener(&listener);

    EventBlock started = Event(engine, kEventStarted);
    started.toolWindow = 0x1234567890LL;
    WriteAt<int64_t>(started.media, kMediaDurationOffset, 5'000'000);
    EventBlock foreign = started;
    foreign.context ^= 1;
    EXPECT_FALSE(Deliver(engine, foreign));
    EXPECT_FALSE(Deliver(engine, started, kEventSize - 1));
    EXPECT_FALSE(Deliver(engine, started, kEventSize, 200));
    EXPECT_EQ(listener.started, 0);
    EXPECT_EQ(engine.State(), kStateIdle);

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
    EXPECT_EQ(engine.AspectNumerator(), 16);

    // A position counts only while playing.
    EventBlock position = Event(engine, kEventPosition);
    WriteAt<int64_t>(position.time, kTimePositionOffset, 1'500'000);
    ASSERT_TRUE(Deliver(engine, position));
    ASSERT_TRUE(Deliver(engine, Event(engine, kEventPauseState, 1)));
    EXPECT_EQ(engine.State(), kStatePaused);
    WriteAt<int64_t>(position.time, kTimePositionOffset, 2'500'000);
    ASSERT_TRUE(Deliver(engine, position));
    EXPECT_EQ(listener.positions, std::vector<int64_t>{1'500'000});
    EXPECT_EQ(engine.PositionUs(), 1'500'000);
    ASSERT_TRUE(Deliver(engine, Event(engine, kEventPauseState, 0)));
    EXPECT_EQ(engine.State(), kStatePlaying);

    ASSERT_TRUE(Deliver(engine, Event(engine, kEventStopped)));
    EXPECT_EQ(engine.State(), kStateIdle);
    EXPECT_EQ(listener.stopped, 1);
    engine.SetListener(nullptr);
}

TEST(PlaybackEngineEvents, TakesNothingOnceTheWindowCloses) {
    PlaybackEngine engine;
    engine.Stop(kLastStopClosing);  // no tool runs: only the mode is recorded
    EXPECT_FALSE(Deliver(engine, Event(engine, kEventStarted)));
    EXPECT_EQ(engine.State(), kStateIdle);
}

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
