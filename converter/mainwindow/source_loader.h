// Adding files in the background: the paths handed to the list are expanded
// (folders, playlists) and each file is probed and thumbnailed on worker
// threads, as many as the machine has cores. Items come back on the thread
// that owns the loader, in the order their paths were given, each as soon as
// it and every file before it are known. No widget is touched here.
#pragma once

#include "converter/mainwindow/source_paths.h"
#include "converter/worker/convert_item.h"

#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace converter {

class SourceLoader : public QObject {
    Q_OBJECT
public:
    // The item for one file, or none when it is not to be listed (cannot be
    // probed, a still picture). Called on worker threads, several at once;
    // `cancel` turns 2 once the file is no longer wanted.
    using Prepare = std::function<std::unique_ptr<ConvertItem>(const std::string& path, int32_t* cancel)>;

    // `threads` 0: one per core, at least two.
    SourceLoader(Prepare prepare, SourceReaders readers, int threads = 0, QObject* parent = nullptr);
    // Cancels what is pending and waits for the workers (each ends its tool run
    // as a cancelled run does).
    ~SourceLoader() override;

    void Add(std::vector<SourceRequest> requests);
    // Drops everything not yet handed out; returns at once. Files being probed
    // are abandoned: their tools are told to stop and their results are discarded.
    void Cancel();

    // Something given is not yet handed out.
    bool Busy() const;
    // Files handed out or rejected so far, and files known, since adding last
    // started from idle.
    int Done() const;
    int Total() const;
    int ThreadCount() const { return threads_; }

    // The items that are ready, in order (announced by itemsReady).
    std::vector<std::unique_ptr<ConvertItem>> TakeReady();

signals:
    void itemsReady();
    void progressChanged(int done, int total);
    // Everything given has been handed out (not sent after Cancel).
    void finished();

private:
    // One stretch of adding; a cancelled run's late results are dropped.
    struct Run {
        int32_t cancel = 0;
    };
    struct Slot {
        std::string path;
        bool done = false;
        std::unique_ptr<ConvertItem> item;
    };

    void Work();
    void StartWorkersLocked();
    void NotifyLocked();
    void Deliver();

    const Prepare prepare_;
    const SourceReaders readers_;
    const int threads_;

    mutable std::mutex mutex_;
    std::shared_ptr<Run> run_;
    std::deque<SourceRequest> requests_;  // given, not yet expanded
    bool expanding_ = false;              // a worker expands the front request of this run
    std::deque<Slot> slots_;              // files in the given order, not yet handed out
    int64_t base_ = 0;                    // number of the file at slots_.front()
    int64_t next_ = 0;                    // number of the first file no worker took
    std::vector<std::unique_ptr<ConvertItem>> ready_;
    int done_ = 0;
    int total_ = 0;
    int workers_ = 0;
    bool active_ = false;  // adding since the last finish or cancel
    bool notifyPosted_ = false;

    QThreadPool pool_;  // last: waits for the workers before the state above goes
};

}  // namespace converter
