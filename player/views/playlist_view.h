// The playlist view, pane 1 of the main frame: the playlist as a grid of
// thumbnails or as a list, its commands, the mouse and keyboard, dragging
// entries and dropping files, and the playback window while it plays inside
// the playlist. The drawing, the input and the commands live in
// playlist_view_paint.cpp, playlist_view_input.cpp and playlist_view_commands.cpp.
#pragma once

#include "player/frame/command_target.h"
#include "player/views/title_search.h"
#include "player/views/grid_list_view.h"
#include "player/views/playlist_view_dialogs.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace playlist {
class PlaylistDocument;
class PlaylistModel;
class PlaylistThreads;
class ThumbnailStore;
}  // namespace playlist

namespace player {

class ModelPlaylist;
struct PlayerSettings;

// What the view asks of the frame around it.
struct PlaylistViewHooks {
    std::function<void(int command)> execute;
    std::function<bool()> onePaneLayout;  // layout 2: one pane at a time
    std::function<bool()> isActive;       // this view is the active pane
    std::function<void(const QString& name, const QPoint& at, int defaultCommand)> popup;
    std::function<void(const QString& text)> setStatusText;
    std::function<void()> showDisplayView;
    // The playback inside the playlist goes on in the display view.
    std::function<void()> movePlaybackToDisplay;
};

// The playback the view starts and stops.
struct PlaylistViewPlayback {
    std::function<bool(int index, int where)> playEntry;  // where: 1 display view, 2 this view
    std::function<void(int reason)> stop;
    std::function<void()> togglePause;
    std::function<int()> currentIndex;  // the playing or paused entry, -1
    std::function<int()> state;         // 0 idle, 2 playing, 3 paused
};

class CPlaylistView : public CGridListView, public CommandTarget {
    Q_OBJECT
public:
    CPlaylistView(playlist::PlaylistDocument& document, playlist::PlaylistThreads& threads,
                  playlist::ThumbnailStore& thumbnails, ModelPlaylist& marks, PlayerSettings& settings,
                  QWidget* parent = nullptr);
    // Writes the display settings back.
    ~CPlaylistView() override;

    void SetDialogs(PlaylistViewDialogs dialogs) { dialogs_ = std::move(dialogs); }
    void SetHooks(PlaylistViewHooks hooks);
    void SetPlayback(PlaylistViewPlayback playback) { playback_ = std::move(playback); }

    int Style() const { return Metrics().style; }
    bool ShowTitle() const { return Metrics().showTitle; }
    bool ShowDuration() const { return showDuration_; }
    bool ShowIcon() const { return showIcon_; }

    // Files and folders dropped on the main window (`insideView`: on this
    // view); replaces the playlist or adds to it.
    void DropPaths(const QStringList& paths, bool insideView, Qt::KeyboardModifiers modifiers);
    // Open Files with the files chosen.
    void OpenPaths(const QStringList& paths);
    // Paths handed over by another start (absolute; folders walked, playlists
    // expanded): added at the end in their order, the first of them played.
    void AddAndPlay(const std::vector<std::string>& paths);

    // Dragging one entry: what a drop at a global position would do, and the drop.
    enum class DropAction { None, Reorder, Play, Remove };
    DropAction DropActionAt(QPoint globalPos) const;
    void DropEntry(int index, QPoint globalPos);
    bool Dragging() const { return dragIndex_ >= 0; }
    QRect DropMarkerRect() const;  // viewport coordinates; empty when none shows

    // The playback window placed over the entry's cell, and given back.
    void HostPlayback(QWidget* window, int index);
    void ReleasePlayback();
    bool HostsPlayback() const { return !hosted_.isNull(); }
    // Where the hosted window goes now (it shows only while an entry plays or is paused).
    void PlacePlayback();

    QString ToolTipAt(QPoint viewportPos) const;
    QToolButton* OpenFilesButton() const { return openButton_; }
    // The clock of the typed-title search, in milliseconds.
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    const QString& StatusText() const { return status_; }

    bool Handles(int id) const override;
    void Execute(int id) override;
    CommandState State(int id) const override;

protected:
    void DrawCell(QPainter& painter, int index, const QRect& rect, const CellState& state) override;
    void DrawBackground(QPainter& painter, const QRect& rect) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Drawing.
    void DrawGridCell(QPainter& painter, int index, const QRect& rect, const CellState& state);
    void DrawListRow(QPainter& painter, int index, const QRect& rect, const CellState& state);
    QPixmap ShellIcon(const QString& path);
    QPixmap CellPicture(int index);
    // The play button of a cell, in viewport coordinates.
    QRect PlayButtonRect(int index) const;

    // Input.
    void TypeSearch(QChar key);
    void StartDrag(int index);
    void UpdateDrag(QPoint globalPos);
    void EndDrag(QPoint globalPos, bool drop);
    void ShowPopup(QPoint globalPos, bool fromKeyboard);

    // Commands.
    void OpenFiles();
    // The folder picker's answer when the folder exists.
    std::optional<FolderChoice> ChooseFolder(const QString& caption, const QString& prompt);
    void OpenFolder();
    void OpenUrl();
    void AddFiles();
    void AddFolder();
    void AddUrls();
    void RemoveSelected();
    void RemoveAllEntries();
    // Stops the workers, removes the entries (stopping the playback of one that plays) and restarts the loader.
    void RemoveEntries(const std::vector<int>& ascending);
    void RemoveEntry(int index);
    void MoveFocused(int delta);
    void PlaySelected();
    void ShowProperties();
    void SetStyle(int style);
    void ReplaceWith(const std::function<bool()>& addAll, bool autoPlay);
    void AddToPlaylist(const std::function<void()>& addAll);
    bool LoaderRunning() const;
    bool IsPlaying(int index) const;

    void OnEntryInserted(int index);
    // Plays the entry now, or once the main window is on screen: the playback
    // tool draws into a window of ours, which must exist on the display first.
    void PlayWhenShown(uint64_t entry);
    void ScheduleStatus();
    void UpdateEmptyButton();

    playlist::PlaylistDocument& document_;
    playlist::PlaylistModel& model_;
    playlist::PlaylistThreads& threads_;
    playlist::ThumbnailStore& thumbnails_;
    ModelPlaylist& marks_;
    PlayerSettings& settings_;
    PlaylistViewDialogs dialogs_;
    PlaylistViewHooks hooks_;
    PlaylistViewPlayback playback_;
    TitleSearch search_;

    bool showDuration_ = true;
    bool showIcon_ = false;
    bool buttonPressed_ = false;  // the hot cell's play button
    bool menuSuppressed_ = false;  // the right click went to the play button
    QToolButton* openButton_;
    std::function<int64_t()> clock_;
    QHash<QString, QPixmap> shellIcons_;  // by MIME type
    QString status_;
    bool statusPending_ = false;

    // Dragging one entry.
    QPoint pressPos_;
    int pressIndex_ = -1;
    int dragIndex_ = -1;
    int dropSlot_ = -1;
    QLabel* dragImage_ = nullptr;

    // The playback window while it is placed in this view.
    QPointer<QWidget> hosted_;
    QPointer<QWidget> hostedHome_;
    uint64_t hostedEntry_ = 0;

    // The auto-play entry waiting for the main window to be shown.
    uint64_t waitingEntry_ = 0;
    // The file whose entry plays once the loader puts it in the list ("" for none).
    std::string playOnInsert_;
};

}  // namespace player
