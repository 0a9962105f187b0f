/*
 * Keeps the entries in a vector, with a parallel vector of ids handed out in increasing order, and
 * shows them to Qt views as a flat list model with extra roles. Every change sits between the
 * matching begin and end calls. The current row is kept on the same entry through removals and
 * moves. A case-folded count of file paths is built on the first ContainsFile call and kept up to
 * date by each change after that, until RemoveAll drops it.
 */
#include "player/playlist/playlist_model.h"

#include "common/tools/formatters.h"
#include "player/playlist/entry_media.h"

#include <algorithm>

namespace playlist {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A duration of zero or less gives empty text, so an unknown length shows blank.
std::string DurationText(const PlaylistItem& item) {
    return item.duration > 0 ? tools::FormatMicroseconds(item.duration) : std::string();
}

PlaylistModel::PlaylistModel(QObject* parent) : QAbstractListModel(parent) {}

int PlaylistModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    const PlaylistItem* item = index.isValid() ? At(index.row()) : nullptr;
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole: return ToQ(DisplayTitle(*item));
    case Qt::ToolTipRole:
    case FileRole: return ToQ(item->file);
    case FlagsRole: return static_cast<uint>(item->flags);
    case DurationRole: return static_cast<qlonglong>(item->duration);
    case ArtworkRole: return ToQ(item->artwork);
    case DurationTextRole: return ToQ(DurationText(*item));
    default: return {};
    }
}

QHash<int, QByteArray> PlaylistModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FileRole, "file");
    names.insert(FlagsRole, "flags");
    names.insert(DurationRole, "duration");
    names.insert(ArtworkRole, "artwork");
    names.insert(DurationTextRole, "durationText");
    return names;
}

const PlaylistItem* PlaylistModel::At(int index) const {
    return index >= 0 && index < Count() ? &entries_[static_cast<size_t>(index)] : nullptr;
}

int PlaylistModel::Append(PlaylistItem item) {
    const int row = Count();
    beginInsertRows({}, row, row);
    // The file is counted before the push; IndexFile does nothing until the index has been built.
    IndexFile(item.file, 1);
    entries_.push_back(std::move(item));
    ids_.push_back(nextId_++);
    endInsertRows();
    return row;
}

int PlaylistModel::AppendAll(std::vector<PlaylistItem> items) {
    if (items.empty())
        return 0;
    const int first = Count();
    const int count = static_cast<int>(items.size());
    // The rows run from first to first + count - 1: with 4 entries and 3 items, that is rows 4 to
    // 6.
    beginInsertRows({}, first, first + count - 1);
    for (const PlaylistItem& item : items)
        IndexFile(item.file, 1);
    if (entries_.empty())
        entries_ = std::move(items);
    else
        entries_.insert(entries_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    for (int i = 0; i < count; ++i)
        ids_.push_back(nextId_++);
    endInsertRows();
    return count;
}

void PlaylistModel::Update(int index, PlaylistItem item) {
    if (index < 0 || index >= Count())
        return;
    // The old path's count drops and the new one's rises, so replacing a file keeps the duplicate
    // index right.
    IndexFile(entries_[static_cast<size_t>(index)].file, -1);
    IndexFile(item.file, 1);
    entries_[static_cast<size_t>(index)] = std::move(item);
    emit dataChanged(this->index(index), this->index(index));
}

void PlaylistModel::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    beginRemoveRows({}, index, index);
    IndexFile(entries_[static_cast<size_t>(index)].file, -1);
    entries_.erase(entries_.begin() + index);
    ids_.erase(ids_.begin() + index);
    endRemoveRows();
    if (current_ == index)
        SetCurrent(-1);
    else if (current_ > index)
        --current_;  // the same entry, one place up: no change to report
}

bool PlaylistModel::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count())
        return false;
    if (from == to)
        return true;
    // Qt's destination is the row the entry goes before, counted before the move.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    // Rotating the span between from and to moves one entry and shifts the others by one place;
    // both vectors get the same rotation, so each id stays with its entry.
    const auto shift = [&](auto& list) {
        if (to > from)
            std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
        else
            std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    };
    shift(entries_);
    shift(ids_);
    idsSorted_ = false;
    // Example of moving 1 to 3: a current of 2 moves up to 1, and a current of 1 follows its entry
    // to 3.
    if (current_ == from)
        current_ = to;
    else if (from < current_ && current_ <= to)
        --current_;
    else if (to <= current_ && current_ < from)
        ++current_;
    endMoveRows();
    return true;
}

PlaylistModel::EntryId PlaylistModel::IdAt(int index) const {
    return index >= 0 && index < Count() ? ids_[static_cast<size_t>(index)] : kNoEntry;
}

int PlaylistModel::IndexOfId(EntryId id) const {
    if (id == kNoEntry)
        return -1;
    // Ids grow with the index until an entry is moved.
    if (idsSorted_) {
        // This is a binary search on the sorted ids; an id that is not present, such as a removed
        // one, gives -1.
        const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        return it != ids_.end() && *it == id ? static_cast<int>(it - ids_.begin()) : -1;
    }
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

void PlaylistModel::RemoveAll() {
    if (!entries_.empty()) {
        beginResetModel();
        entries_.clear();
        entries_.shrink_to_fit();
        ids_.clear();
        ids_.shrink_to_fit();
        idsSorted_ = true;
        fileIndex_.clear();
        // The index is marked unbuilt, so the next ContainsFile rebuilds it from the entries.
        indexed_ = false;
        endResetModel();
    }
    // This is called even for an empty list; it emits only when a current entry was set.
    SetCurrent(-1);
}

void PlaylistModel::IndexFile(const std::string& file, int delta) const {
    if (!indexed_)
        return;
    // Case folding makes "Song.MP3" and "song.mp3" one key, so the duplicate test ignores case;
    // the key is removed once its count reaches zero.
    const QString key = ToQ(file).toCaseFolded();
    const int count = fileIndex_.value(key) + delta;
    if (count > 0)
        fileIndex_.insert(key, count);
    else
        fileIndex_.remove(key);
}

bool PlaylistModel::ContainsFile(const std::string& path) const {
    if (!indexed_) {
        // The flag is set before the loop, since IndexFile does nothing while indexed_ is false.
        indexed_ = true;
        for (const PlaylistItem& item : entries_)
            IndexFile(item.file, 1);
    }
    return fileIndex_.contains(ToQ(path).toCaseFolded());
}

void PlaylistModel::SetCurrent(int index) {
    // Any index out of range, such as 10 with 3 entries, means there is no current entry.
    if (index < -1 || index >= Count())
        index = -1;
    if (index == current_)
        return;
    current_ = index;
    emit currentChanged(index);
}

PlaylistData PlaylistModel::ToData() const {
    PlaylistData data;
    // Only the items are copied; the playlist's flags, title and artwork stay at the defaults of
    // PlaylistData.
    data.Items() = entries_;
    return data;
}

}  // namespace playlist
