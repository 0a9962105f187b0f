// The platform parts that live on the Qt event loop.
#include "platform/command_line.h"
#include "platform/copydata_wire.h"
#include "platform/desktop.h"
#include "platform/message_window.h"
#include "platform/process_runner.h"
#include "platform/termination_signals.h"
#include "platform/window_message.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// The helper program built with the tests, used here as a real peer process.
std::string TestTool() { return testsupport::BuildRoot() + "/tests/testtool"; }

// Runs `work` on another thread while this thread's event loop runs.
template <class F>
void WithEventLoop(F work) {
    // The worker makes the blocking call while this thread pumps its event loop, so anything that
    // call waits for on the main thread still gets delivered; the last processEvents after join
    // handles events posted just before the worker finished.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    QCoreApplication::processEvents();
}

// Checks the condition, runs the event loop for up to 20 ms between checks, and gives up once more
// than ms milliseconds have passed.
bool WaitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace

// The handler answers 2 only to a copy-data message with dwData 200, size 1096 and a payload; it
// declines everything else, and the tool then sees 0.
TEST(MessageWindow, ToolRecordsAreHandledOnTheOwnerThreadAndAnswered) {
    platform::MessageWindow window;
    ASSERT_TRUE(window.IsValid());
    std::vector<int64_t> ids;
    bool onOwnerThread = true;
    window.SetHandler([&](uint32_t message, int64_t dwData, const void* data, uint32_t size) -> std::optional<int64_t> {
        onOwnerThread = onOwnerThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ids.push_back(dwData);
        if (message != platform::kWmCopyData || dwData != 200 || size != 1096 || !data)
            return std::nullopt;
        return 2;
    });
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    // The tool makes three sends, recorded as dwData 200, 200 and 201; only the first meets every
    // condition of the handler, so the log must show reply 2 and then 0 twice.
    const std::string line = platform::QuoteArgument(TestTool()) + " --out " + platform::QuoteArgument(out) +
                             " --send 10 --send-size 1048 --send 10 --send-id 201 --send 10 -callbackwindow " +
                             std::to_string(window.Handle()) + " -context 5";
    int exitCode = -1;
    // RunHiddenProcess waits for the tool to exit, so it runs on the worker while the main thread
    // services the window.
    WithEventLoop([&] { platform::RunHiddenProcess(line, nullptr, &exitCode); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(onOwnerThread);
    EXPECT_EQ(ids, (std::vector<int64_t>{200, 200, 201}));
    const std::string log = testsupport::ReadFile(out);
    EXPECT_NE(log.find("reply=10:2\nreply=10:0\nreply=10:0\n"), std::string::npos) << log;
}

TEST(MessageWindow, PeersOfOtherUsersAreRefused) {
    // Root is needed to switch the child to another uid.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    platform::MessageWindow window;
    int calls = 0;
    window.SetHandler([&](uint32_t, int64_t, const void*, uint32_t) -> std::optional<int64_t> {
        ++calls;
        return 1;
    });
    const std::string name = platform::MessageWindowSocketName(window.Handle());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    platform::CopyDataHeader header{platform::kWmCopyData, 0, 200, 0, 0};
    // The child connects as another user; exit 1 means it got a reply, 0 that it was refused or
    // closed without one, and 3 that the uid change failed.
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls after fork.
        if (setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0)
            _exit(0);  // refused outright is fine too
        send(fd, &header, sizeof header, 0);
        int64_t reply = 0;
        _exit(recv(fd, &reply, sizeof reply, 0) == sizeof reply ? 1 : 0);
    }
    int status = 0;
    // Polling waitpid with WNOHANG inside WaitUntil keeps the event loop running, so the window
    // can see and refuse the connection while the child waits.
    ASSERT_TRUE(WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The handler must never have run for the foreign peer.
    EXPECT_EQ(calls, 0);
}

namespace {

// Records each message and whether it arrived on the object's thread, and answers with wParam plus
// lParam, so a reply shows that the call went through.
class Target : public QObject, public platform::MessageTarget {
public:
    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override {
        onOwnerThread = onOwnerThread && QThread::currentThread() == thread();
        received.push_back(message);
        return wParam + lParam;
    }
    std::vector<uint32_t> received;
    bool onOwnerThread = true;
};

}  // namespace

TEST(WindowMessage, PostAndSendFromAWorkerThread) {
    Target target;
    int64_t sent = 0;
    WithEventLoop([&] {
        // The post is queued before the send; both must arrive in that order on the target's
        // thread, and the send returns 40 + 2 = 42.
        EXPECT_TRUE(platform::PostWindowMessage(&target, 0x0591, 1, 2));
        sent = platform::SendWindowMessage(&target, 0x0590, 40, 2);
    });
    EXPECT_EQ(sent, 42);
    EXPECT_EQ(target.received, (std::vector<uint32_t>{0x0591, 0x0590}));
    EXPECT_TRUE(target.onOwnerThread);
    // On the owner thread a send is a direct call.
    EXPECT_EQ(platform::SendWindowMessage(&target, 7, 1, 1), 2);
    EXPECT_EQ(target.received.back(), 7u);

    // A QObject that is not a MessageTarget cannot receive posts.
    QObject plain;
    EXPECT_FALSE(platform::PostWindowMessage(&plain, 1));
    EXPECT_FALSE(platform::PostWindowMessage(nullptr, 1));
    EXPECT_EQ(platform::SendWindowMessage(nullptr, 1, 5, 5), 0);

    // A target destroyed before delivery never sees its message.
    auto* doomed = new Target;
    EXPECT_TRUE(platform::PostWindowMessage(doomed, 1));
    delete doomed;
    // Runs the queued delivery after the target is gone; the test expects nothing to happen.
    QCoreApplication::processEvents();
}

TEST(TerminationWatcher, SignalsArriveOnTheEventLoop) {
    // Must run before raise, otherwise SIGINT's default action would end the test process.
    platform::CatchTerminationSignals();
    raise(SIGINT);  // before any watcher exists: kept for it
    std::vector<int> got;
    platform::TerminationWatcher watcher([&](int sig) { got.push_back(sig); });
    ASSERT_TRUE(WaitUntil([&] { return got.size() == 1; }, 5000));
    // kill on our own pid covers a signal sent from outside, as well as one from raise.
    kill(getpid(), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got, (std::vector<int>{SIGINT, SIGTERM}));
}

TEST(Desktop, OpenGoesToXdgOpenAsOneArgument) {
    testsupport::TempDir dir;
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    const std::string log = dir.file("log");
    // The fake xdg-open writes its argument count and first argument to a .part file and then
    // renames it, so the log appears only once complete and WaitUntil never reads it half-written.
    testsupport::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > \"" + log + ".part\"\nmv \"" +
                                                  log + ".part\" \"" + log + "\"\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The fake's folder comes first on PATH, so it is found before any real xdg-open.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    struct Case {
        std::string given, expected;
    };
    const std::string cwd = std::filesystem::current_path().string();
    const std::vector<Case> cases = {
        {"/tmp/a folder/clip \"1\".mp4", "/tmp/a folder/clip \"1\".mp4"},
        {"https://example.org/help?a=1&b=2", "https://example.org/help?a=1&b=2"},
        {"mailto:support@example.org?subject=About", "mailto:support@example.org?subject=About"},
        {"-rf", cwd + "/-rf"},  // never an option
    };
    // Each expected log is "1|" plus the argument, which proves exactly one argument was passed
    // unchanged; "-rf" becomes a path under the current folder, so it can never be read as an
    // option.
    for (const auto& c : cases) {
        std::filesystem::remove(log);
        EXPECT_TRUE(platform::OpenWithDesktop(c.given));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(log); }, 10000)) << c.given;
        EXPECT_EQ(testsupport::ReadFile(log), "1|" + c.expected + "|");
    }
    // An empty target is refused.
    EXPECT_FALSE(platform::OpenWithDesktop(""));
    setenv("PATH", oldPath.c_str(), 1);
}

// A QCoreApplication must exist before the tests run, because they drive its event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
