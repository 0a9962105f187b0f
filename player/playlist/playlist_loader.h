// The loader: admits the pending paths one by one, and appends the queued
// entries of playlist files in their place. The duplicate test and the
// appending happen on the user-interface thread; only the probe runs on the
// loader's own thread, with a copy of the path.
#pragma once

#include "player/playlist/playlist_document.h"

#include <QObject>

#include <cstdint>
#include <thread>

namespace playlist {

class PlaylistLoader : public QObject, public PlaylistWorkers {
    Q_OBJECT
public:
    explicit PlaylistLoader(PlaylistDocument& document, QObject* parent = nullptr);
    ~PlaylistLoader() override;

    // Ends a running probe (the prober is killed) and waits for the thread.
    void StopWorkers() override;
    void StartLoader() override;
    bool IsRunning() const { return running_; }

signals:
    void entryInserted(int index);
    // No pending path is left (or the loader was stopped).
    void finished();

private:
    void Next();
    void Join();

    PlaylistDocument& document_;
    std::thread thread_;
    int32_t cancel_ = 0;  // the probe's stop value, written through WriteCancelFlag
    bool running_ = false;
    uint64_t generation_ = 0;  // results of a stopped run are dropped
};

}  // namespace playlist
