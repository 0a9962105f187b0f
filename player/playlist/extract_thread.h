// One extractor (CExtractThread): completes the media information and the
// artwork of the entries it is given, one after the other, on a thread of its
// own at below-normal priority.
//
// It works on copies: each entry comes with its identity, and each completed
// entry goes back to the user-interface thread, which applies it by that
// identity (entries may move meanwhile). Stopping ends the running probe or
// frame grab, waits for the thread and hands over what was completed before the
// stop; what the stop cut short is dropped.
#pragma once

#include "player/playlist/entry_artwork.h"
#include "player/playlist/playlist_model.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace playlist {

struct ExtractJob {
    PlaylistModel::EntryId id = PlaylistModel::kNoEntry;
    PlaylistItem item;
};

// The nice value of the extractors' threads (and of the tools they start).
constexpr int kExtractorNice = 5;

class ExtractThread : public QObject {
    Q_OBJECT
public:
    explicit ExtractThread(int number, QObject* parent = nullptr);
    ~ExtractThread() override;  // stops without reporting

    int Number() const { return number_; }
    bool IsRunning() const { return running_; }

    // Works through `jobs` in order; finished(Number()) follows the last result.
    // Not while running.
    void Start(std::vector<ExtractJob> jobs, ArtworkSettings settings);
    // Sets the stop value 2: the running probe or frame grab is ended and the
    // thread goes no further. Returns at once.
    void RequestStop();
    // RequestStop, then waits for the thread and delivers every result it had
    // completed; finished follows when it was running.
    void Stop();

    // What it is doing with the entry now (EntryBusy bits), 0 for any other.
    uint32_t Busy(PlaylistModel::EntryId id) const;

signals:
    // A completed entry, on the user-interface thread.
    void resolved(PlaylistModel::EntryId id, const PlaylistItem& item, const QImage& picture);
    void finished(int number);

private:
    struct Result {
        PlaylistModel::EntryId id = PlaylistModel::kNoEntry;
        PlaylistItem item;
        QImage picture;
    };

    void Work(std::vector<ExtractJob> jobs, ArtworkSettings settings);  // the thread
    void Post(Result result);                                           // from the thread
    void PostEnd();
    // On the user-interface thread: results one at a time (a receiver may stop
    // the extractor, which delivers the rest), then the end.
    void Deliver();

    const int number_;
    std::thread thread_;
    int32_t cancel_ = 0;  // the stop value, written through WriteCancelFlag
    bool running_ = false;
    bool reporting_ = true;

    mutable std::mutex mutex_;
    std::deque<Result> results_;
    bool ended_ = false;
    PlaylistModel::EntryId busyId_ = PlaylistModel::kNoEntry;
    BusyBits busy_{0};
};

}  // namespace playlist
