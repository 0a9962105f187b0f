// Why and when the conversion must stop, shared by the main loop, the progress
// thread, the watchdog, signal handlers and FFmpeg's interrupt callback.
#pragma once

extern "C" {
#include <libavformat/avio.h>
}

#include <atomic>
#include <cstdint>
#include <string>

namespace tulmek {

enum class StopReason : int {
    None = 0,
    Cancelled,        // the callback window replied non-zero to a progress record
    ConnectionLost,   // the callback window went away
    Stalled,          // no progress for too long
    Signalled,        // SIGINT or SIGTERM
    SourceLost,       // the source shrank, was replaced or could not be read
};

class StopControl {
public:
    StopControl();

    // Asks everything to stop at once; the first reason is kept.
    void Abort(StopReason reason);
    // SourceLost with what happened to the source; from the thread that reads it.
    void AbortForSource(std::string why);
    bool aborted() const { return reason_.load(std::memory_order_relaxed) != 0; }
    StopReason reason() const { return static_cast<StopReason>(reason_.load()); }
    std::string ReasonText() const;

    // Called whenever data moves; the watchdog measures silence from here.
    void NoteActivity();
    int64_t MillisecondsSinceActivity() const;

    // For AVFormatContext.interrupt_callback: blocking reads end once aborted.
    AVIOInterruptCB InterruptCallback();

    // SIGINT and SIGTERM abort this control; SIGPIPE is ignored.
    void InstallSignalHandlers();

    static int64_t NowMs();

private:
    std::atomic<int> reason_{0};
    std::string sourceLost_;  // written before reason_ becomes SourceLost
    std::atomic<int64_t> lastActivityMs_;
};

}  // namespace tulmek
