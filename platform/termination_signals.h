// SIGTERM and SIGINT (session end, kill, Ctrl+C) end a program the way closing
// its window does, so that settings and data are written.
//
// CatchTerminationSignals runs first in main(): from then on the signals only
// write their number to a pipe. A TerminationWatcher created on the UI thread
// reads that pipe through the event loop and calls its function there, also for
// a signal that came before it existed.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

void CatchTerminationSignals();

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationWatcher() override;

private:
    void OnReadable();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
