// Progress records to the callback window from a thread of their own, so that they
// keep coming at least every 250 ms even while a frame takes long to encode.
#pragma once

#include "stop_control.h"
#include "tool_channel.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tulmek {

class ProgressReporter {
public:
    static constexpr int kIntervalMs = 200;

    ProgressReporter(ToolChannel& channel, StopControl& stop) : channel_(channel), stop_(stop) {}
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    // Sends the kind-2 record with the total and starts the periodic kind-10 records.
    void Begin(int64_t totalUs);
    // Latest position and size; cheap, called by the main loop.
    void Update(int64_t positionUs, int64_t bytes);
    // Stops the thread, sends a last progress record and the kind-4 record.
    void End();

private:
    void Run();
    bool SendProgress();

    ToolChannel& channel_;
    StopControl& stop_;
    std::atomic<int64_t> totalUs_{0};
    std::atomic<int64_t> positionUs_{0};
    std::atomic<int64_t> bytes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool begun_ = false;
    std::thread thread_;
};

// Aborts a conversion that has made no progress for kStallMs, and ends the process
// if the main loop does not come back within kGraceMs after an abort (a read that
// blocks in the kernel cannot be interrupted any other way).
class Watchdog {
public:
    static constexpr int64_t kStallMs = 30000;
    static constexpr int64_t kGraceMs = 5000;

    Watchdog(ToolChannel& channel, StopControl& stop);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The file to remove when the process has to be ended from here.
    void SetOutputPath(const std::string& path);

private:
    void Run();

    ToolChannel& channel_;
    StopControl& stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::string outputPath_;
    std::thread thread_;
};

}  // namespace tulmek
