// The playlist model as the playback controller sees it: entries by index,
// each with the model's identity that survives inserts, moves and removals,
// and the play marks.
#pragma once

#include "player/playback/playback_playlist.h"
#include "player/playlist/playlist_model.h"

#include <QItemSelectionModel>
#include <QObject>

#include <map>
#include <set>

namespace player {

class ModelPlaylist : public QObject, public playback::PlaybackPlaylist {
    Q_OBJECT
public:
    explicit ModelPlaylist(playlist::PlaylistModel& model, QObject* parent = nullptr);
    void SetSelection(QItemSelectionModel* selection) { selection_ = selection; }

    int Count() const override { return model_.Count(); }
    playback::PlaybackEntry Entry(int index) const override;
    CellId CellAt(int index) const override;
    int IndexOfCell(CellId cell) const override;
    int FirstSelected() const override;
    void SetPlayMark(int index, int mark) override;
    int PlayMark(int index) const;
    void SetFailedMark(int index, bool failed) override;
    bool FailedMark(int index) const;

private:
    playlist::PlaylistModel& model_;
    QItemSelectionModel* selection_ = nullptr;
    std::map<CellId, int> marks_;
    std::set<CellId> failed_;
};

}  // namespace player
