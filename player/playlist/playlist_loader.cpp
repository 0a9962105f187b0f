/*
 * Works through the pending queue one entry at a time. Next takes an entry and skips duplicates,
 * then either hands a path to a probe thread or gathers a run of stored entries. Each result comes
 * back through a queued call on this object's thread, which appends it and calls Next again.
 * StopWorkers raises the generation, so results of a stopped run are dropped, and it cancels and
 * joins the thread before any new run starts.
 */
#include "player/playlist/playlist_loader.h"

#include "platform/process_runner.h"

namespace playlist {

PlaylistLoader::PlaylistLoader(PlaylistDocument& document, QObject* parent) : QObject(parent), document_(document) {
    document_.SetWorkers(this);
}

PlaylistLoader::~PlaylistLoader() {
    StopWorkers();
    document_.SetWorkers(nullptr);
}

void PlaylistLoader::Join() {
    if (thread_.joinable())
        thread_.join();
}

void PlaylistLoader::StopWorkers() {
    // The generation is raised before the join, so a result the finishing probe already queued is
    // dropped when it arrives.
    ++generation_;
    platform::WriteCancelFlag(&cancel_, 2);
    Join();
    // The flag is reset so that the next probe does not start cancelled.
    platform::WriteCancelFlag(&cancel_, 0);
    if (running_) {
        running_ = false;
        emit finished();
    }
}

void PlaylistLoader::StartLoader() {
    if (running_)
        return;
    running_ = true;
    Next();
}

void PlaylistLoader::Next() {
    // Assigning to a std::thread that is still joinable terminates the program, so the last probe
    // thread is joined first; by this point it has already posted its result.
    Join();
    std::optional<PendingEntry> next;
    while ((next = document_.Pending().TakeNext()) && next->probe && document_.IsDuplicate(next->item.file)) {
    }
    if (!next) {
        running_ = false;
        emit finished();
        return;
    }
    const uint64_t generation = generation_;
    if (!next->probe) {
        // A playlist file's entries, as many as follow each other, join in one
        // step; like a probed path they arrive from the event loop, so whoever
        // waits for them (the auto-play target) is there by then.
        std::vector<PlaylistItem> items{std::move(next->item)};
        for (PlaylistItem& item : document_.Pending().TakeStored())
            items.push_back(std::move(item));
        QMetaObject::invokeMethod(
            this,
            [this, generation, items = std::move(items)]() mutable {
                if (generation != generation_)
                    return;
                const int first = document_.AddStored(std::move(items));
                const int end = document_.Model().Count();
                // The generation is checked before each emit because a receiver may stop the
                // loader; a first of -1 emits nothing.
                for (int index = first; index >= 0 && index < end && generation == generation_; ++index)
                    emit entryInserted(index);
                if (generation == generation_)
                    Next();
            },
            Qt::QueuedConnection);
        return;
    }
    thread_ = std::thread([this, generation, p = std::move(next->item.file)] {
        PlaylistItem item;
        const ProbeOutcome outcome = ProbeQueuedPath(p, item, &cancel_);
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome, item = std::move(item)]() mutable {
                if (generation != generation_)
                    return;
                const int index = document_.AddAdmitted(outcome, std::move(item));
                if (index >= 0)
                    emit entryInserted(index);
                // A receiver may have stopped the loader (removing entries, say).
                if (generation == generation_)
                    Next();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace playlist
