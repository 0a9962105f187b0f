/*
 * Adapts PlaylistModel to the playback controller's PlaybackPlaylist interface. Play marks and
 * failed marks are keyed by the model's row identity rather than by row number, so they stay with
 * an entry as rows move. Removal and reset signals drop the marks of entries that go away. Setting
 * a mark emits the model's dataChanged for that row, so views repaint it.
 */
#include "player/views/model_playlist.h"

#include "player/playlist/entry_media.h"

namespace player {

ModelPlaylist::ModelPlaylist(playlist::PlaylistModel& model, QObject* parent) : QObject(parent), model_(model) {
    // This runs on rowsAboutToBeRemoved, while IdAt can still resolve the rows that are leaving.
    connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            marks_.erase(model_.IdAt(row));
            failed_.erase(model_.IdAt(row));
        }
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        marks_.clear();
        failed_.clear();
    });
}

playback::PlaybackEntry ModelPlaylist::Entry(int index) const {
    const playlist::PlaylistItem* item = model_.At(index);
    if (!item)
        return {};
    return {item->file, playlist::DisplayTitle(*item), item->flags};
}

ModelPlaylist::CellId ModelPlaylist::CellAt(int index) const { return model_.IdAt(index); }

int ModelPlaylist::IndexOfCell(CellId cell) const { return model_.IndexOfId(cell); }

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
    // The signal is emitted even when the mark is unchanged.
    marks_[id] = mark;
    const QModelIndex cell = model_.index(index);
    emit model_.dataChanged(cell, cell);
}

void ModelPlaylist::SetFailedMark(int index, bool failed) {
    const CellId id = CellAt(index);
    // An unchanged flag returns early, so no signal is sent.
    if (id == kNoCell || failed == (failed_.count(id) > 0))
        return;
    if (failed)
        failed_.insert(id);
    else
        failed_.erase(id);
    const QModelIndex cell = model_.index(index);
    emit model_.dataChanged(cell, cell);
}

bool ModelPlaylist::FailedMark(int index) const { return failed_.count(CellAt(index)) > 0; }

// An entry without a stored mark reports kMarkNone.
int ModelPlaylist::PlayMark(int index) const {
    const auto it = marks_.find(CellAt(index));
    return it == marks_.end() ? playback::kMarkNone : it->second;
}

}  // namespace player
