// The values the desktop's media controls see, worked out without a bus.
#include "player/bus/media_player_values.h"

#include "player/playback/playback_commands.h"
#include "player/playback/playback_engine.h"
#include "player/playback/playback_settings.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace {

using namespace playback;

TEST(MediaPlayerValues, PlaybackStatusFollowsTheState) {
    const std::pair<int, const char*> cases[] = {
        {kStateIdle, "Stopped"}, {kStatePlaying, "Playing"}, {kStatePaused, "Paused"}, {7, "Stopped"}};
    for (const auto& [state, name] : cases)
        EXPECT_EQ(bus::PlaybackStatusName(state), QString::fromLatin1(name)) << state;
}

// Every repeat mode reached from every other through the commands the menu has,
// and each name read back as the mode it came from.
TEST(MediaPlayerValues, LoopStatusAndRepeatModeGoBothWays) {
    const int modes[] = {kRepeatOff, kRepeatCurrent, kRepeatAll};
    for (int mode : modes)
        EXPECT_EQ(bus::RepeatModeForLoopStatus(bus::LoopStatusName(mode)), mode) << mode;
    EXPECT_EQ(bus::LoopStatusName(kRepeatCurrent), "Track");
    EXPECT_EQ(bus::LoopStatusName(kRepeatAll), "Playlist");
    // Matching is exact: an empty name, another word or a trailing space gives no mode.
    for (const char* unknown : {"", "none", "Shuffle", "Playlist "})
        EXPECT_FALSE(bus::RepeatModeForLoopStatus(QString::fromLatin1(unknown))) << unknown;

    // The commands toggle as Execute does: All <-> Off, Current <-> Off, either one from the other.
    const auto apply = [](int current, int command) {
        if (command == kCmdRepeatAll)
            return current == kRepeatAll ? kRepeatOff : kRepeatAll;
        // Any command other than repeat-all is treated as the repeat-current toggle.
        return current != kRepeatCurrent ? kRepeatCurrent : kRepeatOff;
    };
    for (int from : modes) {
        for (int to : modes) {
            // At most one command is needed. For example, All to Current gives the repeat-current
            // command, since apply(All, Current) is Current, and All to Off gives repeat-all,
            // which toggles All off.
            const std::optional<int> command = bus::RepeatCommandFor(from, to);
            EXPECT_EQ(command.has_value(), from != to) << from << " -> " << to;
            if (command) {
                EXPECT_EQ(apply(from, *command), to) << from << " -> " << to;
            }
        }
    }
}

TEST(MediaPlayerValues, VolumeMapsOntoTheHundredSteps) {
    const struct {
        int volume;
        bool mute;
        double desktop;
    } out[] = {{0, false, 0.0}, {55, false, 0.55}, {100, false, 1.0}, {80, true, 0.0}, {130, false, 1.0}};
    for (const auto& c : out)
        EXPECT_DOUBLE_EQ(bus::VolumeToDesktop(c.volume, c.mute), c.desktop) << c.volume << " " << c.mute;
    // The inverse rounds to the nearest step, so 0.004 gives 0 and 0.005 gives 1. It clamps to
    // 0..100, and NaN gives 0.
    const std::pair<double, int> in[] = {{0.0, 0},    {0.004, 0}, {0.005, 1},  {0.5, 50},
                                         {1.0, 100},  {1.7, 100}, {-0.3, 0},   {std::nan(""), 0}};
    for (const auto& [desktop, volume] : in)
        EXPECT_EQ(bus::VolumeFromDesktop(desktop), volume) << desktop;
}

TEST(MediaPlayerValues, MetadataDescribesTheEntry) {
    bus::TrackInfo track;
    // A default TrackInfo counts as no entry.
    EXPECT_TRUE(bus::TrackMetadata(track).isEmpty()) << "no entry, no metadata";

    track.id = 42;
    track.path = "/home/u/Films/a \"b\" #1 caf\xc3\xa9.mp4";
    track.title = "a \"b\" #1 caf\xc3\xa9";
    track.durationUs = 90'500'000;
    track.picturePath = "/home/u/.cache/t/5.jpg";
    const QVariantMap map = bus::TrackMetadata(track);
    // The track id becomes a D-Bus object path that ends in the decimal id.
    EXPECT_EQ(map.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/vantrel/Pellary/Track/42");
    // The length must be a 64-bit integer in microseconds; another numeric type would fail here.
    EXPECT_EQ(map.value("mpris:length").userType(), QMetaType::LongLong);
    EXPECT_EQ(map.value("mpris:length").toLongLong(), 90'500'000);
    EXPECT_EQ(map.value("xesam:title").toString(), QString::fromStdString(track.title));
    // A local path becomes a file URL with spaces, quotes, '#' and each UTF-8 byte
    // percent-encoded, so "é" becomes %C3%A9.
    EXPECT_EQ(map.value("xesam:url").toString(), "file:///home/u/Films/a%20%22b%22%20%231%20caf%C3%A9.mp4");
    EXPECT_EQ(map.value("mpris:artUrl").toString(), "file:///home/u/.cache/t/5.jpg");

    // What is not known is left out, an address stays as it is.
    track.durationUs = -1;
    track.picturePath.clear();
    track.title.clear();
    track.path = "https://media.example/live?x=1&y=2";
    const QVariantMap stream = bus::TrackMetadata(track);
    // A negative duration, an empty title and an empty picture path are each left out, which
    // leaves only the id and the url.
    EXPECT_EQ(stream.keys(), (QStringList{"mpris:trackid", "xesam:url"}));
    EXPECT_EQ(stream.value("xesam:url").toString(), QString::fromStdString(track.path));
}

TEST(MediaPlayerValues, OpenedUrisBecomePathsToPlay) {
    // File URIs are decoded to local paths, and "localhost" counts as local. Web URLs pass through
    // unchanged. Another host, a bare path, an empty string or text that is not a URI all give "".
    const std::pair<const char*, std::string> cases[] = {
        {"file:///home/u/a%20b%22c.mp4", "/home/u/a b\"c.mp4"},
        {"file://localhost/tmp/-x.mp4", "/tmp/-x.mp4"},
        {"file:///tmp/caf%C3%A9.mkv", "/tmp/caf\xc3\xa9.mkv"},
        {"https://media.example/a.mp4", "https://media.example/a.mp4"},
        {"file://otherhost/tmp/a.mp4", ""},
        {"/tmp/a.mp4", ""},
        {"", ""},
        {"not a uri", ""},
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(bus::PathForUri(QString::fromUtf8(uri)), path) << uri;
}

}  // namespace
