/*
 * Sends added paths into the pending queue for the loader, and sends playlist files either
 * straight into the model or behind what already waits. Admitting is split into a duplicate test
 * and an append around the probe, so a probe can run elsewhere while every model change happens
 * here. Removing entries stops the workers first and notes the names of extracted thumbnails, so
 * the names still in use can later be told from orphaned ones.
 */
#include "player/playlist/playlist_document.h"

#include "common/folderpicker/collect_matching_files.h"
#include "player/playlist/default_playlist.h"
#include "common/playlist/playlist_format.h"

#include <filesystem>

namespace playlist {

// True for a plain name such as "cover1.jpg" that is not flagged as lying beside the media;
// "covers/a.jpg", "." and ".." do not count as names in the temporary folder.
bool HasTemporaryArtwork(const PlaylistItem& item) {
    return !(item.flags & kItemArtworkBesideMedia) && !item.artwork.empty() &&
           item.artwork.find('/') == std::string::npos && item.artwork != "." && item.artwork != "..";
}

int PlaylistDocument::AddPath(const std::string& path, PlaylistEntries how) {
    if (IsPlaylistFile(path)) {
        // With anything already pending, appending at once would put the file's entries ahead of
        // paths added earlier, so they are queued instead.
        const bool queue = how == PlaylistEntries::Queued || pending_.Size() > 0;
        return queue ? QueuePlaylist(path) : AppendPlaylist(path);
    }
    if (IsIgnoredPicturePath(path))
        return 0;
    pending_.Push(path);
    return 1;
}

int PlaylistDocument::AddFolder(const std::string& folder, const std::string& patterns, bool recursive,
                                PlaylistEntries how) {
    return folderpicker::CollectMatchingFiles(folder, patterns, recursive,
                                              [this, how](const std::string& file) { return AddPath(file, how); });
}

int PlaylistDocument::AddPathOrFolder(const std::string& path, PlaylistEntries how) {
    std::error_code ec;
    // An error while testing the path counts as not a folder, so the path goes to AddPath.
    return std::filesystem::is_directory(path, ec) ? AddFolder(path, "*", true, how) : AddPath(path, how);
}

int PlaylistDocument::LoadPlaylist(const std::string& path, bool playFirst, bool addToRecent) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return 0;
    // Read before the list is replaced, so that the list kept as the previous
    // one may be the very file being loaded.
    PlaylistData data;
    const std::unique_ptr<PlaylistFormat> format = CreatePlaylistFormat(path);
    const bool read = format && format->Read(path, data) == 0;
    // The list is emptied even when the read failed, so an unreadable file leaves an empty list
    // and returns 0.
    RemoveAll();
    const int n = read ? model_.AppendAll(std::move(data.Items())) : 0;
    if (n > 0) {
        if (playFirst)
            autoPlay_ = 0;
        if (addToRecent && addRecent_)
            addRecent_(path);
    }
    // RemoveAll stopped the workers; they are started again whether or not anything was read.
    StartLoader();
    return n;
}

int PlaylistDocument::AppendPlaylist(const std::string& path) {
    const std::unique_ptr<PlaylistFormat> format = CreatePlaylistFormat(path);
    if (!format)
        return 0;
    PlaylistData data;
    if (format->Read(path, data) != 0)
        return 0;
    return model_.AppendAll(std::move(data.Items()));
}

int PlaylistDocument::QueuePlaylist(const std::string& path) {
    const std::unique_ptr<PlaylistFormat> format = CreatePlaylistFormat(path);
    PlaylistData data;
    if (!format || format->Read(path, data) != 0)
        return 0;
    const int count = data.Count();
    pending_.PushStored(std::move(data.Items()));
    return count;
}

int PlaylistDocument::SavePlaylist(std::string path, bool addToRecent) {
    // A path such as "mix" becomes "mix.play"; "mix.m3u" keeps its extension and is passed on
    // unchanged.
    if (!std::filesystem::path(path).has_extension())
        path += ".play";
    const std::unique_ptr<PlaylistFormat> format = CreatePlaylistFormat(path);
    if (!format)
        return -1;
    if (format->Write(path, model_.ToData()) != 0)
        return -1;
    if (addToRecent && addRecent_)
        addRecent_(path);
    return model_.Count();
}

// The workers stop first, so no probe result lands in the list being cleared. The before-replace
// callback runs only when there are entries. Thumbnail names are noted before the model forgets
// them.
void PlaylistDocument::RemoveAll() {
    if (workers_)
        workers_->StopWorkers();
    if (beforeReplace_ && model_.Count() > 0)
        beforeReplace_();
    autoPlay_ = -1;
    for (const PlaylistItem& item : model_.Entries())
        if (HasTemporaryArtwork(item))
            removedArtwork_.insert(item.artwork);
    model_.RemoveAll();
    pending_.Clear();
}

void PlaylistDocument::RemoveEntry(int index) {
    const PlaylistItem* entry = model_.At(index);
    if (!entry)
        return;
    // The item is copied before Remove, which erases the stored item that the pointer refers to.
    const PlaylistItem item = *entry;
    model_.Remove(index);
    ReleaseThumbnail(item);
}

void PlaylistDocument::ReleaseThumbnail(const PlaylistItem& item) {
    if (!HasTemporaryArtwork(item))
        return;
    for (const PlaylistItem& other : model_.Entries())
        if (HasTemporaryArtwork(other) && other.artwork == item.artwork)
            return;
    // A name that another window's list still uses is kept; this is checked only after this list's
    // own entries.
    if (keptElsewhere_ && keptElsewhere_().count(item.artwork))
        return;
    DeleteThumbnail(tempFolder_, item.artwork);
}

void PlaylistDocument::StartLoader() {
    if (workers_)
        workers_->StartLoader();
}

bool PlaylistDocument::IsDuplicate(const std::string& path) const {
    return !allowDuplicates_ && model_.ContainsFile(path);
}

int PlaylistDocument::AddAdmitted(ProbeOutcome outcome, PlaylistItem item) {
    // The same path may have been admitted while this one was probed.
    if (outcome != ProbeOutcome::Admit || IsDuplicate(item.file))
        return -1;
    return model_.Append(std::move(item));
}

int PlaylistDocument::AddStored(std::vector<PlaylistItem> items) {
    // With 5 entries and 3 stored items this returns 5, the index of the first item appended.
    const int first = model_.Count();
    return model_.AppendAll(std::move(items)) > 0 ? first : -1;
}

ProbeOutcome PlaylistDocument::AdmitNow(const std::string& path, int32_t* cancel) {
    // A duplicate is refused before probing, so no probe runs for it.
    if (IsDuplicate(path))
        return ProbeOutcome::Unreadable;
    PlaylistItem item;
    const ProbeOutcome outcome = ProbeQueuedPath(path, item, cancel);
    AddAdmitted(outcome, std::move(item));
    return outcome;
}

int PlaylistDocument::AdmitAllPending() {
    int added = 0;
    // Probed paths pass the duplicate test inside AdmitNow. Stored entries are appended as they
    // are, and each one counts when Append returns an index.
    while (std::optional<PendingEntry> next = pending_.TakeNext()) {
        if (next->probe)
            added += AdmitNow(next->item.file) == ProbeOutcome::Admit ? 1 : 0;
        else
            added += model_.Append(std::move(next->item)) >= 0 ? 1 : 0;
    }
    return added;
}

std::set<std::string> PlaylistDocument::TemporaryArtworkNames() const {
    std::set<std::string> names = removedArtwork_;
    for (const PlaylistItem& item : model_.Entries())
        if (HasTemporaryArtwork(item))
            names.insert(item.artwork);
    return names;
}

// This is removedArtwork_ minus the names the list still uses: removed {a, b}, with b still in the
// list, gives {a}.
std::set<std::string> PlaylistDocument::OrphanedArtworkNames() const {
    std::set<std::string> names = removedArtwork_;
    for (const PlaylistItem& item : model_.Entries())
        if (HasTemporaryArtwork(item))
            names.erase(item.artwork);
    return names;
}

}  // namespace playlist
