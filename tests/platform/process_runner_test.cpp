/*
 * Runs the test tool through platform::RunHiddenProcess and checks what the child sees and
 * reports: its exit code, a failed start, its standard handles and inherited descriptors,
 * arguments passed without a shell, and how a cancel flag ends it. Most tests build a quoted
 * command line with Line and read back a log the tool writes to a temporary file given with --out.
 * CancelFlag changes the flag from a second thread while the call blocks, and its elapsed times
 * bound the grace period.
 */
#include "platform/command_line.h"
#include "platform/process_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

std::string TestTool() { return testsupport::BuildRoot() + "/tests/testtool"; }

// Quotes the tool path and each argument separately and joins them with single spaces, so
// ArgumentsArriveWithoutAShell can expect every entry, the empty one included, back as its own
// argument.
std::string Line(const std::vector<std::string>& args) {
    std::string line = platform::QuoteArgument(TestTool());
    for (const auto& a : args)
        line += " " + platform::QuoteArgument(a);
    return line;
}

// Uses the steady clock, truncated to whole milliseconds, so the time bounds below are not moved
// by changes to the system clock.
long ElapsedMs(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

TEST(ProcessRunner, ExitCodesAndStartFailures) {
    // Each code runs twice: once with no cancel flag (nullptr) and once with a flag left at 0,
    // which must not change the result; 255 is the largest exit status a process can report.
    for (int code : {0, 3, 1, 255}) {
        int exitCode = -99;
        ASSERT_TRUE(platform::RunHiddenProcess(Line({"--exit", std::to_string(code)}), nullptr, &exitCode));
        EXPECT_EQ(exitCode, code);
        int32_t flag = 0;
        ASSERT_TRUE(platform::RunHiddenProcess(Line({"--exit", std::to_string(code)}), &flag, &exitCode));
        EXPECT_EQ(exitCode, code);
    }
    int exitCode = -99;
    // A missing executable, an empty line and a bare name all make the call return false instead
    // of reporting an exit code.
    EXPECT_FALSE(platform::RunHiddenProcess("\"/nonexistent/tool\" -x", nullptr, &exitCode));
    EXPECT_FALSE(platform::RunHiddenProcess("", nullptr, &exitCode));
    // No search of PATH: a bare name is a file in the current folder.
    EXPECT_FALSE(platform::RunHiddenProcess("true", nullptr, &exitCode));
}

TEST(ProcessRunner, StandardHandlesAreNullAndNothingElseIsInherited) {
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    int exitCode = -1;
    ASSERT_TRUE(platform::RunHiddenProcess(Line({"--out", out, "--fds"}), nullptr, &exitCode));
    EXPECT_EQ(exitCode, 0);
    const std::string log = testsupport::ReadFile(out);
    EXPECT_NE(log.find("fd0=/dev/null\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fd1=/dev/null\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fd2=/dev/null\n"), std::string::npos) << log;
    EXPECT_NE(log.find("inherited=0\n"), std::string::npos) << log;
}

TEST(ProcessRunner, ArgumentsArriveWithoutAShell) {
    testsupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    const std::vector<std::string> odd = {"a b", "say \"hi\"", "$(touch x)", "ü é 日本", "trailing\\", "*", ""};
    std::vector<std::string> args = {"--out", out};
    args.insert(args.end(), odd.begin(), odd.end());
    int exitCode = -1;
    ASSERT_TRUE(platform::RunHiddenProcess(Line(args), nullptr, &exitCode));
    const std::string log = testsupport::ReadFile(out);
    for (const auto& a : odd)
        EXPECT_NE(log.find("arg=" + a + "\n"), std::string::npos) << a << "\n" << log;
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST(ProcessRunner, CancelFlag) {
    // A flag above 1 gives the process up to a second more, then kills it (exit code 1).
    {
        int32_t flag = 0;
        // Sets the flag 200 ms in, while RunHiddenProcess is already blocked on the 30 s sleep; it
        // goes through WriteCancelFlag because the other thread reads the flag during the call.
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            platform::WriteCancelFlag(&flag, 2);
        });
        const auto start = Clock::now();
        int exitCode = -1;
        ASSERT_TRUE(platform::RunHiddenProcess(Line({"--sleep", "30000", "--exit", "0"}), &flag, &exitCode));
        const long ms = ElapsedMs(start);
        setter.join();
        EXPECT_EQ(exitCode, platform::kKilledExitCode);
        EXPECT_GE(ms, 1150);  // 200 ms, then the full second of grace
        // The upper bound leaves room for scheduling but fails if the kill had waited for the 30 s
        // sleep.
        EXPECT_LT(ms, 2500);
    }
    // A process that ends within the grace second keeps its own exit code.
    {
        // The flag is 2 before the call starts, so the grace second begins at once; the 300 ms
        // sleep ends inside it and exit code 5 comes back.
        int32_t flag = 2;
        int exitCode = -1;
        const auto start = Clock::now();
        ASSERT_TRUE(platform::RunHiddenProcess(Line({"--sleep", "300", "--exit", "5"}), &flag, &exitCode));
        EXPECT_EQ(exitCode, 5);
        EXPECT_LT(ElapsedMs(start), 1000);
    }
    // 1 is not a stop request.
    {
        int32_t flag = 1;
        int exitCode = -1;
        const auto start = Clock::now();
        ASSERT_TRUE(platform::RunHiddenProcess(Line({"--sleep", "1500", "--exit", "0"}), &flag, &exitCode));
        EXPECT_EQ(exitCode, 0);
        // 1450 rather than 1500 allows for timer slack; reaching it shows that flag value 1 did
        // not cut the sleep short.
        EXPECT_GE(ElapsedMs(start), 1450);
    }
}
