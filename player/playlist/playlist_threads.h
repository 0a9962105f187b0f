// The background work on the playlist: one loader that admits the pending
// paths, and two extractors that complete the entries' media information and
// artwork (extractor k takes the entries k, k + 2, ...). The user-interface
// thread starts and stops them; their results arrive there as queued calls.
#pragma once

#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_loader.h"
#include "player/playlist/playlist_workers.h"
#include "player/playlist/thumbnail_store.h"

#include <QObject>

#include <cstdint>

namespace playlist {

struct ExtractSettings {
    int32_t thumbnailTimeMs = 1000;  // where frame grabs start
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
    void StartExtractors();
    void StopExtractors();
    bool LoaderRunning() const;
    bool ExtractorsRunning() const;
    // From now on nothing new starts (the window is going).
    void SetClosing();
    bool Closing() const { return closing_; }

signals:
    // An entry was appended by the loader.
    void entryInserted(int index);
    // The loader ended (the auto-play target is cleared and the extractors
    // start unless closing).
    void loaderFinished();
    // Extractor 0 or 1 ended.
    void extractorFinished(int number);
    // An extractor completed an entry: its cell and the status text change.
    void entryResolved(int index);

private:
    PlaylistDocument& document_;
    ThumbnailStore& store_;
    PlaylistLoader loader_;
    ExtractSettings settings_;
    bool closing_ = false;
};

}  // namespace playlist
