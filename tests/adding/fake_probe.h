// A stand-in for probing a file, for tests of adding in the background.
#pragma once

#include "converter/mainwindow/source_loader.h"
#include "platform/process_runner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace addingtest {

using converter::ConvertItem;
using converter::SourceLoader;

// Probing as the loader sees it: each file takes its own time, names with
// "bad" are refused, and while the gate is shut every file but the "quick"
// ones waits for it (or for its cancel flag).
class FakeProbe {
public:
    std::map<std::string, int> delayMs;

    SourceLoader::Prepare Prepare() {
        return [this](const std::string& path, int32_t* cancel) -> std::unique_ptr<ConvertItem> {
            const int now = ++running_;
            for (int seen = peak_.load(); now > seen && !peak_.compare_exchange_weak(seen, now);) {}
            ++started_;
            std::unique_lock<std::mutex> lock(mutex_);
            const auto stopped = [cancel] { return platform::ReadCancelFlag(cancel) > 1; };
            const auto delay = std::chrono::milliseconds(delayMs.contains(path) ? delayMs.at(path) : 0);
            bool cancelled = gate_.wait_for(lock, delay, stopped);
            if (!cancelled && path.find("quick") == std::string::npos)
                cancelled = gate_.wait_for(lock, std::chrono::seconds(30), [&] { return open_ || stopped(); }) &&
                            stopped();
            lock.unlock();
            --running_;
            if (cancelled) {
                ++cancelled_;
                return nullptr;
            }
            if (path.find("bad") != std::string::npos) return nullptr;
            auto item = std::make_unique<ConvertItem>();
            item->sourcePath = path;
            return item;
        };
    }
    // With the gate open a file takes only its delay.
    void Shut() { open_ = false; }
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        gate_.notify_all();
    }
    // Wakes waiting files so that they look at their cancel flags.
    void Poke() { gate_.notify_all(); }

    int Peak() const { return peak_; }
    int Running() const { return running_; }
    int Started() const { return started_; }
    int Cancelled() const { return cancelled_; }

private:
    std::mutex mutex_;
    std::condition_variable gate_;
    bool open_ = true;
    std::atomic<int> running_{0}, peak_{0}, started_{0}, cancelled_{0};
};

}  // namespace addingtest
