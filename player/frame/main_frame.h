// The player's only top-level window: the menu bar, the two panes and the
// control bar. It owns the window-level commands (full screen, always on
// top, transparency, the docked playlist, the control bar, help) and routes
// every other command to the views and the application.
#pragma once

#include "player/frame/command_target.h"
#include "player/frame/player_commands.h"

#include <QMainWindow>
#include <QString>

#include <map>
#include <vector>

class QLabel;
class QTimer;
class QMenu;
class QMimeData;

namespace player {

class ControlBar;
class PaneHost;

struct FrameSettings {
    int layout = 2;
    bool alwaysOnTop = false;
    bool transparent = false;
    bool showControlBarsInFullScreen = false;
    int thumbnailWidth = 160;
    QString appName = QStringLiteral("Pellary");
    QString version = QStringLiteral("3.0.0");
    QString webSite;
    QString supportMail;
};

// The local files and folders of a drop.
QStringList DroppedLocalPaths(const QMimeData& data);

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    CMainFrame(const FrameSettings& settings, QWidget* displayView, QWidget* playlistView, QWidget* parent = nullptr);

    // Where commands go after the frame's own: the display view, the playlist
    // view and the application. The view with the focus is asked first.
    void SetTargets(CommandTarget* display, CommandTarget* playlist, CommandTarget* application);

    void ExecuteCommand(int id);
    CommandState StateOf(int id) const;
    void UpdateCommandStates();  // enabling, marks and texts of every menu item

    QAction* Action(int id) const;      // the first action with that number
    std::vector<QAction*> Actions(int id) const;  // every action with that number, in every menu
    QMenu* ContextPopup(const QString& name) const;
    ControlBar* Bar() const { return bar_; }
    PaneHost* Host() const { return host_; }
    const FrameSettings& Settings() const { return settings_; }  // as changed by the commands
    bool InFullScreen() const { return fullScreen_; }
    // The playback's state (0 idle, 2 playing, 3 paused): the play button's
    // picture and texts, and which pane Docking Playlist Bar activates.
    void SetPlaybackState(int state);
    // The playlist's summary at the right end of the menu bar.
    void SetStatusText(const QString& text);
    // A message shown there instead for `ms` milliseconds (wider than the
    // summary when it needs to be), then the summary again.
    void ShowStatusMessage(const QString& text, int ms);
    QString StatusText() const;  // what shows now, in full
    // A lasting word shown before the summary (the playback speed); empty for none.
    void SetStatusNote(const QString& note);

    // CommandTarget: the frame's own commands.
    bool Handles(int id) const override;
    void Execute(int id) override;
    CommandState State(int id) const override;

signals:
    void filesDropped(const QStringList& paths, Qt::KeyboardModifiers modifiers);
    // The host's report of an activated pane, after the frame has acted on it.
    void paneActivated(int layout, bool playlistShown);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildAccelerators();
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void OnPaneActivated(int layout, bool playlistShown);
    void ToggleFullScreen();
    void ApplyFullScreenBars();
    void SetAlwaysOnTop(bool on);
    CommandTarget* FocusedTarget() const;

    FrameSettings settings_;
    ControlBar* bar_;
    PaneHost* host_;
    void ShowStatus(const QString& text);
    QString Summary() const;  // the note and the summary

    QLabel* status_;
    QString summary_;
    QString note_;
    QString statusShown_;
    QTimer* messageTimer_;
    std::multimap<int, QAction*> actions_;
    std::map<QString, QMenu*> popups_;
    CommandTarget* display_ = nullptr;
    CommandTarget* playlist_ = nullptr;
    CommandTarget* application_ = nullptr;
    int playbackState_ = 0;
    bool controlBarShown_ = true;
    bool fullScreen_ = false;
    bool wasMaximized_ = false;
};

}  // namespace player
