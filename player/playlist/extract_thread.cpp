/*
 * Runs CompleteEntry on each job on a thread of its own and hands the results to the object's
 * thread. The worker pushes each result into results_ under mutex_ and queues a Deliver call.
 * Deliver emits resolved for each result and, once the end has been posted, joins the thread and
 * emits finished. cancel_ is the stop value shared with the probe and the frame grab. busyId_ and
 * busy_ let Busy report the entry being worked on. Stop joins the thread and delivers the
 * remaining results at once.
 */
#include "player/playlist/extract_thread.h"

#include "platform/process_runner.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace playlist {

namespace {

// Below normal priority for the calling thread only: on Linux the nice value
// belongs to the thread, and the tools it starts inherit it.
void LowerThreadPriority() {
    const id_t tid = static_cast<id_t>(gettid());
    // getpriority may legitimately return -1, so errno alone tells failure.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        setpriority(PRIO_PROCESS, tid, std::min(current + kExtractorNice, 19));
}

}  // namespace

ExtractThread::ExtractThread(int number, QObject* parent) : QObject(parent), number_(number) {}

ExtractThread::~ExtractThread() {
    // Turned off first, so that nothing is emitted from an object being destroyed.
    reporting_ = false;
    Stop();
}

void ExtractThread::Start(std::vector<ExtractJob> jobs, ArtworkSettings settings) {
    Stop();
    {
        std::lock_guard lock(mutex_);
        results_.clear();
        ended_ = false;
    }
    platform::WriteCancelFlag(&cancel_, 0);
    running_ = true;
    try {
        thread_ = std::thread(&ExtractThread::Work, this, std::move(jobs), std::move(settings));
    } catch (const std::system_error&) {
        // Without a thread no end would ever be posted, so finished is emitted here directly.
        running_ = false;
        emit finished(number_);
    }
}

void ExtractThread::RequestStop() {
    if (running_)
        platform::WriteCancelFlag(&cancel_, 2);
}

void ExtractThread::Stop() {
    if (!running_)
        return;
    RequestStop();
    if (thread_.joinable())
        thread_.join();
    platform::WriteCancelFlag(&cancel_, 0);
    // The queued Deliver calls that run afterwards find results_ empty and running_ false, and
    // return.
    Deliver();
}

uint32_t ExtractThread::Busy(PlaylistModel::EntryId id) const {
    std::lock_guard lock(mutex_);
    return id != PlaylistModel::kNoEntry && id == busyId_ ? busy_.load() : 0;
}

void ExtractThread::Work(std::vector<ExtractJob> jobs, ArtworkSettings settings) {
    const std::string name = "extract" + std::to_string(number_);
    pthread_setname_np(pthread_self(), name.c_str());
    LowerThreadPriority();
    for (ExtractJob& job : jobs) {
        if (platform::ReadCancelFlag(&cancel_) != 0)
            break;
        {
            std::lock_guard lock(mutex_);
            busyId_ = job.id;
        }
        QImage picture;
        // False when a stop cut the entry short, so nothing half-done is posted.
        const bool changed = CompleteEntry(job.item, settings, &cancel_, picture, &busy_);
        {
            std::lock_guard lock(mutex_);
            busyId_ = PlaylistModel::kNoEntry;
        }
        if (changed)
            Post({job.id, std::move(job.item), std::move(picture)});
    }
    PostEnd();
}

void ExtractThread::Post(Result result) {
    {
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
    }
    // Dropped by Qt when this object is gone; a stop delivers instead.
    QMetaObject::invokeMethod(this, &ExtractThread::Deliver, Qt::QueuedConnection);
}

void ExtractThread::PostEnd() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    QMetaObject::invokeMethod(this, &ExtractThread::Deliver, Qt::QueuedConnection);
}

void ExtractThread::Deliver() {
    for (;;) {
        Result result;
        {
            std::lock_guard lock(mutex_);
            if (results_.empty()) {
                // Without the end, or after a stop has already finished, there is nothing left to
                // close.
                if (!ended_ || !running_)
                    return;
                ended_ = false;
                break;
            }
            result = std::move(results_.front());
            results_.pop_front();
        }
        if (reporting_)
            emit resolved(result.id, result.item, result.picture);
    }
    // The worker posts the end as its last step, so this join waits only for the thread to exit.
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    if (reporting_)
        emit finished(number_);
}

}  // namespace playlist
