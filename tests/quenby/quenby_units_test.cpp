// The tool's command line and the sources it agrees to open.

#include "failure_text.h"
#include "media_source.h"
#include "options.h"

#include <gtest/gtest.h>

using namespace quenby;

TEST(QuenbyOptions, ReadsThePlayersCommandLine) {
    Options o;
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
    EXPECT_EQ(o.volume, 100);  // clamped
    EXPECT_EQ(o.effect, 14);
    EXPECT_EQ(o.callbackWindow, -3);
    EXPECT_EQ(o.context, 4294967301LL);

    // A file name may begin with "-": it is the media path, not an option.
    Options dashed;
    ASSERT_TRUE(ParseCommandLine({"-displaywindow", "0", "-take 2.mp4", "-effect", "14"}, &dashed).ok);
    EXPECT_EQ(dashed.media, "-take 2.mp4");

    Options quiet;
    ASSERT_TRUE(ParseCommandLine({"-displaywindow", "0", "a.mp3", "-volume", "0"}, &quiet).ok);
    EXPECT_EQ(quiet.volume, 0);
    EXPECT_EQ(quiet.callbackWindow, 0);
}

TEST(QuenbyOptions, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-volume", "5"}, {"a.mp4", "-volume"}, {"a.mp4", "-volume", "5x"}, {"a.mp4", "--wid=5"},
        {"a.mp4", "b.mp4"},
    };
    for (const auto& args : cases) {
        Options o;
        EXPECT_FALSE(ParseCommandLine(args, &o).ok) << (args.empty() ? "" : args.back());
    }
}

TEST(QuenbyOptions, OpensFilesAndNetworkStreamsOnly) {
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
    for (const auto& c : cases)
        EXPECT_EQ(FailureText(c.log, "unrecognized file format"), c.text) << c.what;
}

TEST(QuenbyFailureText, NamesWhyALocalFileCannotBeRead) {
    EXPECT_EQ(LocalFileProblem("/nonexistent/clip.mp4"), "No such file or directory");
    EXPECT_EQ(LocalFileProblem("http://127.0.0.1:1/x.mp4"), "") << "addresses are the core's to open";
    EXPECT_EQ(LocalFileProblem("/proc/self/cmdline"), "");
}
