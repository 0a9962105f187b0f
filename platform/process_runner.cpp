/*
 * Starts a program with posix_spawn, with its standard streams on /dev/null and its other
 * descriptors closed, and waits for it, optionally watching a shared cancel flag. The wait checks
 * the flag between waits of up to 100 ms. A value above 1 starts a grace period of up to 1000 ms,
 * after which the child is killed with SIGKILL and reaped. WaitFor sleeps on a pidfd when one
 * could be opened, and otherwise in steps of at most 10 ms. ExitCodeOf maps the wait status to a
 * shell-style code.
 */
#include "process_runner.h"

#include "platform/command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// A monotonic clock keeps deadlines from moving when the wall clock is changed.
int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Exit code 1, as for a process whose exit code cannot be read.
constexpr int kLostStatus = 1 << 8;

// Retries only on EINTR. Any other error, such as a child already reaped, leaves a status that
// reads as exit code 1.
void ReapBlocking(pid_t pid, int* status) {
    while (waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) {
            *status = kLostStatus;
            return;
        }
    }
}

// Waits up to timeoutMs for the process to end; true when it has (status filled in).
bool WaitFor(pid_t pid, int pidfd, int timeoutMs, int* status) {
    // With timeoutMs 100 and 30 ms left, the pidfd is polled for 30 ms, then waitpid is checked
    // again.
    const int64_t deadline = NowMs() + timeoutMs;
    while (true) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR) {
            *status = kLostStatus;  // reaped elsewhere: the exit code cannot be read
            return true;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0)
            return false;
        // A pidfd becomes readable when the process ends, so poll wakes early; its result is
        // ignored because waitpid decides.
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        } else {
            // Without a pidfd each round sleeps at most 10 ms, so an exit is noticed within about
            // 10 ms of the next check.
            const int64_t step = left < 10 ? left : 10;
            timespec ts{0, static_cast<long>(step) * 1000000L};
            nanosleep(&ts, nullptr);
        }
    }
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A death by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int32_t ReadCancelFlag(const int32_t* cancel) {
    if (!cancel)
        return 0;
    // atomic_ref reads the plain int32_t atomically. const_cast is needed because atomic_ref takes
    // a non-const reference.
    return std::atomic_ref<int32_t>(*const_cast<int32_t*>(cancel)).load(std::memory_order_acquire);
}

void WriteCancelFlag(int32_t* cancel, int32_t value) {
    if (cancel)
        std::atomic_ref<int32_t>(*cancel).store(value, std::memory_order_release);
}

bool RunHiddenProcess(const std::string& commandLine, int32_t* cancel, int* exitCode) {
    return RunHiddenProcess(SplitCommandLine(commandLine), cancel, exitCode);
}

bool RunHiddenProcess(const std::vector<std::string>& argv, int32_t* cancel, int* exitCode) {
    if (argv.empty() || argv[0].empty())
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Closes every descriptor from 3 upward in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    // The child starts with an empty signal mask and default handling for these five signals,
    // whatever the caller blocks or ignores.
    posix_spawnattr_setsigmask(&attr, &noSignals);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;

    int status = 0;
    bool killed = false;
    if (!cancel) {
        ReapBlocking(pid, &status);
    } else {
        // pidfd_open may fail and return -1; WaitFor then falls back to sleeping in steps.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        while (true) {
            // Flag values of 0 and 1 do not cancel.
            if (ReadCancelFlag(cancel) > 1) {
                if (!WaitFor(pid, pidfd, 1000, &status)) {
                    kill(pid, SIGKILL);
                    // Reaps after SIGKILL so that no zombie is left.
                    ReapBlocking(pid, &status);
                    killed = true;
                }
                break;
            }
            if (WaitFor(pid, pidfd, 100, &status))
                break;
        }
        if (pidfd >= 0)
            close(pidfd);
    }
    // A killed process reports kKilledExitCode whatever its wait status says.
    if (exitCode)
        *exitCode = killed ? kKilledExitCode : ExitCodeOf(status);
    return true;
}

}  // namespace platform
