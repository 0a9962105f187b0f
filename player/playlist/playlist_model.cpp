#include "player/playlist/playlist_model.h"

#include "common/app/recent_list.h"
#include "common/tools/formatters.h"

namespace playlist {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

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
    case Qt::DisplayRole: return ToQ(item->title.empty() ? item->file : item->title);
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
    entries_.push_back(std::move(item));
    endInsertRows();
    return row;
}

int PlaylistModel::AppendAll(std::vector<PlaylistItem> items) {
    if (items.empty())
        return 0;
    const int first = Count();
    const int count = static_cast<int>(items.size());
    beginInsertRows({}, first, first + count - 1);
    if (entries_.empty())
        entries_ = std::move(items);
    else
        entries_.insert(entries_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    endInsertRows();
    return count;
}

void PlaylistModel::Update(int index, PlaylistItem item) {
    if (index < 0 || index >= Count())
        return;
    entries_[static_cast<size_t>(index)] = std::move(item);
    emit dataChanged(this->index(index), this->index(index));
}

void PlaylistModel::RemoveAll() {
    if (!entries_.empty()) {
        beginResetModel();
        entries_.clear();
        entries_.shrink_to_fit();
        endResetModel();
    }
    SetCurrent(-1);
}

bool PlaylistModel::ContainsFile(const std::string& path) const {
    for (const PlaylistItem& item : entries_)
        if (app::SamePath(item.file, path))
            return true;
    return false;
}

void PlaylistModel::SetCurrent(int index) {
    if (index < -1 || index >= Count())
        index = -1;
    if (index == current_)
        return;
    current_ = index;
    emit currentChanged(index);
}

PlaylistData PlaylistModel::ToData() const {
    PlaylistData data;
    data.Items() = entries_;
    return data;
}

}  // namespace playlist
