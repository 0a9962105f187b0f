// The background work on the playlist: one loader that admits the pending
// paths, and two extractors that complete the entries' media information and
// artwork (extractor k takes the entries k, k + 2, ...). The user-interface
// thread starts and stops them; their results arrive there as queued calls.
#pragma once

#include "common/tools/thumbnail.h"
#include "player/playlist/extract_thread.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_loader.h"
#include "player/playlist/playlist_workers.h"
#include "player/playlist/thumbnail_store.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>

namespace playlist {

struct ExtractSettings {
    int32_t thumbnailTimeMs = 1000;  // where frame grabs start
    tools::FrameGrabber grab;        // the encoder's frame grab; none: no thumbnails are extracted
};

class PlaylistThreads : public QObject, public PlaylistWorkers {
    Q_OBJECT
public:
    PlaylistThreads(PlaylistDocument& document, ThumbnailStore& store, QObject* parent = nullptr);
    ~PlaylistThreads() override;

    void SetExtractSettings(const ExtractSettings& settings) { settings_ = settings; }

    // PlaylistWorkers: every thread stopped; the loader started (with nothing
    // pending, the extractors instead).
    void StopWorkers() override;
    void StartLoader() override;
    void StopLoader();
    // Both extractors on the entries still to be completed (extractor k on the
    // entries k, k + 2, ...); nothing while closing or with no entries. Running
    // ones are stopped first.
    void StartExtractors();
    // Returns once both have ended and their completed entries are applied.
    void StopExtractors();
    bool LoaderRunning() const;
    bool ExtractorsRunning() const;
    // From now on nothing new starts (the window is going).
    void SetClosing();
    bool Closing() const { return closing_; }

    // What an extractor is doing with the entry now (EntryBusy bits), 0 when
    // nothing: for work on the user-interface thread that must not run twice.
    uint32_t EntryBusy(PlaylistModel::EntryId id) const;

signals:
    // An entry was appended by the loader.
    void entryInserted(int index);
    // The loader ended (the auto-play target is cleared and, unless closing or
    // stopped, the extractors start).
    void loaderFinished();
    // Extractor 0 or 1 ended.
    void extractorFinished(int number);
    // An extractor completed an entry: its cell and the status text change.
    void entryResolved(int index);

private:
    // An extractor's completed entry, found again by its identity.
    void Apply(PlaylistModel::EntryId id, const PlaylistItem& item, const QImage& picture);

    PlaylistDocument& document_;
    ThumbnailStore& store_;
    PlaylistLoader loader_;
    std::array<std::unique_ptr<ExtractThread>, 2> extractors_;
    ExtractSettings settings_;
    bool closing_ = false;
    bool stoppingLoader_ = false;
};

}  // namespace playlist
