// The playlist operations of the player: adding paths and folders, loading,
// appending and saving playlist files, and admitting queued paths as entries.
// Used on the user-interface thread only.
#pragma once

#include "player/playlist/entry_media.h"
#include "player/playlist/pending_paths.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_workers.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace playlist {

class PlaylistDocument {
public:
    explicit PlaylistDocument(PlaylistModel& model) : model_(model) {}

    PlaylistModel& Model() { return model_; }
    const PlaylistModel& Model() const { return model_; }
    PendingPaths& Pending() { return pending_; }

    // The workers stopped before entries are removed; none by default.
    void SetWorkers(PlaylistWorkers* workers) { workers_ = workers; }
    // The setting "AllowDuplicates".
    void SetAllowDuplicates(bool allow) { allowDuplicates_ = allow; }
    bool AllowDuplicates() const { return allowDuplicates_; }
    // The temporary folder, where extracted thumbnails are kept.
    void SetTempFolder(std::string folder) { tempFolder_ = std::move(folder); }
    const std::string& TempFolder() const { return tempFolder_; }
    // The thumbnail names other lists (other windows') still refer to, which
    // removing an entry leaves in place; none by default.
    void SetArtworkKeptElsewhere(std::function<std::set<std::string>()> kept) { keptElsewhere_ = std::move(kept); }
    // Where loaded and saved playlists go when they are to be remembered.
    void SetAddRecentPlaylist(std::function<void(const std::string&)> add) { addRecent_ = std::move(add); }
    // Called before entries are all removed (a playlist loaded, a document
    // opened, the list emptied), while they are still there.
    void SetBeforeReplace(std::function<void()> keep) { beforeReplace_ = std::move(keep); }

    // How AddPath takes a playlist file's entries: appended at once when
    // nothing waits to be admitted, else queued behind what waits, so that
    // entries keep the order in which things were added; or always queued, so
    // that each of them reaches the list through the loader (which tells of it).
    enum class PlaylistEntries { AtOnceWhenNothingWaits, Queued };

    // A playlist file's entries are added (see above); a picture is refused
    // (0); anything else joins the pending paths (1).
    int AddPath(const std::string& path, PlaylistEntries how = PlaylistEntries::AtOnceWhenNothingWaits);
    // AddPath for every file of `folder` matching `patterns` (";"-separated
    // wildcards on the whole path; "" or "*" takes all); the sum of the results.
    int AddFolder(const std::string& folder, const std::string& patterns, bool recursive,
                  PlaylistEntries how = PlaylistEntries::AtOnceWhenNothingWaits);
    // A path given on the command line or dropped: a folder with every file
    // below it, anything else through AddPath.
    int AddPathOrFolder(const std::string& path, PlaylistEntries how = PlaylistEntries::AtOnceWhenNothingWaits);
    // Replaces the playlist by the file's entries; their number, 0 when none
    // or when there is no file (then nothing changes).
    int LoadPlaylist(const std::string& path, bool playFirst, bool addToRecent);
    // Appends the file's entries as they are stored (not probed, no duplicate
    // test); their number, 0 when none or when the file cannot be read.
    int AppendPlaylist(const std::string& path);
    // Writes the entries (".play" added to a path without extension); their
    // number, or -1.
    int SavePlaylist(std::string path, bool addToRecent);

    // Stops the workers, clears the auto-play target, the entries and the
    // pending paths.
    void RemoveAll();
    // Removes one entry and deletes its extracted thumbnail unless another
    // entry refers to it. The caller has stopped the workers.
    void RemoveEntry(int index);
    // Deletes the extracted thumbnail of an entry that is no longer in the
    // list, unless an entry in the list refers to it.
    void ReleaseThumbnail(const PlaylistItem& item);
    void StartLoader();

    // Admitting a queued path, in two halves around the probe (which may run
    // elsewhere): whether the path is refused as a duplicate, and the entry
    // appended when the probe admitted it (its index, or -1).
    bool IsDuplicate(const std::string& path) const;
    int AddAdmitted(ProbeOutcome outcome, PlaylistItem item);
    // Queued entries of a playlist file appended as they are; the index of the
    // first, or -1 when there are none.
    int AddStored(std::vector<PlaylistItem> items);
    // Both halves and the probe at once; the outcome, Unreadable for a duplicate.
    ProbeOutcome AdmitNow(const std::string& path, int32_t* cancel = nullptr);
    // Admits every pending path (and queued stored entry) at once; how many
    // became entries.
    int AdmitAllPending();

    // The entry to play once it is in the list, or -1.
    int AutoPlayTarget() const { return autoPlay_; }
    void SetAutoPlayTarget(int index) { autoPlay_ = index; }

    // Names of thumbnails in the temporary folder that entries of this run
    // referred to, including removed ones.
    std::set<std::string> TemporaryArtworkNames() const;
    // Those of removed entries that no entry in the list refers to any more.
    std::set<std::string> OrphanedArtworkNames() const;

private:
    // The file's entries at the end of the pending paths; their number.
    int QueuePlaylist(const std::string& path);

    PlaylistModel& model_;
    PendingPaths pending_;
    PlaylistWorkers* workers_ = nullptr;
    std::string tempFolder_;
    bool allowDuplicates_ = true;
    std::function<void(const std::string&)> addRecent_;
    std::function<void()> beforeReplace_;
    std::function<std::set<std::string>()> keptElsewhere_;
    int autoPlay_ = -1;
    std::set<std::string> removedArtwork_;
};

// Whether an entry's Artwork names a file in the temporary folder.
bool HasTemporaryArtwork(const PlaylistItem& item);

}  // namespace playlist
