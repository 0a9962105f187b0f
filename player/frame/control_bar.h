// The control bar at the bottom of the player's frame: playback buttons, the
// seek slider, the time text, mute and volume, zoom, full screen and the view
// switch. It only shows state and reports what the user did; the frame routes
// the commands.
#pragma once

#include "player/frame/control_bar_layout.h"
#include "player/frame/player_commands.h"

#include <QSlider>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

class QToolButton;

namespace player {


// A place marked on the seek slider: a chapter's start and title.
struct SeekMark {
    int ms = 0;
    QString title;
};

// The seek slider: its tooltip is the time under the mouse while a playback
// runs, with the title of the chapter there; each chapter's start is marked.
class SeekSlider : public QSlider {
    Q_OBJECT
public:
    explicit SeekSlider(QWidget* parent = nullptr);
    void SetTimeTips(bool on) { timeTips_ = on; }
    // The slider value (milliseconds) under an x position of the slider.
    int ValueAt(int x) const;
    // The x position of a value, the inverse of ValueAt.
    int PositionOf(int value) const;
    void SetMarks(std::vector<SeekMark> marks);
    const std::vector<SeekMark>& Marks() const { return marks_; }
    // The tooltip for the value: "1:23", or "1:23 - Title" inside a marked chapter.
    QString TipAt(int value) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool timeTips_ = false;
    std::vector<SeekMark> marks_;  // by time
};

class TimeText : public QWidget {
    Q_OBJECT
public:
    explicit TimeText(QWidget* parent = nullptr);
    void SetTimes(int64_t positionMs, int64_t durationMs);
    void SetMode(TimeTextMode mode);
    TimeTextMode Mode() const { return mode_; }
    int64_t Position() const { return position_; }
    int64_t Duration() const { return duration_; }
    QString Text() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TimeTextMode mode_ = TimeTextMode::ElapsedWithTotal;
    int64_t position_ = 0;
    int64_t duration_ = 0;
};

class ControlBar : public QWidget {
    Q_OBJECT
public:
    explicit ControlBar(QWidget* parent = nullptr);

    // What the bar shows. State: 0 idle, 2 playing, 3 paused.
    void SetPlayState(int state);
    void SetDuration(int64_t ms);
    void SetPosition(int64_t ms);  // ignored while the user drags the slider
    void SetVolume(int volume, bool muted);
    void SetFullScreen(bool fullScreen);
    void SetViewSwitch(bool shown, bool playlistShown);
    void SwitchTimeTextMode();  // the next of the four modes

    QWidget* Element(BarElement element) const;
    int ButtonBitmap(BarElement element) const;  // the picture a button shows now
    TimeText* Time() const { return time_; }
    SeekSlider* Seek() const { return seek_; }
    QSlider* Volume() const { return volume_; }

signals:
    void commandTriggered(int id);
    void seekRequested(int64_t positionMs);
    void volumeRequested(int volume);
    // A right click: the popup of the context menus to open at `globalPos`.
    void popupRequested(const QString& popup, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* AddButton(BarElement element, int command, int bitmap, const QString& tip);
    void SetButtonBitmap(BarElement element, int bitmap);
    void ApplyLayout();

    std::map<BarElement, QWidget*> elements_;
    std::map<BarElement, int> bitmaps_;
    SeekSlider* seek_;
    TimeText* time_;
    QSlider* volume_;
    std::vector<BarItem> items_;
    int state_ = 0;
    bool viewSwitchShown_ = true;
    int volumeValue_ = 100;
    bool muted_ = false;
};

}  // namespace player
