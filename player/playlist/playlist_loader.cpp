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
    ++generation_;
    platform::WriteCancelFlag(&cancel_, 2);
    Join();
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
    Join();
    std::optional<std::string> path;
    while ((path = document_.Pending().TakeNext()) && document_.IsDuplicate(*path)) {
    }
    if (!path) {
        running_ = false;
        emit finished();
        return;
    }
    const uint64_t generation = generation_;
    thread_ = std::thread([this, generation, p = std::move(*path)] {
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
