// The tool's command line and the sources it agrees to open.

#include "failure_text.h"
#include "media_source.h"
#include "options.h"

#include "common/playback_protocol/track_records.h"

#include <gtest/gtest.h>

using namespace quenby;

// Tests that the player tool turns its command line into Options, accepts only plain files and
// network addresses as media, explains a failed open from the core's log lines, and names why a
// local file cannot be read. The last two tests cover track lists. They pack a list into
// fixed-size events and rebuild it with a TrackRecordReader. The reader must take the parts in
// order and keep its last complete list when a part is bad.
TEST(QuenbyOptions, ReadsThePlayersCommandLine) {
    Options o;
    // Options may follow the media path, negative and larger-than-32-bit numbers are accepted, and
    // the media path keeps its space; the context value is above 2^32, so Options::context must
    // hold 64 bits.
    const auto r = ParseCommandLine({"-displaywindow", "4194311", "-videodriver", "windib", "-audiodriver", "waveout",
                                     "-threads", "8", "/home/u/My Clip.mp4", "-volume", "170", "-effect", "14",
                                     "-callbackwindow", "-3", "-context", "4294967301"},
                                    &o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(o.displayWindow, 4194311);
    EXPECT_EQ(o.videoDriver, "windib");
    EXPECT_EQ(o.audioDriver, "waveout");
    EXPECT_EQ(o.threads, 8);
    EXPECT_EQ(o.media, "/home/u/My Clip.mp4");
    // The 170 given on the command line is cut to 100.
    EXPECT_EQ(o.volume, 100);  // clamped
    EXPECT_EQ(o.effect, 14);
    EXPECT_EQ(o.callbackWindow, -3);
    EXPECT_EQ(o.context, 4294967301LL);

    // A file name may begin with "-": it is the media path, not an option.
    Options dashed;
    // The dashed token matches no option name, so it becomes the media path, and the "-effect 14"
    // pair after it still parses as an option.
    ASSERT_TRUE(ParseCommandLine({"-displaywindow", "0", "-take 2.mp4", "-effect", "14"}, &dashed).ok);
    EXPECT_EQ(dashed.media, "-take 2.mp4");

    Options quiet;
    ASSERT_TRUE(ParseCommandLine({"-displaywindow", "0", "a.mp3", "-volume", "0"}, &quiet).ok);
    EXPECT_EQ(quiet.volume, 0);
    // Options that were never given keep their defaults: no callback window, hardware decoding on,
    // speed 100.
    EXPECT_EQ(quiet.callbackWindow, 0);
    EXPECT_TRUE(quiet.hardwareDecoding) << "on unless the player says otherwise";

    EXPECT_EQ(quiet.speed, 100);

    Options software;
    // The media path may come first and -displaywindow may be left out; "-hwdec 0" turns hardware
    // decoding off and a speed of 900 is cut to 200.
    ASSERT_TRUE(ParseCommandLine({"a.mp4", "-hwdec", "0", "-speed", "900"}, &software).ok);
    EXPECT_FALSE(software.hardwareDecoding);
    EXPECT_EQ(software.speed, 200);  // clamped
}

TEST(QuenbyOptions, RefusesWhatItDoesNotKnow) {
    // Each case must fail, in order: no arguments at all, an option with no media path, an option
    // missing its value, a value with trailing characters, an unknown option spelled in another
    // style, and a second media path.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-volume", "5"}, {"a.mp4", "-volume"}, {"a.mp4", "-volume", "5x"}, {"a.mp4", "--wid=5"},
        {"a.mp4", "b.mp4"},
    };
    for (const auto& args : cases) {
        Options o;
        // The message names the last argument to identify the case; the empty check keeps back()
        // from being called on an empty vector, which is undefined.
        EXPECT_FALSE(ParseCommandLine(args, &o).ok) << (args.empty() ? "" : args.back());
    }
}

TEST(QuenbyOptions, OpensFilesAndNetworkStreamsOnly) {
    // Plain and relative paths, http and https in either case, file URLs, and a path that merely
    // contains "://" after a slash are accepted; every other scheme listed here is refused.
    const struct {
        const char* media;
        bool ok;
    } cases[] = {
        {"/home/u/clip.mp4", true},       {"relative/clip.mkv", true}, {"http://host/a.mp4", true},
        {"HTTPS://host/a.mp4", true},     {"file:///tmp/a.mp4", true}, {"/tmp/odd ://name.mp4", true},
        {"av://lavfi:testsrc", false},    {"fd://3", false},           {"memory://abc", false},
        {"edl://a.mp4,0,1", false},       {"lavf://concat:a|b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlayableSource(c.media), c.ok) << c.media;
}

TEST(QuenbyFailureText, GivesTheCauseNotTheSummary) {
    const struct {
        const char* what;
        std::vector<LogLine> log;
        const char* text;
    } cases[] = {
        {"refused connection",
         {{"ffmpeg", "tcp: Connection to tcp://127.0.0.1:1 failed: Connection refused"},
          {"stream", "Failed to open http://127.0.0.1:1/x.mp4."},
          {"cplayer", "Opening failed or was aborted: http://127.0.0.1:1/x.mp4"}},
         "Connection refused"},
        {"missing page", {{"ffmpeg", "http: HTTP error 404 Not Found"}}, "HTTP error 404 Not Found"},
        {"only the summary", {{"cplayer", "Failed to recognize file format."}}, "unrecognized file format"},
        {"nothing logged", {}, "unrecognized file format"},
        {"a line without a colon", {{"demux", "No stream found."}}, "No stream found"},
    };
    // Per the expected texts, the core's ffmpeg line gives the cause (the part after its last ":
    // "), a lone summary line or an empty log yields the fallback passed in, and a line with no
    // colon is returned without its final period.
    for (const auto& c : cases)
        EXPECT_EQ(FailureText(c.log, "unrecognized file format"), c.text) << c.what;
}

TEST(QuenbyFailureText, NamesWhyALocalFileCannotBeRead) {
    // A missing local file gives the system's error text.
    EXPECT_EQ(LocalFileProblem("/nonexistent/clip.mp4"), "No such file or directory");
    EXPECT_EQ(LocalFileProblem("http://127.0.0.1:1/x.mp4"), "") << "addresses are the core's to open";
    // An existing readable file gives an empty string, just as a network address does.
    EXPECT_EQ(LocalFileProblem("/proc/self/cmdline"), "");
}

namespace {

// Builds varied records: alternating audio and subtitle kinds, one track with two flags set, one
// id raised by 300 so it needs more than 8 bits (i = 5 gives 306), an empty language on every
// third track, and titles of 40 + i repeated letters, so 40 tracks hold too much text for a single
// event.
std::vector<playback::TrackRecord> ManyTracks(size_t count) {
    std::vector<playback::TrackRecord> tracks;
    for (size_t i = 0; i < count; ++i) {
        playback::TrackRecord t;
        t.kind = i % 2 ? playback::kTrackSubtitle : playback::kTrackAudio;
        t.flags = i == 3 ? playback::kTrackSelected | playback::kTrackExternal : 0;
        t.id = static_cast<uint16_t>(i + 1 + (i == 5 ? 300 : 0));
        t.language = i % 3 ? "fra" : "";
        t.title = std::string(40 + i, static_cast<char>('a' + i % 26));
        tracks.push_back(t);
    }
    return tracks;
}

}  // namespace

TEST(TrackRecords, ListsOfAnySizeComeBackWholeAcrossEvents) {
    // Zero, one, seven and forty tracks; only forty must be split over several events.
    for (size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{40}}) {
        const auto tracks = ManyTracks(count);
        // The speed (150) and the failed-load count (2) travel with the list and must come back
        // from the reader.
        const auto events = playback::EncodeTracks(tracks, 150, 2);
        EXPECT_EQ(events.size() > 1, count == 40) << count;
        playback::TrackRecordReader reader;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, playback::kEventTracks);
            // Add reports true only for the last part, once the whole list is in.
            EXPECT_EQ(reader.Add(events[i]), i + 1 == events.size()) << count << " part " << i;
        }
        // The rebuilt list must equal the original field for field, in the same order.
        EXPECT_EQ(reader.List(), tracks) << count;
        EXPECT_EQ(reader.Speed(), 150);
        EXPECT_EQ(reader.FailedLoads(), 2);
    }
}

TEST(TrackRecords, LongTextIsCutBetweenCharactersAndBrokenEventsAreDropped) {
    playback::TrackRecord t;
    t.kind = playback::kTrackSubtitle;
    t.id = 2;
    t.language = "a-very-long-language-tag";
    // The title is one byte short of the limit and then a two-byte UTF-8 character, so a cut at
    // the limit would split it; the reader must drop the whole character.
    t.title = std::string(playback::kMaxTrackTitle - 1, 'x') + "\xc3\xa9";  // "é" across the limit
    playback::TrackRecordReader reader;
    ASSERT_TRUE(reader.Add(playback::EncodeTracks({t}, 100).front()));
    // The language tag is cut to kMaxTrackLanguage bytes.
    EXPECT_EQ(reader.List()[0].language, t.language.substr(0, playback::kMaxTrackLanguage));
    EXPECT_EQ(reader.List()[0].title, std::string(playback::kMaxTrackTitle - 1, 'x'));

    // A second part without its first, and a record whose lengths run past the
    // text: nothing is taken, the last good list stays.
    auto parts = playback::EncodeTracks(ManyTracks(40), 100);
    // The later checks need a second part to send without its first.
    ASSERT_GT(parts.size(), 1u);
    // A part that arrives without the first part of its list is refused.
    EXPECT_FALSE(reader.Add(parts[1]));
    playback::EventBlock broken = playback::EncodeTracks(ManyTracks(1), 100).front();
    // Filling the text with 0xff bytes makes the recorded lengths point past the end of the text.
    std::memset(broken.text, 0xff, sizeof broken.text);  // the second record's lengths run past the end
    // The broken text is refused whatever total the event claims, five here and -1 below.
    broken.reserved[1] = 5;
    EXPECT_FALSE(reader.Add(broken));
    broken.reserved[1] = -1;
    EXPECT_FALSE(reader.Add(broken));
    // A later part that names another total than the first.
    ASSERT_FALSE(reader.Add(parts[0]));
    // The second part now names a total one smaller than the first part did.
    parts[1].reserved[1] = parts[0].reserved[1] - 1;
    EXPECT_FALSE(reader.Add(parts[1]));
    // None of the refused parts replaced the one-track list from the first Add.
    EXPECT_EQ(reader.List().size(), 1u);
}
