#include "player/playlist/playlist_threads.h"

namespace playlist {

PlaylistThreads::PlaylistThreads(PlaylistDocument& document, ThumbnailStore& store, QObject* parent)
    : QObject(parent), document_(document), store_(store), loader_(document) {
    // The loader registers itself with the document; every stop goes through here.
    document_.SetWorkers(this);
    connect(&loader_, &PlaylistLoader::entryInserted, this, &PlaylistThreads::entryInserted);
    connect(&loader_, &PlaylistLoader::finished, this, [this] {
        if (!closing_)
            document_.SetAutoPlayTarget(-1);
        emit loaderFinished();
        if (!closing_)
            StartExtractors();
    });
}

PlaylistThreads::~PlaylistThreads() {
    closing_ = true;
    StopWorkers();
    document_.SetWorkers(nullptr);
}

void PlaylistThreads::StopWorkers() {
    StopLoader();
    StopExtractors();
}

void PlaylistThreads::StartLoader() {
    if (!closing_)
        loader_.StartLoader();
}

void PlaylistThreads::StopLoader() { loader_.StopWorkers(); }

void PlaylistThreads::StartExtractors() {}

void PlaylistThreads::StopExtractors() {}

bool PlaylistThreads::LoaderRunning() const { return loader_.IsRunning(); }

bool PlaylistThreads::ExtractorsRunning() const { return false; }

void PlaylistThreads::SetClosing() { closing_ = true; }

}  // namespace playlist
