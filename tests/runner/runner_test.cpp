// The tool runners and the encoder's message channel, with a real tool process
// (tests/helpers/testtool) and a real message window on this thread.
#include "common/tools/callback_tool_runner.h"
#include "common/tools/encoder.h"
#include "common/tools/tool_message_router.h"
#include "common/tools/tool_runner.h"
#include "platform/command_line.h"
#include "platform/copydata_wire.h"
#include "platform/message_window.h"
#include "platform/process_runner.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::QuoteArgument;

namespace {

// Tests the plain and callback tool runners and the encoder by starting a real test tool.
// Depending on its options, the tool logs its arguments as "arg=" lines, sleeps, exits with a
// given code, or sends records and logs each reply as "reply=kind:value". CallbackWindow routes
// the records it receives on this thread to RouteToolMessage, and the router passes them on to the
// encoder whose context they carry. OnWorker runs Encode on a second thread, the way the converter
// does. Meanwhile this thread handles the window's messages, so RecordingListener can tell records
// that arrived through the window from the encoder's own events.
std::string TestTool() { return testsupport::BuildRoot() + "/tests/testtool"; }

// Runs `work` on a worker thread (as the conversion worker does) while this
// thread's event loop services the callback window.
template <class F>
void OnWorker(F work) {
    // Written by the worker and read by this thread, so it must be atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // Handles events in 10 ms slices so that records the tool sends to the window are handled
    // while the worker waits for the tool; without this, no record would be handled until the
    // worker ended.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    // One last pass handles anything that arrived just before the worker finished.
    QCoreApplication::processEvents();
}

// The callback window of the converter's main window, reduced to its routing.
class CallbackWindow {
public:
    // Only copy-data messages that the router accepts get a result; returning nullopt leaves every
    // other message unhandled by this window.
    CallbackWindow() {
        window.SetHandler([](uint32_t message, int64_t dwData, const void* data, uint32_t size) -> std::optional<int64_t> {
            int64_t result = 0;
            if (message == platform::kWmCopyData && tools::RouteToolMessage(dwData, data, size, &result))
                return result;
            return std::nullopt;
        });
    }
    int64_t Handle() const { return window.Handle(); }
    platform::MessageWindow window;
};

// One listener call: text and integer1 are filled for a text event with two values, progress for a
// started or progress event with one value, and onUiThread records which thread made the call.
struct Event {
    int32_t kind;
    int32_t count;
    std::string text;
    int32_t integer1 = 0;
    tools::ProgressBlock progress;
    bool onUiThread;
};

class RecordingListener : public tools::ToolListener {
public:
    int32_t OnToolEvent(void* sender, int32_t kind, int32_t count, const intptr_t* data) override {
        // The call counts as on the UI thread when it runs on the thread that owns the application
        // object.
        Event e{kind, count, {}, 0, {}, QThread::currentThread() == QCoreApplication::instance()->thread()};
        EXPECT_EQ(sender, nullptr);
        if (kind == tools::kToolText && count == 2) {
            // For a text event, data[0] holds the address of a C string and data[1] an integer;
            // the string is copied now.
            e.text = reinterpret_cast<const char*>(data[0]);
            e.integer1 = static_cast<int32_t>(data[1]);
        } else if ((kind == tools::kToolStarted || kind == tools::kToolProgress) && count == 1) {
            e.progress = *reinterpret_cast<const tools::ProgressBlock*>(data[0]);
        }
        events.push_back(e);
        // Only progress events get the configurable reply; every other event is answered with 0.
        return kind == tools::kToolProgress ? progressReply : 0;
    }
    std::vector<Event> events;
    int32_t progressReply = 0;
};

// Command lines for the test tool instead of the encoder's options.
tools::CallbackToolRunner::CommandBuilder ToolArgs(std::vector<std::string> args) {
    // Ignores the presets folder and the encode parameters and quotes each argument, so the test
    // tool receives exactly these arguments.
    return [args](const std::string& toolPath, const std::string&, const tools::EncodeParams&) {
        std::string line = QuoteArgument(toolPath);
        for (const auto& a : args)
            line += " " + QuoteArgument(a);
        return line;
    };
}

// Collects each value that follows "arg=", up to its newline; for example "arg=a\narg=b\n" gives
// {"a", "b"}, and a last value with no newline runs to the end of the log.
std::vector<std::string> ArgsFrom(const std::string& log) {
    std::vector<std::string> args;
    size_t pos = 0;
    while ((pos = log.find("arg=", pos)) != std::string::npos) {
        const size_t end = log.find('\n', pos);
        args.push_back(log.substr(pos + 4, end - pos - 4));
        pos = end;
    }
    return args;
}

long ElapsedMs(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

TEST(ToolRunner, MissingToolStartsNothing) {
    testsupport::TempDir dir;
    const std::string marker = dir.file("ran");
    // The command line names the real test tool, but each runner is pointed at a path that does
    // not exist.
    const std::string line = QuoteArgument(TestTool()) + " --touch " + QuoteArgument(marker);

    tools::ToolRunner plain;
    plain.SetToolPath(dir.file("no such tool"));
    EXPECT_EQ(plain.Run(line, nullptr), -1);

    tools::CallbackToolRunner callback;
    callback.Init(dir.file("no such tool"), "", 0);
    int32_t flag = 0;
    EXPECT_EQ(callback.Run(line, &flag), -1);

    RecordingListener listener;
    tools::Encoder encoder;
    encoder.InitWithListener(dir.file("no such tool"), "", 0, &listener);
    encoder.SetCommandBuilder(ToolArgs({"--touch", marker}));
    EXPECT_EQ(encoder.Encode(nullptr), -1);
    // The encoder reports "finished" even though the tool never started.
    ASSERT_EQ(listener.events.size(), 1u);  // "finished" whatever the outcome
    EXPECT_EQ(listener.events[0].kind, tools::kToolFinished);

    tools::ToolRunner folder;
    folder.SetToolPath(dir.path().string());  // a folder is no tool
    EXPECT_EQ(folder.Run(line, nullptr), -1);
    // None of the runners started the tool, so the marker file was never created.
    EXPECT_FALSE(fs::exists(marker));
}

TEST(ToolRunner, ExitCodeDecides) {
    struct Case {
        int exitCode;
        int expected;
    };
    // Exit code 0 gives 0 and any other exit code gives -1, for both runner kinds.
    for (const Case c : {Case{0, 0}, Case{3, -1}, Case{1, -1}}) {
        const std::string line = QuoteArgument(TestTool()) + " --exit " + std::to_string(c.exitCode);
        tools::ToolRunner plain;
        plain.SetToolPath(TestTool());
        EXPECT_EQ(plain.Run(line, nullptr), c.expected) << c.exitCode;
        tools::CallbackToolRunner callback;
        callback.Init(TestTool(), "", 0);
        int32_t flag = 0;
        EXPECT_EQ(callback.Run(line, &flag), c.expected) << c.exitCode;
    }
}

TEST(ToolRunner, CancelFlag) {
    struct Case {
        int32_t value;
        int toolSleepMs;
        bool callbackVariant;
        int expected;
        long minMs, maxMs;
    };
    // Times are measured from the start of Run, and the flag is set at 250 ms. With flag 2, the
    // runner waits one more second and then kills the tool, so it ends at about 1250 ms. With flag
    // 1, the tool runs out its 1500 ms sleep.
    const Case cases[] = {
        // 2 ends the wait: a second of grace, then the tool is killed.
        {2, 30000, false, -1, 1250, 2500},
        {2, 30000, true, 1, 1250, 2500},
        // 1 does not end the wait, yet the callback variant reports "cancelled".
        {1, 1500, false, 0, 1450, 5000},
        {1, 1500, true, 1, 1450, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.value << (c.callbackVariant ? " callback" : " plain"));
        const std::string line = QuoteArgument(TestTool()) + " --sleep " + std::to_string(c.toolSleepMs) + " --exit 0";
        tools::CallbackToolRunner callback;
        callback.Init(TestTool(), "", 0);
        // Both cases use the same callback runner; the plain case reaches the base class's Run
        // through the qualified call below, which skips any override.
        tools::ToolRunner& runner = c.callbackVariant ? callback : static_cast<tools::ToolRunner&>(callback);
        int32_t flag = 0;
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // The flag is written from another thread while Run is waiting, which is why the test
            // uses the platform's write function.
            platform::WriteCancelFlag(&flag, c.value);
        });
        const auto start = Clock::now();
        const int result = c.callbackVariant ? runner.Run(line, &flag) : callback.ToolRunner::Run(line, &flag);
        const long ms = ElapsedMs(start);
        setter.join();
        EXPECT_EQ(result, c.expected);
        // The lower bound shows that the wait really lasted, and the upper bound shows that the
        // kill or the tool's exit ended it.
        EXPECT_GE(ms, c.minMs);
        EXPECT_LE(ms, c.maxMs);
    }
}

TEST(CallbackToolRunner, CallbackWindowAndContextOptions) {
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    const std::string line = QuoteArgument(TestTool()) + " --out " + QuoteArgument(out);

    // A frame grab: no window to call back, but the context all the same.
    tools::CallbackToolRunner grab;
    grab.Init(TestTool(), "", 0);
    // A null cancel flag is accepted.
    ASSERT_EQ(grab.Run(line, nullptr), 0);
    auto args = ArgsFrom(testsupport::ReadFile(out));
    // The tool path, "--out" and its file, followed by the "-context" pair that the runner
    // appends.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[3], "-context");
    EXPECT_EQ(args[4], std::to_string(grab.Context()));
    EXPECT_EQ(std::find(args.begin(), args.end(), "-callbackwindow"), args.end());

    tools::CallbackToolRunner convert;
    // A window handle wider than 32 bits is passed on in full, as a decimal number.
    convert.Init(TestTool(), "", 0x123456789LL);
    ASSERT_EQ(convert.Run(line, nullptr), 0);
    args = ArgsFrom(testsupport::ReadFile(out));
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[3], "-callbackwindow");
    EXPECT_EQ(args[4], std::to_string(0x123456789LL));
    EXPECT_EQ(args[5], "-context");
    EXPECT_EQ(args[6], std::to_string(convert.Context()));

    // Each runner has a context of its own that fits the record's 32 bits.
    EXPECT_NE(grab.Context(), convert.Context());
    EXPECT_GT(convert.Context(), 0);
    // The context must be positive and fit in a signed 32-bit value.
    EXPECT_LE(convert.Context(), INT32_MAX);
}

TEST(CallbackToolRunner, AwkwardPathsArriveAsOneArgument) {
    testsupport::TempDir dir;
    // The folder name holds spaces, double quotes and non-ASCII letters, and the file names below
    // add a backslash.
    const fs::path folder = dir.path() / "Orvane \"beta\" Grüße 日本";
    fs::create_directories(folder);
    const std::string tool = (folder / "Tul mek \"x\"").string();
    fs::copy_file(TestTool(), tool);
    // Owner read, write and execute permission, so the copied tool can be started.
    fs::permissions(tool, fs::perms::owner_all);
    const std::string out = (folder / "out file \"1\" ü.txt").string();
    const std::string input = (folder / "clip \"a\" b\\ c.mp4").string();

    tools::Encoder encoder;
    encoder.InitWithListener(tool, (folder / "Presets").string(), 0, nullptr);
    encoder.SetCommandBuilder(ToolArgs({"--out", out, "-i", input}));
    ASSERT_EQ(encoder.Encode(nullptr), 0);
    const auto args = ArgsFrom(testsupport::ReadFile(out));
    // The arguments are: tool path, "--out", the output file, "-i", the input, and then whatever
    // the runner appends.
    ASSERT_GE(args.size(), 5u);
    EXPECT_EQ(args[0], tool);
    EXPECT_EQ(args[2], out);
    EXPECT_EQ(args[4], input);
}

TEST(Encoder, RecordsReachTheListenerOnTheWindowThread) {
    CallbackWindow window;
    ASSERT_NE(window.Handle(), 0);
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    RecordingListener listener;
    listener.progressReply = 0;
    tools::Encoder encoder;
    encoder.InitWithListener(TestTool(), "", window.Handle(), &listener);
    // The tool sends records of kinds 2, 0, 10, 4 and 99, in that order.
    encoder.SetCommandBuilder(ToolArgs({"--out", out, "--send", "2", "--send", "0", "--send", "10", "--send", "4",
                                        "--send", "99"}));
    int result = -2;
    OnWorker([&] { result = encoder.Encode(nullptr); });
    EXPECT_EQ(result, 0);

    // Kind 99 is unknown: it is answered with -1 and never reaches the listener. The last event is
    // the encoder's own "finished", which is also kind 4 and is made on the worker thread rather
    // than through the window.
    ASSERT_EQ(listener.events.size(), 5u);  // four records and the encoder's own "finished"
    const int32_t kinds[] = {2, 0, 10, 4, 4};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(listener.events[i].kind, kinds[i]) << i;
        EXPECT_EQ(listener.events[i].onUiThread, i < 4) << i;
    }
    EXPECT_EQ(listener.events[0].count, 1);
    // These values are the fixed contents of the records the test tool sends.
    EXPECT_EQ(listener.events[0].progress.value[tools::kProgressTotal], 2000000);
    EXPECT_EQ(listener.events[1].count, 2);
    EXPECT_EQ(listener.events[1].text, "text of kind 0");
    EXPECT_EQ(listener.events[1].integer1, 77);
    EXPECT_EQ(listener.events[2].progress.value[tools::kProgressPosition], 1000000);
    EXPECT_EQ(listener.events[2].progress.value[tools::kProgressBytes], 4096);
    EXPECT_EQ(listener.events[3].count, 0);
    // An unknown kind gets -1 back.
    EXPECT_NE(testsupport::ReadFile(out).find("reply=99:-1\n"), std::string::npos);
}

TEST(Encoder, AListenersStopReplyReachesTheTool) {
    CallbackWindow window;
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    RecordingListener listener;
    // A reply of 2 to progress records is the stop signal that this test checks reaches the tool.
    listener.progressReply = 2;
    tools::Encoder encoder;
    encoder.InitWithListener(TestTool(), "", window.Handle(), &listener);
    // The tool asks to stop on a nonzero reply and sends two progress records; only the first may
    // be sent.
    encoder.SetCommandBuilder(ToolArgs({"--out", out, "--stop-on-reply", "--send", "10", "--send", "10"}));
    int result = -2;
    OnWorker([&] { result = encoder.Encode(nullptr); });
    EXPECT_EQ(result, -1);  // the tool stopped with its own exit code
    const std::string log = testsupport::ReadFile(out);
    EXPECT_NE(log.find("reply=10:2\n"), std::string::npos) << log;
    // No second reply line follows the first, so the tool sent nothing after the stop reply.
    EXPECT_EQ(log.find("reply=10:2\nreply"), std::string::npos) << "the tool went on after the stop reply";
}

TEST(Encoder, WrongSizesIdsAndContextsAreNotRouted) {
    CallbackWindow window;
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    RecordingListener listener;
    // A reply of 5 marks a routed record; a record that is not routed is answered with 0.
    listener.progressReply = 5;
    tools::Encoder encoder;
    encoder.InitWithListener(TestTool(), "", window.Handle(), &listener);
    // This encoder has its own context but never runs a tool, so records that carry its context
    // must not reach any listener.
    tools::Encoder other;  // exists, but runs nothing
    encoder.SetCommandBuilder(ToolArgs({"--out", out,                                        //
                                        "--send-size", "1048", "--send", "10",                // short record
                                        "--send-size", "1097", "--send", "10",                // long record
                                        "--send-id", "201", "--send", "10",                   // other identifier
                                        "--send-context", "2147483000", "--send", "10",       // nobody's context
                                        "--send-context", std::to_string(other.Context()), "--send", "10",
                                        "--send", "10"}));                                    // the real thing
    OnWorker([&] { encoder.Encode(nullptr); });
    const std::string log = testsupport::ReadFile(out);
    // The five bad records each get 0 back, and only the final, correct record is answered with
    // the listener's 5.
    EXPECT_NE(log.find("reply=10:0\nreply=10:0\nreply=10:0\nreply=10:0\nreply=10:0\nreply=10:5\n"), std::string::npos)
        << log;
    ASSERT_EQ(listener.events.size(), 2u);  // the real record and "finished"
    EXPECT_EQ(listener.events[0].kind, tools::kToolProgress);
}

TEST(Encoder, FindableOnlyWhileItsToolRuns) {
    RecordingListener listener;
    listener.progressReply = 9;
    tools::Encoder encoder;
    encoder.InitWithListener(TestTool(), "", 0, &listener);
    encoder.SetCommandBuilder(ToolArgs({"--sleep", "800"}));
    // Before Encode starts the tool, no record with this encoder's context is routed.
    alignas(8) tools::ToolMessage record{};
    record.context = static_cast<uint32_t>(encoder.Context());
    record.kind = tools::kToolProgress;
    int64_t reply = 0;
    EXPECT_FALSE(tools::RouteToolMessage(tools::kToolMessageId, &record, sizeof record, &reply));

    std::atomic<bool> running{true};
    std::thread worker([&] {
        encoder.Encode(nullptr);
        running = false;
    });
    bool routed = false;
    // Tries up to 60 times, 10 ms apart, while the 800 ms tool runs, and stops at the first record
    // that gets through.
    for (int i = 0; i < 60 && running && !routed; ++i) {
        routed = tools::RouteToolMessage(tools::kToolMessageId, &record, sizeof record, &reply);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    EXPECT_TRUE(routed);
    EXPECT_EQ(reply, 9);
    // Once Encode has returned, the same record is refused again, and a null record is refused as
    // well.
    EXPECT_FALSE(tools::RouteToolMessage(tools::kToolMessageId, &record, sizeof record, &reply));
    EXPECT_FALSE(tools::RouteToolMessage(tools::kToolMessageId, nullptr, sizeof record, &reply));

    // Without a listener or a record the reply is -1.
    tools::Encoder silent;
    // An encoder with no listener answers -1.
    EXPECT_EQ(silent.OnToolMessage(&record), -1);
    EXPECT_EQ(encoder.OnToolMessage(nullptr), -1);
    EXPECT_EQ(tools::AllowToolMessages(), 1);
}

TEST(Encoder, OddFrameSizesAreRoundedDownBeforeTheCommandIsBuilt) {
    tools::Encoder encoder;
    encoder.InitWithListener(TestTool(), "/presets", 0, nullptr);
    int seenWidth = 0, seenHeight = 0;
    std::string seenPresets;
    encoder.SetCommandBuilder([&](const std::string& toolPath, const std::string& presets, const tools::EncodeParams& p) {
        seenWidth = p.width;
        seenHeight = p.height;
        seenPresets = presets;
        return QuoteArgument(toolPath);
    });
    // Odd sizes are set here; 641 by 361 must reach the builder as 640 by 360.
    encoder.Params().width = 641;
    encoder.Params().height = 361;
    // The builder returns only the quoted tool path, so the tool runs without arguments and exits
    // with 0.
    EXPECT_EQ(encoder.Encode(nullptr), 0);
    EXPECT_EQ(seenWidth, 640);
    EXPECT_EQ(seenHeight, 360);
    EXPECT_EQ(seenPresets, "/presets");
}

int main(int argc, char** argv) {
    // The application object must exist before any test runs, because the message window and
    // processEvents depend on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
