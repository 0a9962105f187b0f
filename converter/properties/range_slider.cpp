/*
 * Draws and drives a slider with two handles over the values 0..maximum_. PixelOf turns values
 * into pixels over the channel from ChannelRect, and SliderValueAt turns pixels back into values;
 * HandleRect and HandleAt build on PixelOf for drawing and hit tests. Mouse drags and keys move a
 * handle through MoveHandle, which clamps the value and emits a "moving" signal during a drag, or
 * a "moved" one after a drag or a key press. Only usable handles are drawn, hit or moved, and
 * active_ is the handle the keys act on.
 */
#include "converter/properties/range_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace properties {

namespace {

constexpr int kHandleWidth = 9;
constexpr int kChannelHeight = 6;
constexpr int kHeight = 32;  // the thumb length of the original control

}  // namespace

int SliderValueAt(int x, int channelLeft, int channelWidth, int maximum) {
    // A zero or negative maximum, or an empty channel, gives 0.
    if (maximum <= 0 || channelWidth <= 0) return 0;
    // Example: maximum 1000 on a channel starting at x 11 and 218 pixels wide. x 11 gives 1000 ÷
    // 218 × 1 ≈ 4.6, truncated to 4; x 228 gives exactly 1000; x 229 and beyond clamp to 1000.
    const double value = static_cast<double>(maximum) / channelWidth * (x - channelLeft + 1);
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(maximum)));
}

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

QSize RangeSlider::sizeHint() const { return {240, kHeight}; }

void RangeSlider::SetMaximum(int maximum) {
    maximum_ = maximum;
    // The kept selection is clamped again so it stays inside a smaller range.
    start_ = Clamp(start_);
    end_ = Clamp(end_);
    update();
}

// With a negative maximum every value is 0, since std::clamp needs its low bound not above its
// high one.
int RangeSlider::Clamp(int value) const { return maximum_ < 0 ? 0 : std::clamp(value, 0, maximum_); }

void RangeSlider::SetSelection(int start, int end) {
    start_ = Clamp(start);
    end_ = Clamp(end);
    update();
}

void RangeSlider::SetHandleUsable(Handle handle, bool usable) {
    if (handle == Handle::Start) startUsable_ = usable;
    if (handle == Handle::End) endUsable_ = usable;
    // A handle made unusable stops being active or dragged. Then, if none is active, the start
    // handle is picked if usable, else the end, else none.
    if (!HandleUsable(active_)) active_ = Handle::None;
    if (!HandleUsable(dragging_)) dragging_ = Handle::None;
    if (active_ == Handle::None) active_ = startUsable_ ? Handle::Start : endUsable_ ? Handle::End : Handle::None;
    update();
}

bool RangeSlider::HandleUsable(Handle handle) const {
    return (handle == Handle::Start && startUsable_) || (handle == Handle::End && endUsable_);
}

void RangeSlider::SetSteps(int line, int page) {
    lineStep_ = std::max(1, line);
    pageStep_ = std::max(1, page);
}

QRect RangeSlider::ChannelRect() const {
    // The channel is inset by a handle's width plus 2 on each side, so the handles fit beside it.
    // At the 240 × 32 size hint it spans x 11 to 228 (218 pixels wide) and is 6 high from y 13.
    const int left = kHandleWidth + 2;
    return {left, (height() - kChannelHeight) / 2, std::max(1, width() - 2 * left), kChannelHeight};
}

int RangeSlider::PixelOf(int value) const {
    const QRect channel = ChannelRect();
    if (maximum_ <= 0) return channel.left();
    // Maps 0 to the channel's first pixel and maximum_ to its last. With maximum 1000 and width
    // 218, 500 lands at 11 + 500 × 217 ÷ 1000 = 119; the 64-bit product keeps large values from
    // overflowing.
    return channel.left() + static_cast<int>(static_cast<int64_t>(value) * (channel.width() - 1) / maximum_);
}

QRect RangeSlider::HandleRect(Handle handle) const {
    const int top = 4, bottom = height() - 4;
    // The start handle ends on the start's pixel and reaches left of it; the end handle starts on
    // the end's pixel and reaches right. Each spans 10 pixels and leaves 4 pixels above and below.
    if (handle == Handle::Start) return QRect(QPoint(PixelOf(start_) - kHandleWidth, top), QPoint(PixelOf(start_), bottom));
    if (handle == Handle::End) return QRect(QPoint(PixelOf(end_), top), QPoint(PixelOf(end_) + kHandleWidth, bottom));
    return {};
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect channel = ChannelRect();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(channel, 2, 2);
    if (maximum_ >= 0) {
        // The highlight runs between the smaller and larger value, since the start may lie past
        // the end.
        const int a = PixelOf(std::min(start_, end_)), b = PixelOf(std::max(start_, end_));
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRect(QRect(QPoint(a, channel.top() + 1), QPoint(b, channel.bottom() - 1)));
    }
    for (Handle handle : {Handle::Start, Handle::End}) {
        if (!HandleUsable(handle)) continue;
        const QRect box = HandleRect(handle);
        const bool lit = handle == active_ && hasFocus();
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(lit ? palette().color(QPalette::Highlight) : palette().color(QPalette::Light));
        // A bracket pointing at its end of the selection.
        QPolygon shape;
        if (handle == Handle::Start)
            shape << box.topLeft() << box.topRight() << box.bottomRight() << box.bottomLeft()
                  << QPoint(box.left(), box.top() + box.height() / 2);
        else
            shape << box.topLeft() << box.topRight() << QPoint(box.right(), box.top() + box.height() / 2)
                  << box.bottomRight() << box.bottomLeft();
        painter.drawPolygon(shape);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

RangeSlider::Handle RangeSlider::HandleAt(const QPoint& pos) const {
    // The end handle first: when both sit at one place, the end is on top.
    for (Handle handle : {Handle::End, Handle::Start})
        if (HandleUsable(handle) && HandleRect(handle).adjusted(-2, 0, 2, 0).contains(pos)) return handle;
    return Handle::None;
}

void RangeSlider::MoveHandle(Handle handle, int value, bool dragging) {
    int& target = handle == Handle::Start ? start_ : end_;
    target = Clamp(value);
    update();
    if (handle == Handle::Start && dragging)
        emit startHandleMoving(start_, end_);
    else if (handle == Handle::Start)
        emit startHandleMoved(start_, end_);
    else if (dragging)
        emit endHandleMoving(start_, end_);
    else
        emit endHandleMoved(start_, end_);
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = HandleAt(event->position().toPoint());
    // A press off every handle starts no drag and leaves the active handle as it was.
    if (dragging_ != Handle::None) active_ = dragging_;
    update();
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ == Handle::None || !(event->buttons() & Qt::LeftButton)) return;
    const QRect channel = ChannelRect();
    const int value = SliderValueAt(event->position().toPoint().x(), channel.left(), channel.width(), maximum_);
    // A signal goes out only when the value under the cursor differs from the handle's.
    if (value != (dragging_ == Handle::Start ? start_ : end_)) MoveHandle(dragging_, value, true);
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_ == Handle::None) return;
    const Handle released = dragging_;
    dragging_ = Handle::None;
    // The release reports the handle's last value again as "moved", so listeners get a final
    // report after a drag even if nothing moved.
    MoveHandle(released, released == Handle::Start ? start_ : end_, false);
}

void RangeSlider::CycleActiveHandle() {
    // With both handles usable the active one switches, and from none it becomes the start; with
    // one usable, that one becomes active.
    if (startUsable_ && endUsable_)
        active_ = active_ == Handle::Start ? Handle::End : Handle::Start;
    else
        active_ = startUsable_ ? Handle::Start : endUsable_ ? Handle::End : Handle::None;
    update();
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_L:
        // L and R pick the start or end handle only when it is usable; otherwise the active handle
        // is kept.
        if (startUsable_) active_ = Handle::Start;
        update();
        return;
    case Qt::Key_R:
        if (endUsable_) active_ = Handle::End;
        update();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: CycleActiveHandle(); return;
    default: break;
    }
    // Moving keys go to the base class when no usable handle is active or a drag is under way.
    if (!HandleUsable(active_) || dragging_ != Handle::None) return QWidget::keyPressEvent(event);
    const int current = active_ == Handle::Start ? start_ : end_;
    int value = current;
    switch (event->key()) {
    case Qt::Key_Left: value = current - lineStep_; break;
    case Qt::Key_Right: value = current + lineStep_; break;
    case Qt::Key_PageUp: value = current - pageStep_; break;
    case Qt::Key_PageDown: value = current + pageStep_; break;
    // Home and End jump to the range's ends. Every other value is clamped in MoveHandle, so Left
    // at 0 stays at 0 but still reports "moved".
    case Qt::Key_Home: value = 0; break;
    case Qt::Key_End: value = maximum_; break;
    default: return QWidget::keyPressEvent(event);
    }
    MoveHandle(active_, value, false);
}

}  // namespace properties
