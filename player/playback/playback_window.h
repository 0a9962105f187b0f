// PlaybackWindow: the window that hosts the tool's picture and receives its
// events. It owns the engine, the message window the tool reports to (the
// engine's CallbackWindow) and the video surface, a native child whose X11
// window id is the engine's DisplayWindow. The surface is moved and resized,
// never re-created, while the tool draws into it.
#pragma once

#include "player/playback/playback_engine.h"
#include "platform/message_window.h"
#include "platform/window_message.h"

#include <QTimer>
#include <QWidget>

namespace playback {

class PlaybackWindow : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    explicit PlaybackWindow(QWidget* parent = nullptr);
    ~PlaybackWindow() override;

    PlaybackEngine& Engine() { return engine_; }
    QWidget* Surface() const { return surface_; }
    platform::MessageWindow& Messages() { return messages_; }

    // Places the surface for the current video and zoom (Zoom of the engine).
    void LayoutVideo();
    // A playback has started (the surface shows once its video is laid out) or ended.
    void ShowSurface(bool show);
    // The loading animation: three dots in the middle, the active one moving
    // every 300 ms, from the start of a playback until it has started or stopped.
    void SetLoading(bool loading);
    int LoadingDot() const { return loadingDot_; }  // -1 while hidden
    // A line under the dots for `ms` milliseconds: what went wrong with the
    // last entry, seen where the picture would have been.
    void ShowNotice(const QString& text, int ms);
    const QString& Notice() const { return notice_; }
    // A line that stays above the middle for as long as it holds: why the
    // picture cannot be shown on this desktop.
    void SetStandingNotice(const QString& text);
    const QString& StandingNotice() const { return standingNotice_; }

    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

signals:
    // The thread of an entry has ended and the window is not closing (message 1424).
    void threadEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PlaybackEngine engine_;
    platform::MessageWindow messages_;
    QWidget* surface_;
    QSize sentSize_;
    bool started_ = false;
    QTimer* loadingTimer_;
    QTimer* noticeTimer_;
    QString notice_;
    QString standingNotice_;
    int loadingDot_ = -1;
};

}  // namespace playback
