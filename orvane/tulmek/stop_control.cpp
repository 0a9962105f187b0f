/*
 * Holds the shared stop state: the first stop reason, the text for a lost source and the time data
 * last moved. Signal handlers reach it through one global pointer. FFmpeg reaches it through the
 * interrupt callback, which makes blocking I/O give up once any reason is set.
 */
#include "stop_control.h"

#include <csignal>
#include <ctime>

namespace tulmek {
namespace {

std::atomic<StopControl*> gSignalTarget{nullptr};

void OnSignal(int) {
    if (StopControl* target = gSignalTarget.load())
        target->Abort(StopReason::Signalled);
}

int Interrupt(void* opaque) { return static_cast<StopControl*>(opaque)->aborted() ? 1 : 0; }

}  // namespace

StopControl::StopControl() : lastActivityMs_(NowMs()) {}

int64_t StopControl::NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void StopControl::Abort(StopReason reason) {
    int expected = 0;
    // Only a change from 0 succeeds, so a later reason never replaces the first.
    reason_.compare_exchange_strong(expected, static_cast<int>(reason));
}

void StopControl::AbortForSource(std::string why) {
    if (aborted())
        return;
    sourceLost_ = std::move(why);
    Abort(StopReason::SourceLost);
}

std::string StopControl::ReasonText() const {
    switch (reason()) {
    case StopReason::None: return "not stopped";
    case StopReason::Cancelled: return "stopped at the caller's request";
    case StopReason::ConnectionLost: return "the callback window went away";
    // This text has to stay in step with Watchdog::kStallMs of 30000 ms.
    case StopReason::Stalled: return "no progress for 30 seconds: input stalled";
    case StopReason::Signalled: return "stopped by a signal";
    case StopReason::SourceLost: return sourceLost_;
    }
    return "stopped";
}

void StopControl::NoteActivity() { lastActivityMs_.store(NowMs(), std::memory_order_relaxed); }

int64_t StopControl::MillisecondsSinceActivity() const {
    return NowMs() - lastActivityMs_.load(std::memory_order_relaxed);
}

AVIOInterruptCB StopControl::InterruptCallback() { return AVIOInterruptCB{&Interrupt, this}; }

void StopControl::InstallSignalHandlers() {
    gSignalTarget.store(this);
    struct sigaction sa{};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace tulmek
