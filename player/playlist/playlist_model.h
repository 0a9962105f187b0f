// The player's playlist: its entries in order and the current entry, as a Qt
// list model that the playlist view and the playback controller share.
//
// The model lives on the user-interface thread and only that thread changes
// it. Workers never hold on to an entry: they are given a copy of what they
// need and hand results back as queued calls, and they are stopped before
// entries are removed (see PlaylistDocument).
#pragma once

#include "common/playlist/playlist_data.h"
#include "common/playlist/playlist_item.h"

#include <QAbstractListModel>
#include <QHash>

#include <cstdint>

#include <string>
#include <vector>

namespace playlist {

class PlaylistModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        FileRole = Qt::UserRole + 1,  // QString
        FlagsRole,                    // uint
        DurationRole,                 // qlonglong, microseconds
        ArtworkRole,                  // QString
        DurationTextRole,             // QString, empty without a length
    };

    explicit PlaylistModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(entries_.size()); }
    // Null for an index out of range.
    const PlaylistItem* At(int index) const;
    const std::vector<PlaylistItem>& Entries() const { return entries_; }

    // Appends at the end; returns the new index.
    int Append(PlaylistItem item);
    // Appends all at the end with one notification; returns how many.
    int AppendAll(std::vector<PlaylistItem> items);
    // Replaces an entry's fields (a worker's result), keeping its place.
    void Update(int index, PlaylistItem item);
    // Removes one entry (the current one follows it; removing it makes none current).
    void Remove(int index);
    // Moves the entry at `from` so that it ends up at index `to`; the current
    // entry follows it. False when either index is out of range.
    bool Move(int from, int to);
    // Removes every entry; the current entry becomes none.
    void RemoveAll();

    // Every entry keeps an identity for its life in this list (never 0, never
    // reused), so work started on it finds it again after moves and removals.
    using EntryId = uint64_t;
    static constexpr EntryId kNoEntry = 0;
    EntryId IdAt(int index) const;
    // The entry's index, -1 when it is gone.
    int IndexOfId(EntryId id) const;

    // An entry whose File equals `path` as a path (letter case ignored).
    bool ContainsFile(const std::string& path) const;

    // The current entry's index, or -1.
    int Current() const { return current_; }
    void SetCurrent(int index);

    // The entries in order, ready to be written.
    PlaylistData ToData() const;

signals:
    void currentChanged(int index);

private:
    // Files by their case-folded path, built on the first duplicate test and
    // kept in step from then on, so that admitting many paths stays linear.
    void IndexFile(const std::string& file, int delta) const;

    std::vector<PlaylistItem> entries_;
    std::vector<EntryId> ids_;  // parallel to entries_
    EntryId nextId_ = 1;
    bool idsSorted_ = true;
    int current_ = -1;
    mutable QHash<QString, int> fileIndex_;
    mutable bool indexed_ = false;
};

// The duration text of an entry: "m:ss" or "h:mm:ss" when it has a length.
std::string DurationText(const PlaylistItem& item);

}  // namespace playlist
