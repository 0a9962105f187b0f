/*
 * Keeps a bounded set of child tool processes that each answer framed requests over a pair of
 * pipes. Call takes an idle process or reserves a slot under mutex_, starts a process outside the
 * lock when needed, writes the request, and polls for the answer until a deadline or cancellation.
 * A process that answers goes back to idle_ through Release; any other ending kills it, and Lost
 * frees its slot. A reaper thread ends processes left idle too long, and live_ counts idle, busy
 * and starting processes together.
 */
#include "served_pool.h"

#include "common/tools/served_wire.h"
#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace tools {

namespace {

// Milliseconds from the monotonic clock, so wall-clock changes cannot shift deadlines or idle
// times; 5 s plus 250,000,000 ns gives 5250.
int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A write into a pipe whose reader died must fail with EPIPE, not raise SIGPIPE in
// the calling program: the signal is blocked on this thread for the write, and one
// it caused is taken back before the mask is restored.
bool WriteWithoutSigpipe(int fd, const std::string& data) {
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool wasPending = sigismember(&pendingBefore, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    const bool ok = served::WriteMessage(fd, data);
    if (!ok && errno == EPIPE && !wasPending) {
        const timespec zero{0, 0};
        // A zero timeout takes the pending signal without waiting; the loop retries only when
        // interrupted.
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

}  // namespace

int64_t ServedTimeLimitMs(const std::string& path, int64_t floorMs) {
    struct stat st {};
    const int64_t size = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    // Only whole 50,000,000-byte steps count: a 120,000,000-byte file adds 2000 ms, so the default
    // floor gives 22000. A missing path or a non-regular file adds nothing.
    return floorMs + size / (50LL * 1000 * 1000) * 1000;
}

struct ServedPool::Process {
    pid_t pid = -1;
    int in = -1;   // the tool's standard input
    int out = -1;  // the tool's standard output
    int answered = 0;
    int64_t idleSince = 0;
    std::string pending;  // bytes read past an answer (never expected)
};

ServedPool::ServedPool(ServedPoolSettings settings)
    : settings_(std::move(settings)),
      size_(settings_.size > 0 ? settings_.size : std::max(1u, std::thread::hardware_concurrency())) {
    reaper_ = std::thread([this] { ReapIdle(); });
}

ServedPool::~ServedPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    reaperWake_.notify_all();
    reaper_.join();
    for (auto& p : idle_)
        End(std::move(p), false);
}

int ServedPool::ProcessCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_;
}

int ServedPool::StartedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

std::unique_ptr<ServedPool::Process> ServedPool::Start() {
    // A missing or non-executable tool fails before any pipe is made; Call then gives the slot
    // back through Lost.
    if (settings_.argv.empty() || access(settings_.argv[0].c_str(), X_OK) != 0)
        return nullptr;
    int toTool[2], fromTool[2];
    // Close-on-exec keeps these pipe ends out of other children; the dup2 actions below give the
    // tool its own copies on descriptors 0 and 1.
    if (pipe2(toTool, O_CLOEXEC) != 0)
        return nullptr;
    if (pipe2(fromTool, O_CLOEXEC) != 0) {
        close(toTool[0]);
        close(toTool[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGALRM})
        sigaddset(&defaults, sig);
    // The child starts with no blocked signals and with default handling for these, whatever this
    // program blocks or ignores.
    posix_spawnattr_setsigmask(&attr, &noSignals);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const auto& a : settings_.argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent closes the child's ends here; if fromTool[1] stayed open, read could never see
    // end of input when the tool dies.
    close(toTool[0]);
    close(fromTool[1]);
    if (rc != 0) {
        close(toTool[1]);
        close(fromTool[0]);
        return nullptr;
    }
    auto process = std::make_unique<Process>();
    process->pid = pid;
    process->in = toTool[1];
    process->out = fromTool[0];
    return process;
}

int ServedPool::End(std::unique_ptr<Process> process, bool kill) {
    if (!process)
        return 0;
    if (kill)
        ::kill(process->pid, SIGKILL);
    close(process->in);  // end of input: a served tool exits on it
    close(process->out);
    int status = 0;
    // A tool told to end has a second to do so.
    for (int i = 0; !kill && i < 100; ++i) {
        if (waitpid(process->pid, &status, WNOHANG) != 0)
            return status;
        const timespec step{0, 10 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    if (!kill)
        ::kill(process->pid, SIGKILL);
    // A blocking wait reaps the child so that no zombie is left, retrying only on EINTR.
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

void ServedPool::Lost() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The slot that Call reserved is given back, and one waiter may now start a process.
    --live_;
    freed_.notify_one();
}

void ServedPool::Release(std::unique_ptr<Process> process) {
    // With the default of 250, the process ends right after its 250th answer instead of going back
    // to idle_.
    if (++process->answered >= settings_.maxRequests) {
        End(std::move(process), false);
        Lost();
        return;
    }
    process->idleSince = NowMs();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(process));
    }
    freed_.notify_one();
    // The reaper is woken so that it can time this process's idle period.
    reaperWake_.notify_all();
}

ServedAnswer ServedPool::Call(const std::vector<std::string>& args, int64_t timeLimitMs, int32_t* cancel) {
    ServedAnswer answer;
    auto cancelled = [cancel] { return platform::ReadCancelFlag(cancel) > 1; };

    // A free process, or room to start one.
    std::unique_ptr<Process> process;
    bool mayStart = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            if (cancelled()) {
                answer.outcome = ServedAnswer::Outcome::Cancelled;
                return answer;
            }
            if (!idle_.empty()) {
                process = std::move(idle_.back());
                idle_.pop_back();
                break;
            }
            // The slot is counted under the lock, but the process is started after the lock is
            // released, so a slow spawn does not hold up other callers.
            if (live_ < size_) {
                ++live_;
                ++started_;
                mayStart = true;
                break;
            }
            // A timed wait lets the cancel flag be seen even when no process is freed.
            freed_.wait_for(lock, std::chrono::milliseconds(100));
        }
    }
    if (mayStart) {
        process = Start();
        if (!process) {
            Lost();
            return answer;
        }
    }

    if (!WriteWithoutSigpipe(process->in, served::EncodeArgs(args))) {
        End(std::move(process), true);
        Lost();
        return answer;
    }
    // At least 1 ms, so a zero or negative limit still allows one poll.
    const int64_t deadline = NowMs() + std::max<int64_t>(timeLimitMs, 1);
    std::string& buffer = process->pending;
    char chunk[65536];
    bool ended = false;
    while (true) {
        // Each answer is read as a 4-byte little-endian length followed by its payload. A length
        // over kMaxMessageBytes, or a payload shorter than its 4-byte exit code, counts as a
        // broken protocol and leads to the kill below.
        if (buffer.size() >= 4) {
            const uint32_t size = served::GetU32(reinterpret_cast<const unsigned char*>(buffer.data()));
            if (size > served::kMaxMessageBytes)
                break;
            if (buffer.size() >= 4 + size_t(size)) {
                const std::string payload = buffer.substr(4, size);
                // Bytes beyond this answer stay in pending and go back to idle_ with the process.
                buffer.erase(0, 4 + size_t(size));
                if (!served::DecodeAnswer(payload, answer.exitCode, answer.body))
                    break;
                answer.outcome = ServedAnswer::Outcome::Answered;
                Release(std::move(process));
                return answer;
            }
        }
        if (cancelled()) {
            answer.outcome = ServedAnswer::Outcome::Cancelled;
            break;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0)
            break;  // over its time: the process is killed with the request
        pollfd p{process->out, POLLIN, 0};
        // Polls for at most 100 ms at a time so that cancellation and the deadline are checked
        // again.
        const int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = read(process->out, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            ended = true;  // the process ended: crashed, exhausted or timed out on its own
            break;
        }
        buffer.append(chunk, static_cast<size_t>(n));
    }
    // Every path that reaches here kills the process, whether it ran out of time, was cancelled,
    // broke the protocol or ended.
    const int status = End(std::move(process), true);
    Lost();
    // A process that ended by itself says how, as a one-file run would (128 + the signal).
    if (ended && WIFSIGNALED(status))
        answer.exitCode = 128 + WTERMSIG(status);
    else if (ended && WIFEXITED(status))
        answer.exitCode = WEXITSTATUS(status);
    // When the process was killed here rather than ending by itself, exitCode keeps its default of
    // 1 and the outcome stays Failed or Cancelled.
    return answer;
}

void ServedPool::ReapIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        const int64_t now = NowMs();
        // nextCheck becomes the earliest moment at which a remaining process expires: with idleMs
        // 30000 and one process idle for 10000 ms, the reaper sleeps 20000 ms.
        int64_t nextCheck = now + settings_.idleMs;
        std::vector<std::unique_ptr<Process>> expired;
        for (auto it = idle_.begin(); it != idle_.end();) {
            if (now - (*it)->idleSince >= settings_.idleMs) {
                expired.push_back(std::move(*it));
                it = idle_.erase(it);
            } else {
                nextCheck = std::min(nextCheck, (*it)->idleSince + settings_.idleMs);
                ++it;
            }
        }
        if (!expired.empty()) {
            // Ending can take up to a second per process, so it happens without mutex_, and live_
            // is lowered only afterwards.
            lock.unlock();
            for (auto& p : expired)
                End(std::move(p), false);
            lock.lock();
            live_ -= static_cast<int>(expired.size());
            freed_.notify_all();
            continue;
        }
        // With nothing idle, the reaper sleeps until Release adds a process or quit_ is set.
        if (idle_.empty())
            reaperWake_.wait(lock, [this] { return quit_ || !idle_.empty(); });
        else
            reaperWake_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(nextCheck - now, 1)));
    }
}

}  // namespace tools
