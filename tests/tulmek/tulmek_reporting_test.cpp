// The callback channel: what the tool reports while it converts, and how it stops
// when the window says so, goes away, or the tool is killed.

#include "tool_message_receiver.h"
#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>

namespace tulmektest {
namespace {

namespace fs = std::filesystem;
using testsupport::ReceivedMessage;
using testsupport::ToolMessageReceiver;

// The full 64-bit value goes on the command line, but each message carries only its low 32 bits.
// That is why every record is expected to hold 0x87654321.
constexpr int64_t kContext = 0x1234567887654321LL;  // only the low 32 bits travel

// Monotonic milliseconds, so the difference between two calls measures elapsed time even if the
// wall clock is changed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A conversion of the 20-second clip that takes a few seconds.
std::vector<std::string> SlowConversion(const std::string& out, const ToolMessageReceiver& window) {
    // Re-encoding the 20-second clip to H.264 and AAC at the same quality takes long enough for
    // several progress records. The window handle and context are passed as decimal text. argv[2]
    // is the input path after "-i", and tests that need another source replace it there.
    return {TulmekPath(), "-i", SyncClip(), "-vcodec", "libx264", "-sameq", "-acodec", "libfaac", "-y", out,
            "-callbackwindow", std::to_string(window.handle()), "-context", std::to_string(kContext)};
}

// A complete run must report Started first, Finished last and only Progress records between them,
// all carrying the truncated context.
TEST(TulmekReporting, StartedProgressFinishedInOrder) {
    testsupport::TempDir dir;
    ToolMessageReceiver window;
    const std::string out = dir.file("reported.mp4");
    std::vector<std::string> argv = SlowConversion(out, window);
    auto r = testsupport::Run(argv);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::vector<ReceivedMessage> messages = window.Messages();
    ASSERT_GE(messages.size(), 3u);
    // Compared as unsigned because only the low 32 bits of kContext arrive, as 0x87654321.
    for (const ReceivedMessage& m : messages)
        EXPECT_EQ(m.message.context, 0x87654321u);
    EXPECT_EQ(messages.front().message.kind, tools::kToolStarted);
    // Times are in microseconds: the 20 s clip gives a total of 20000000, and the margin of 100000
    // allows 0.1 s.
    EXPECT_NEAR(messages.front().message.progress.value[tools::kProgressTotal], 20000000, 100000);
    EXPECT_EQ(messages.back().message.kind, tools::kToolFinished);

    int64_t lastPosition = -1, lastMs = messages.front().receivedMs;
    int progress = 0;
    // Starting at 1 and stopping before the last index skips Started and Finished; with five
    // messages, indices 1 to 3 are checked.
    for (size_t i = 1; i + 1 < messages.size(); ++i) {
        const auto& m = messages[i];
        ASSERT_EQ(m.message.kind, tools::kToolProgress) << "record " << i;
        const int64_t position = m.message.progress.value[tools::kProgressPosition];
        EXPECT_GE(position, lastPosition);
        // At least every 250 ms; the margin is for a loaded test machine only.
        EXPECT_LE(m.receivedMs - lastMs, 250 + 150) << "record " << i;
        lastPosition = position;
        lastMs = m.receivedMs;
        ++progress;
    }
    EXPECT_GE(progress, 2);
    // The record just before Finished is the last progress report. Its position must reach the end
    // of the clip, and its byte count must equal the size of the finished output file.
    const auto& last = messages[messages.size() - 2].message.progress;
    EXPECT_NEAR(last.value[tools::kProgressPosition], 20000000, 100000);
    EXPECT_EQ(last.value[tools::kProgressBytes], static_cast<int64_t>(fs::file_size(out)));
}

TEST(TulmekReporting, SilentWithoutAWindow) {
    testsupport::TempDir dir;
    // A context without -callbackwindow must produce neither messages nor any text on the output.
    auto r = RunTulmek({"-i", SmallClip(), "-y", dir.file("quiet.mp4"), "-context", "5"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
}

TEST(TulmekReporting, MissingWindowIsAFailure) {
    testsupport::TempDir dir;
    const std::string out = dir.file("nowindow.mp4");
    // This handle names no open window, so the run must fail with exit code 1 before it writes the
    // output.
    auto r = RunTulmek({"-i", SmallClip(), "-y", out, "-callbackwindow", "987654321012", "-context", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(out));
}

TEST(TulmekStopping, NonZeroReplyStopsAtOnce) {
    testsupport::TempDir dir;
    ToolMessageReceiver window;
    // Progress replies are counted by record, so the stop arrives while most of the 20 s clip is
    // still unconverted.
    window.ReplyToProgress(2, 1);  // go on after the first record, stop at the second
    const std::string out = dir.file("cancelled.mp4");
    const int64_t started = NowMs();
    auto r = testsupport::Run(SlowConversion(out, window));
    const int64_t ended = NowMs();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    auto progress = window.MessagesOfKind(tools::kToolProgress);
    ASSERT_GE(progress.size(), 2u);
    // Nothing more is converted after the stop: the tool ends within a moment.
    EXPECT_LT(ended - progress[1].receivedMs, 1500);
    EXPECT_LT(progress.back().message.progress.value[tools::kProgressPosition], 20000000);
    EXPECT_LT(ended - started, 20000);
}

TEST(TulmekStopping, LostWindowStopsTheConversion) {
    testsupport::TempDir dir;
    ToolMessageReceiver window;
    // The receiver goes away at the second progress record, so later reports have no window to
    // reach.
    window.DisconnectAtProgress(2);
    const std::string out = dir.file("orphan.mp4");
    auto r = testsupport::Run(SlowConversion(out, window));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(window.MessagesOfKind(tools::kToolFinished).empty());
    // Losing the window counts as a failure: exit code 1, no Finished record and no output file
    // left behind.
    EXPECT_FALSE(fs::exists(out));
}

TEST(TulmekStopping, KilledMidwayLeavesTheSourceAndAllowsARerun) {
    testsupport::TempDir dir;
    const std::string source = dir.file("source.mp4");
    fs::copy_file(SyncClip(), source);
    const auto sourceSize = fs::file_size(source);
    const std::string out = dir.file("killed.mp4");
    {
        // The receiver lives only in this block, so it is gone before the rerun, which reports to
        // no window.
        ToolMessageReceiver window;
        std::vector<std::string> argv = SlowConversion(out, window);
        argv[2] = source;
        ToolProcess tool(argv);
        // The kill waits until a progress record shows that the conversion is under way; it waits
        // at most 20000 ms for that record.
        ASSERT_TRUE(window.WaitForKind(tools::kToolProgress, 20000));
        tool.Signal(SIGKILL);
        // Wait returns -1 because the process ended by a signal, not by an exit code.
        EXPECT_EQ(tool.Wait(), -1);
        EXPECT_TRUE(window.MessagesOfKind(tools::kToolFinished).empty());
    }
    // The kill must leave the source as it was: the same size, and still readable by ffprobe.
    EXPECT_EQ(fs::file_size(source), sourceSize);
    ASSERT_TRUE(Probe(source).ok);
    // The caller deletes the partial file; a new run over it must work either way.
    auto r = RunTulmek({"-i", source, "-t", "0:00:02.000", "-y", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NEAR(Probe(out).duration, 2.0, 0.1);
}

}  // namespace
}  // namespace tulmektest
