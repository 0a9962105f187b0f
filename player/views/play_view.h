// The display view: a black pane holding the playback window, with the zoom
// commands, the mouse and the typed keys of the video area. The playback
// commands themselves go to the playback controller.
#pragma once

#include "player/frame/command_target.h"

#include <QWidget>

#include <functional>

namespace playback {
class PlaybackController;
class PlaybackWindow;
}  // namespace playback

namespace player {

class CPlayView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit CPlayView(QWidget* parent = nullptr);

    playback::PlaybackWindow* Window() const { return window_; }
    void SetController(playback::PlaybackController* controller) { controller_ = controller; }
    // What the view asks of the frame: run a command, whether it is laid out
    // one pane at a time, and a popup of the context menus.
    void SetFrameHooks(std::function<void(int)> execute, std::function<bool()> onePaneLayout,
                       std::function<void(const QString&, const QPoint&, int defaultCommand)> popup);

    bool Handles(int id) const override;
    void Execute(int id) override;
    CommandState State(int id) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowVideoPopup(const QPoint& globalPos, bool onVideo, bool fromKeyboard, Qt::KeyboardModifiers modifiers);
    int Zoom() const;
    void SetZoom(int zoom);

    playback::PlaybackWindow* window_;
    playback::PlaybackController* controller_ = nullptr;
    std::function<void(int)> execute_;
    std::function<bool()> onePaneLayout_;
    std::function<void(const QString&, const QPoint&, int)> popup_;
};

}  // namespace player
