/*
 * Expands given sources into files and prepares one item per file on a thread pool, then hands the
 * items to the owning thread in the order the files were listed. Add queues requests; workers
 * started by StartWorkersLocked first expand requests into slots, one request at a time, then
 * prepare slots by number and write results back under the mutex. Each result posts at most one
 * queued Deliver, which pops finished slots from the front into ready_ for TakeReady. Cancel swaps
 * in a new Run so late results of the old one are recognised and dropped.
 */
#include "converter/mainwindow/source_loader.h"

#include "platform/process_runner.h"

#include <QThread>

#include <algorithm>

namespace converter {

namespace {

// Rows handed to the window per turn of its event loop, so that a burst of
// finished files never holds the loop up for long.
constexpr int kMaxPerDelivery = 32;

}  // namespace

SourceLoader::SourceLoader(Prepare prepare, SourceReaders readers, int threads, QObject* parent)
    : QObject(parent),
      prepare_(std::move(prepare)),
      readers_(std::move(readers)),
      threads_(threads > 0 ? threads : std::max(2, QThread::idealThreadCount())),
      run_(std::make_shared<Run>()) {
    pool_.setMaxThreadCount(threads_);
    // Workers are started when files come; they end when nothing is left.
    pool_.setExpiryTimeout(5000);
}

SourceLoader::~SourceLoader() {
    // Cancel comes first so running prepare calls see the cancel flag and queued work is dropped;
    // waitForDone then blocks until every worker has returned, before the members they use are
    // destroyed.
    Cancel();
    pool_.waitForDone();
}

void SourceLoader::Add(std::vector<SourceRequest> requests) {
    if (requests.empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counters restart only from idle; adding while busy grows the same total, so progress keeps
    // counting.
    if (!active_) {
        active_ = true;
        done_ = 0;
        total_ = 0;
    }
    for (SourceRequest& request : requests) requests_.push_back(std::move(request));
    StartWorkersLocked();
}

void SourceLoader::Cancel() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The old Run stays alive while a worker holds its shared_ptr, so the flag reaches that
    // worker's prepare call; workers_ is not reset, since running workers find nothing left and
    // count themselves down.
    platform::WriteCancelFlag(&run_->cancel, 2);
    run_ = std::make_shared<Run>();
    requests_.clear();
    expanding_ = false;
    slots_.clear();
    base_ = next_ = 0;
    ready_.clear();
    done_ = total_ = 0;
    active_ = false;
}

bool SourceLoader::Busy() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return active_;
}

int SourceLoader::Done() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

int SourceLoader::Total() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

std::vector<std::unique_ptr<ConvertItem>> SourceLoader::TakeReady() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(ready_, {});
}

void SourceLoader::StartWorkersLocked() {
    // waiting is the files listed but not yet taken. Example: 10 slots, base_ 0, next_ 4 give 6
    // waiting; with 2 requests queued work is 8, so with 4 threads and 1 worker running, 3 more
    // start.
    const int64_t waiting = next_ - base_ < static_cast<int64_t>(slots_.size())
                                ? static_cast<int64_t>(slots_.size()) - (next_ - base_)
                                : 0;
    const int64_t work = waiting + static_cast<int64_t>(requests_.size());
    while (workers_ < threads_ && workers_ < work) {
        ++workers_;
        pool_.start([this] { Work(); });
    }
}

// Posts one delivery to the loader's thread; later news joins it.
void SourceLoader::NotifyLocked() {
    if (notifyPosted_) return;
    notifyPosted_ = true;
    QMetaObject::invokeMethod(this, &SourceLoader::Deliver, Qt::QueuedConnection);
}

void SourceLoader::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Expanding first: it is quick and tells how many files there are.
        if (!requests_.empty() && !expanding_) {
            const SourceRequest request = std::move(requests_.front());
            requests_.pop_front();
            // Only one worker expands at a time, so files reach slots_ in the order their requests
            // were given.
            expanding_ = true;
            const std::shared_ptr<Run> run = run_;
            lock.unlock();
            std::vector<std::string> files = FilesOfSource(request, readers_);
            lock.lock();
            // Cancel already reset expanding_; the expanded files are discarded.
            if (run != run_) continue;  // cancelled meanwhile
            expanding_ = false;
            for (std::string& file : files) slots_.push_back(Slot{std::move(file), false, nullptr});
            total_ += static_cast<int>(files.size());
            StartWorkersLocked();
            NotifyLocked();
            continue;
        }
        if (next_ - base_ < static_cast<int64_t>(slots_.size())) {
            const int64_t number = next_++;
            // Files are numbered from 0 since the last cancel; the slot index is the number minus
            // base_, because delivered slots have been popped off the front.
            const std::string path = slots_[static_cast<size_t>(number - base_)].path;
            const std::shared_ptr<Run> run = run_;
            lock.unlock();
            std::unique_ptr<ConvertItem> item = prepare_ ? prepare_(path, &run->cancel) : nullptr;
            lock.lock();
            if (run != run_) continue;  // cancelled meanwhile: the item goes
            // A file a worker holds is never handed out, so its slot is still there.
            Slot& slot = slots_[static_cast<size_t>(number - base_)];
            slot.item = std::move(item);
            slot.done = true;
            // A null item still marks its slot done, so rejected files count in done_.
            ++done_;
            NotifyLocked();
            continue;
        }
        --workers_;
        return;
    }
}

void SourceLoader::Deliver() {
    bool handed = false;
    bool finishedNow = false;
    int done = 0;
    int total = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        notifyPosted_ = false;
        if (!active_) return;
        // Stops at the first slot still pending to keep the order: with slots done, done, pending,
        // two are handed out and base_ grows by 2 even if later slots are finished. Slots with no
        // item are dropped.
        for (int n = 0; n < kMaxPerDelivery && !slots_.empty() && slots_.front().done; ++n) {
            if (slots_.front().item) {
                ready_.push_back(std::move(slots_.front().item));
                handed = true;
            }
            slots_.pop_front();
            ++base_;
        }
        if (!slots_.empty() && slots_.front().done) NotifyLocked();  // the rest on the next turn
        done = done_;
        total = total_;
        finishedNow = requests_.empty() && !expanding_ && slots_.empty();
        if (finishedNow) active_ = false;
    }
    // Signals are emitted after the lock is released, so receivers can call TakeReady or Done
    // without blocking on the mutex.
    if (handed) emit itemsReady();
    emit progressChanged(done, total);
    if (finishedNow) emit finished();
}

}  // namespace converter
