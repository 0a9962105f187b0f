/*
 * Owns the playlist's loader and two extraction threads, and registers itself with the document as
 * the one place they are started and stopped. When the loader ends, the auto-play target is
 * cleared and the extractors start, unless the object is closing or the loader was being stopped.
 * Extractors report completed entries by identity, and Apply looks the identity up in the model
 * before updating the entry and the thumbnail store. Once closing_ is set, nothing new starts.
 */
#include "player/playlist/playlist_threads.h"

#include <algorithm>

namespace playlist {

PlaylistThreads::PlaylistThreads(PlaylistDocument& document, ThumbnailStore& store, QObject* parent)
    : QObject(parent), document_(document), store_(store), loader_(document),
      extractors_{std::make_unique<ExtractThread>(0), std::make_unique<ExtractThread>(1)} {
    // The loader registers itself with the document; every stop goes through here.
    document_.SetWorkers(this);
    connect(&loader_, &PlaylistLoader::entryInserted, this, &PlaylistThreads::entryInserted);
    // stoppingLoader_ is true only while StopLoader runs, so a finished signal arriving during
    // that stop does not start the extractors.
    connect(&loader_, &PlaylistLoader::finished, this, [this] {
        if (!closing_)
            document_.SetAutoPlayTarget(-1);
        emit loaderFinished();
        // A loader that was stopped is followed by a stop of the extractors too.
        if (!closing_ && !stoppingLoader_)
            StartExtractors();
    });
    for (const auto& extractor : extractors_) {
        connect(extractor.get(), &ExtractThread::resolved, this, &PlaylistThreads::Apply);
        connect(extractor.get(), &ExtractThread::finished, this, &PlaylistThreads::extractorFinished);
    }
}

PlaylistThreads::~PlaylistThreads() {
    // closing_ is set before the stop so that the finished handler neither clears the document's
    // target nor starts extractors during teardown.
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

void PlaylistThreads::StopLoader() {
    stoppingLoader_ = true;
    loader_.StopWorkers();
    stoppingLoader_ = false;
}

void PlaylistThreads::StartExtractors() {
    const PlaylistModel& model = document_.Model();
    if (closing_ || model.Count() == 0)
        return;
    // Running extractors are stopped before new job lists are built from the model as it is now.
    StopExtractors();
    std::array<std::vector<ExtractJob>, 2> jobs;
    constexpr uint32_t kComplete = kItemMediaRead | kItemArtworkResolved;
    for (int i = 0; i < model.Count(); ++i) {
        const PlaylistItem& item = *model.At(i);
        // Entries with both media read and artwork resolved are skipped; the rest alternate by
        // index, so entries 0, 2, 4 go to extractor 0 and entries 1, 3 to extractor 1.
        if ((item.flags & kComplete) != kComplete)
            jobs[static_cast<size_t>(i % 2)].push_back({model.IdAt(i), item});
    }
    const ArtworkSettings artwork{store_.TempFolder(), store_.Size(), settings_.thumbnailTimeMs, settings_.grab};
    for (size_t k = 0; k < extractors_.size(); ++k)
        extractors_[k]->Start(std::move(jobs[k]), artwork);
}

void PlaylistThreads::StopExtractors() {
    // Both are told first, so that their tools end side by side.
    for (const auto& extractor : extractors_)
        extractor->RequestStop();
    for (const auto& extractor : extractors_)
        extractor->Stop();
}

uint32_t PlaylistThreads::EntryBusy(PlaylistModel::EntryId id) const {
    uint32_t busy = 0;
    // The bits of both extractors are ORed, so the result is nonzero when either one holds the
    // entry.
    for (const auto& extractor : extractors_)
        busy |= extractor->Busy(id);
    return busy;
}

void PlaylistThreads::Apply(PlaylistModel::EntryId id, const PlaylistItem& item, const QImage& picture) {
    PlaylistModel& model = document_.Model();
    const int index = model.IndexOfId(id);
    // An entry removed while its work ran has no index any more, so its thumbnail is handed back
    // to the document instead of being stored.
    if (index < 0) {
        document_.ReleaseThumbnail(item);
        return;
    }
    model.Update(index, item);
    if (!picture.isNull())
        store_.Put(item, picture);
    emit entryResolved(index);
}

bool PlaylistThreads::LoaderRunning() const { return loader_.IsRunning(); }

bool PlaylistThreads::ExtractorsRunning() const {
    return std::any_of(extractors_.begin(), extractors_.end(), [](const auto& e) { return e->IsRunning(); });
}

void PlaylistThreads::SetClosing() { closing_ = true; }

}  // namespace playlist
