// A trackbar with a selection range and two handles (control 1029 of the
// "Options" page): the start handle sits just left of the selection, the end
// handle just right of it, and each can be moved only while it is usable. The
// handles are not kept in order: the start may pass the end.
#pragma once

#include <QWidget>

namespace properties {

// The value under pixel x of a channel: (max ÷ width) × (x - left + 1),
// truncated and clamped to 0..max.
int SliderValueAt(int x, int channelLeft, int channelWidth, int maximum);

class RangeSlider : public QWidget {
    Q_OBJECT
public:
    enum class Handle { None, Start, End };

    explicit RangeSlider(QWidget* parent = nullptr);

    // The range is 0..maximum (a negative maximum leaves nothing to select).
    void SetMaximum(int maximum);
    int Maximum() const { return maximum_; }
    // Each end clamped into the range.
    void SetSelection(int start, int end);
    int SelectionStart() const { return start_; }
    int SelectionEnd() const { return end_; }
    void SetHandleUsable(Handle handle, bool usable);
    bool HandleUsable(Handle handle) const;
    Handle ActiveHandle() const { return active_; }
    // Steps of the arrow keys and of Page Up and Page Down.
    void SetSteps(int line, int page);

    // Where things are drawn (for hit tests and tests).
    QRect ChannelRect() const;
    QRect HandleRect(Handle handle) const;
    int PixelOf(int value) const;

    QSize sizeHint() const override;

signals:
    // While a handle is dragged, and when a drag ends or a key moved a handle;
    // each carries the current selection.
    void startHandleMoving(int start, int end);
    void endHandleMoving(int start, int end);
    void startHandleMoved(int start, int end);
    void endHandleMoved(int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int Clamp(int value) const;
    void MoveHandle(Handle handle, int value, bool dragging);
    Handle HandleAt(const QPoint& pos) const;
    void CycleActiveHandle();  // Up and Down: the other usable handle

    int maximum_ = 0;
    int start_ = 0;
    int end_ = 0;
    bool startUsable_ = false;
    bool endUsable_ = false;
    Handle active_ = Handle::None;
    Handle dragging_ = Handle::None;
    int lineStep_ = 1;
    int pageStep_ = 1;
};

}  // namespace properties
