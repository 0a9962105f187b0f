/*
 * ProgressReporter runs a thread that sends, every kIntervalMs, the latest position and byte count
 * stored by Update, and aborts with Cancelled on a nonzero reply. Watchdog's thread checks every
 * 250 ms: CPU use counts as activity, and too long without activity aborts with Stalled. If an
 * abort is not honoured within kGraceMs, it removes the output and exits the process. Both threads
 * wait on a condition variable, so the stopping side can wake and join them at once.
 */
#include "progress.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace tulmek {

ProgressReporter::~ProgressReporter() { End(); }

void ProgressReporter::Begin(int64_t totalUs) {
    // Only the first call counts. Without a connected channel, no thread starts and no Started
    // message is sent.
    if (begun_)
        return;
    begun_ = true;
    totalUs_ = totalUs;
    if (!channel_.connected())
        return;
    channel_.Started(totalUs);
    thread_ = std::thread([this] { Run(); });
}

void ProgressReporter::Update(int64_t positionUs, int64_t bytes) {
    positionUs_.store(positionUs, std::memory_order_relaxed);
    bytes_.store(bytes, std::memory_order_relaxed);
}

bool ProgressReporter::SendProgress() {
    tools::ProgressBlock block;
    block.value[tools::kProgressTotal] = totalUs_.load();
    block.value[tools::kProgressPosition] = positionUs_.load();
    block.value[tools::kProgressBytes] = bytes_.load();
    int64_t reply = 0;
    if (!channel_.Progress(block, &reply))
        return false;
    if (reply != 0)
        stop_.Abort(StopReason::Cancelled);
    return true;
}

void ProgressReporter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (wake_.wait_for(lock, std::chrono::milliseconds(kIntervalMs), [this] { return quit_; }))
            break;
        // The lock is released while sending, so End can set quit_ without waiting on channel I/O.
        lock.unlock();
        bool alive = SendProgress();
        lock.lock();
        if (!alive)
            break;  // the channel reported the loss through its callback
    }
}

void ProgressReporter::End() {
    if (!begun_)
        return;
    // Clearing begun_ makes a second call, such as from the destructor, do nothing.
    begun_ = false;
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    if (channel_.connected()) {
        // A final report after the thread stops delivers the last stored values.
        SendProgress();
        channel_.Finished();
    }
}

Watchdog::Watchdog(ToolChannel& channel, StopControl& stop) : channel_(channel), stop_(stop) {
    thread_ = std::thread([this] { Run(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Watchdog::SetOutputPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    outputPath_ = path;
}

namespace {

// CPU time of the whole process (every encoder thread), in milliseconds.
int64_t ProcessCpuMs() {
    // User plus system time. For example, 1 s and 250000 µs of user time with no system time gives
    // 1250.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

}  // namespace

void Watchdog::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    int64_t abortedSince = 0;
    int64_t cpuMs = ProcessCpuMs();
    while (!quit_) {
        if (wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return quit_; }))
            break;
        // An encoder that works on its own for a long while (H.265 or AV1 emptying its
        // look-ahead at the end) is busy, not stalled: a stalled input takes no CPU.
        const int64_t nowCpuMs = ProcessCpuMs();
        // At least 50 ms of CPU in one 250 ms wait counts as activity, even without new input.
        if (nowCpuMs - cpuMs >= 50)
            stop_.NoteActivity();
        cpuMs = nowCpuMs;
        if (!stop_.aborted() && stop_.MillisecondsSinceActivity() > kStallMs)
            stop_.Abort(StopReason::Stalled);
        if (!stop_.aborted())
            continue;
        // The grace period is timed from the first check that sees the abort.
        if (abortedSince == 0)
            abortedSince = StopControl::NowMs();
        if (StopControl::NowMs() - abortedSince > kGraceMs) {
            // The main loop is stuck inside a call that cannot be interrupted.
            std::string path = outputPath_;
            // The path is copied under the lock, which is then released before the channel I/O;
            // _exit ends the process without running destructors.
            lock.unlock();
            channel_.Text(TextLevel::Error, stop_.ReasonText() + "; giving up");
            if (!path.empty())
                unlink(path.c_str());
            _exit(1);
        }
    }
}

}  // namespace tulmek
