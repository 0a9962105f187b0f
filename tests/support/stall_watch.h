// How long the event loop of the calling thread went without running: a timer
// due every few milliseconds notes how late each of its turns came.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace testsupport {

class StallWatch {
public:
    explicit StallWatch(int intervalMs = 5) : interval_(intervalMs) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            if (now - last_ > longest_) longest_ = now - last_;
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    // The longest time between two turns, beyond the timer's own interval (ms).
    qint64 LongestStallMs() const {
        const qint64 longest = std::max(longest_, clock_.elapsed() - last_);
        return std::max<qint64>(0, longest - interval_);
    }

private:
    int interval_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

}  // namespace testsupport
