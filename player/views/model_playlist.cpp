#include "player/views/model_playlist.h"

namespace player {

ModelPlaylist::ModelPlaylist(playlist::PlaylistModel& model, QObject* parent) : QObject(parent), model_(model) {
    Renumber();
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            ids_.insert(ids_.begin() + row, nextId_++);
    });
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            marks_.erase(ids_[static_cast<size_t>(first)]), ids_.erase(ids_.begin() + first);
    });
    connect(&model_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                std::vector<CellId> moved(ids_.begin() + first, ids_.begin() + last + 1);
                ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
                const int to = destination > first ? destination - (last - first + 1) : destination;
                ids_.insert(ids_.begin() + to, moved.begin(), moved.end());
            });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        marks_.clear();
        Renumber();
    });
}

void ModelPlaylist::Renumber() {
    ids_.clear();
    for (int i = 0; i < model_.Count(); ++i)
        ids_.push_back(nextId_++);
}

playback::PlaybackEntry ModelPlaylist::Entry(int index) const {
    const playlist::PlaylistItem* item = model_.At(index);
    if (!item)
        return {};
    return {item->file, item->title, item->flags};
}

ModelPlaylist::CellId ModelPlaylist::CellAt(int index) const {
    return index >= 0 && index < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(index)] : kNoCell;
}

int ModelPlaylist::IndexOfCell(CellId cell) const {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == cell)
            return static_cast<int>(i);
    return -1;
}

int ModelPlaylist::FirstSelected() const {
    if (!selection_)
        return -1;
    int first = -1;
    for (const QModelIndex& index : selection_->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void ModelPlaylist::SetPlayMark(int index, int mark) {
    const CellId id = CellAt(index);
    if (id == kNoCell)
        return;
    marks_[id] = mark;
    const QModelIndex cell = model_.index(index);
    emit model_.dataChanged(cell, cell);
}

int ModelPlaylist::PlayMark(int index) const {
    const auto it = marks_.find(CellAt(index));
    return it == marks_.end() ? playback::kMarkNone : it->second;
}

}  // namespace player
