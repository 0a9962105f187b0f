// The playlist pane while the thumbnail view is being built: the entries as a
// plain list with their play marks. A double click or Enter plays an entry.
#pragma once

#include "player/frame/command_target.h"

#include <QListView>

#include <functional>

namespace playlist {
class PlaylistDocument;
class PlaylistModel;
}  // namespace playlist

namespace player {

class ModelPlaylist;

class PlaylistPane : public QListView, public CommandTarget {
    Q_OBJECT
public:
    PlaylistPane(playlist::PlaylistModel& model, playlist::PlaylistDocument& document, ModelPlaylist& marks,
                 QWidget* parent = nullptr);
    // Plays an entry in the display view.
    void SetPlay(std::function<void(int index)> play) { play_ = std::move(play); }
    // Before the list changes under the playback (Open Files replaces it).
    void SetStopPlayback(std::function<void()> stop) { stop_ = std::move(stop); }

    // Open Files and Add Files with paths chosen already (the dialogs call these).
    void OpenPaths(const QStringList& paths);
    void AddPaths(const QStringList& paths);

    bool Handles(int id) const override;
    void Execute(int id) override;
    CommandState State(int id) const override;

private:
    playlist::PlaylistModel& model_;
    playlist::PlaylistDocument& document_;
    std::function<void(int)> play_;
    std::function<void()> stop_;
};

}  // namespace player
