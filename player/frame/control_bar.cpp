/*
 * Implements the bar's widgets. SeekSlider converts between x positions and milliseconds using the
 * style's groove and handle rectangles; it also draws chapter ticks and shows the time under the
 * mouse as a tooltip. TimeText paints the formatted time in two colours and reports clicks.
 * ControlBar builds every element once and stores it in elements_ by BarElement. ApplyLayout
 * places the elements using LayOutControlBar whenever the width, time-text width or view switch
 * changes. Set* calls push playback state in. User input leaves only as signals, and bitmaps_
 * remembers each button's picture so an unchanged one is not redrawn.
 */
#include "player/frame/control_bar.h"

#include "common/tools/formatters.h"
#include "common/widgets/control_id.h"
#include "player/frame/bar_images.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace player {
namespace {

const QColor kTimeColour(224, 224, 224);
const QColor kTotalColour(128, 128, 128);
const QColor kTimeBackground(48, 48, 48);

// Shared by the seek and volume sliders. The handle's -5px vertical margin lets the 11-pixel
// handle overhang the 4-pixel groove.
QString SliderStyle() {
    return QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: #303030; border: 1px solid #181818; }"
        "QSlider::sub-page:horizontal { background: #5a8fd0; }"
        "QSlider::handle:horizontal { width: 11px; margin: -5px 0; border-radius: 5px; background: #e0e0e0; }");
}

}  // namespace

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setMouseTracking(true);
    setStyleSheet(SliderStyle());
}

// The handle's centre travels from half a handle in from the groove's left edge to half a handle
// in from its right edge, so the usable span is the groove width less the handle width. The span
// is at least 1. Example: a groove from 0 to 200 with an 11-pixel handle gives a span of 189. Then
// x = 100 becomes position 95, which is about 30,159 on a 0..60000 range.
int SeekSlider::ValueAt(int x) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int span = std::max(1, groove.width() - handle.width());
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x - groove.left() - handle.width() / 2, span);
}

// Uses the same groove, handle and span as ValueAt, then adds back the groove's left edge and half
// the handle width.
int SeekSlider::PositionOf(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int span = std::max(1, groove.width() - handle.width());
    return groove.left() + handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
}

void SeekSlider::SetMarks(std::vector<SeekMark> marks) {
    // The stable sort keeps marks with equal times in the order given. TipAt then uses the later
    // of them.
    std::stable_sort(marks.begin(), marks.end(), [](const SeekMark& a, const SeekMark& b) { return a.ms < b.ms; });
    marks_ = std::move(marks);
    update();
}

QString SeekSlider::TipAt(int value) const {
    QString tip = QString::fromStdString(tools::FormatMilliseconds(value));
    const SeekMark* inside = nullptr;
    // The marks are sorted, so this ends on the last mark at or before the value, which is the
    // chapter containing it. Before the first mark nothing matches and only the time is shown.
    for (const SeekMark& mark : marks_)
        if (mark.ms <= value)
            inside = &mark;
    if (inside && !inside->title.isEmpty())
        tip += QStringLiteral(" - ") + inside->title;
    return tip;
}

void SeekSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // With no range, for example while idle at 0..0, there is nowhere to place a tick.
    if (marks_.empty() || maximum() <= minimum())
        return;
    QPainter painter(this);
    painter.setPen(QColor(224, 224, 224));
    const int middle = height() / 2;
    for (const SeekMark& mark : marks_) {
        if (mark.ms <= minimum() || mark.ms > maximum())
            continue;  // the first chapter's mark would sit on the slider's start
        const int x = PositionOf(mark.ms);
        // Each tick is 10 pixels tall, centred on the slider's middle.
        painter.drawLine(x, middle - 5, x, middle + 5);
    }
}

void SeekSlider::mouseMoveEvent(QMouseEvent* event) {
    // There is no tip until a duration has set the range. setToolTip keeps a later hover tooltip
    // showing the same text as showText.
    if (timeTips_ && maximum() > 0) {
        const QString tip = TipAt(ValueAt(event->position().toPoint().x()));
        setToolTip(tip);
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    }
    QSlider::mouseMoveEvent(event);
}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
    // A click on the groove jumps there, as people expect of a seek bar.
    if (event->button() == Qt::LeftButton && maximum() > minimum() && isEnabled()) {
        // Marking the slider down first makes setSliderPosition emit sliderMoved, which ControlBar
        // turns into a seek. It also makes SetPosition ignore playback updates during the jump.
        setSliderDown(true);
        setSliderPosition(ValueAt(event->position().toPoint().x()));
        triggerAction(QAbstractSlider::SliderMove);
    }
    QSlider::mousePressEvent(event);
}

bool SeekSlider::event(QEvent* event) {
    // Blocks the text that the last setToolTip left behind from appearing once time tips are off.
    if (event->type() == QEvent::ToolTip && !timeTips_)
        return true;  // no stale time once the playback has ended
    return QSlider::event(event);
}

TimeText::TimeText(QWidget* parent) : QWidget(parent) {
    setToolTip(QStringLiteral("Toggle between elapsed and remaining time"));
    setCursor(Qt::PointingHandCursor);
}

void TimeText::SetTimes(int64_t positionMs, int64_t durationMs) {
    position_ = positionMs;
    duration_ = durationMs;
    update();
}

void TimeText::SetMode(TimeTextMode mode) {
    mode_ = mode;
    update();
}

QString TimeText::Text() const { return QString::fromStdString(FormatTimeText(mode_, position_, duration_)); }

void TimeText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the background 2 pixels short of the top and bottom.
    p.fillRect(rect().adjusted(0, 2, 0, -2), kTimeBackground);
    const QString text = Text();
    // Splits the text at " / ", so the elapsed or remaining part is drawn bright and " / total"
    // dim. For "01:23 / 04:56" the parts are "01:23" and " / 04:56"; modes without the total leave
    // rest empty.
    const int slash = text.indexOf(QStringLiteral(" / "));
    const QString first = slash < 0 ? text : text.left(slash);
    const QString rest = slash < 0 ? QString() : text.mid(slash);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics metrics(font);
    // The whole text is centred, and the second part starts where the first ends. If the text is
    // wider than the widget, x goes negative.
    int x = (width() - metrics.horizontalAdvance(text)) / 2;
    p.setPen(kTimeColour);
    p.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, first);
    x += metrics.horizontalAdvance(first);
    p.setPen(kTotalColour);
    p.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, rest);
}

void TimeText::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// The background tiles cover the whole width, so the bar declares itself opaque. Elements are
// created from left to right. SetPlayState(0) at the end needs seek_ and time_ to exist already.
ControlBar::ControlBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kControlBarHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 3px; background: transparent; }"
                                 "QToolButton:hover { background: rgba(255, 255, 255, 28); }"
                                 "QToolButton:pressed { background: rgba(255, 255, 255, 56); }"));
    AddButton(BarElement::PlayPause, kCmdPlayPause, kBmpPlay, QStringLiteral("Play/Pause (Ctrl+P)"));
    AddButton(BarElement::Stop, kCmdStop, kBmpStop, QStringLiteral("Stop (Ctrl+S)"));
    AddButton(BarElement::Previous, kCmdPrevious, kBmpPrevious, QStringLiteral("Previous (Ctrl+B)"));
    AddButton(BarElement::Next, kCmdNext, kBmpNext, QStringLiteral("Next (Ctrl+F)"));

    seek_ = new SeekSlider(this);
    seek_->setRange(0, 0);
    elements_[BarElement::SeekSlider] = seek_;
    // While dragging, the time text follows the handle, because SetPosition ignores playback
    // updates as long as the slider is down.
    connect(seek_, &QSlider::sliderMoved, this, [this](int value) {
        time_->SetTimes(value, time_->Duration());
        emit seekRequested(value);
    });

    time_ = new TimeText(this);
    elements_[BarElement::TimeText] = time_;
    // A click on the time text is reported as a command; the bar does not switch the mode itself.
    connect(time_, &TimeText::clicked, this, [this] { emit commandTriggered(kCmdTimeTextSwitch); });

    AddButton(BarElement::Mute, kCmdMute, kBmpVolumeHigh, QStringLiteral("Mute/Unmute (F8)"));
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setRange(0, 100);
    volume_->setValue(volumeValue_);
    volume_->setToolTip(QStringLiteral("Volume"));
    volume_->setStyleSheet(SliderStyle());
    elements_[BarElement::Volume] = volume_;
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        // If the value already equals volumeValue_, nothing is emitted again. The check also lets
        // the constructor's setValue(100) pass silently.
        if (value == volumeValue_) return;
        volumeValue_ = value;
        SetButtonBitmap(BarElement::Mute, MuteButtonBitmap(muted_, value));
        emit volumeRequested(value);
    });

    AddButton(BarElement::Zoom, kCmdZoomStep, kBmpZoom, QStringLiteral("Zoom in/out"));
    AddButton(BarElement::FullScreen, kCmdFullScreen, kBmpEnterFullScreen, QStringLiteral("Full screen (Alt+Enter)"));
    AddButton(BarElement::ViewSwitch, kCmdNextPane, kBmpToDisplay, QStringLiteral("Go to display view (F6)"));
    SetPlayState(0);
}

// The button must be in elements_ before SetButtonBitmap, which looks it up there.
QToolButton* ControlBar::AddButton(BarElement element, int command, int bitmap, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    widgets::SetControlId(button, command);
    connect(button, &QToolButton::clicked, this, [this, command] { emit commandTriggered(command); });
    elements_[element] = button;
    SetButtonBitmap(element, bitmap);
    return button;
}

void ControlBar::SetButtonBitmap(BarElement element, int bitmap) {
    auto* button = qobject_cast<QToolButton*>(Element(element));
    // Non-button elements are skipped. operator[] stores 0 for a button's first call, and no bar
    // bitmap number is 0, so the first picture is always drawn.
    if (!button || bitmaps_[element] == bitmap)
        return;
    bitmaps_[element] = bitmap;
    const QSize size(kBarButtonHeight, kBarButtonHeight);
    // The icon is rendered at the bar's current device-pixel ratio, 23x23 logical pixels.
    button->setIcon(QIcon(BarImage(bitmap, size, devicePixelRatioF())));
    button->setIconSize(size);
}

QWidget* ControlBar::Element(BarElement element) const {
    const auto it = elements_.find(element);
    return it == elements_.end() ? nullptr : it->second;
}

int ControlBar::ButtonBitmap(BarElement element) const {
    const auto it = bitmaps_.find(element);
    // Returns 0 for elements that never had a picture, such as the sliders.
    return it == bitmaps_.end() ? 0 : it->second;
}

void ControlBar::SetPlayState(int state) {
    state_ = state;
    // Only state 2 shows the pause glyph. Time tips are on while playing (2) or paused (3).
    SetButtonBitmap(BarElement::PlayPause, state == 2 ? kBmpPause : kBmpPlay);
    seek_->SetTimeTips(state == 2 || state == 3);
    // Idle clears the handle, the time text and the range, so nothing remains seekable.
    if (state == 0) {
        seek_->setValue(0);
        time_->SetTimes(0, 0);
        seek_->setRange(0, 0);
    }
}

void ControlBar::SetDuration(int64_t ms) {
    // QSlider holds an int, so the duration is clamped to 0..INT32_MAX milliseconds; the time text
    // keeps the full int64 value. ApplyLayout follows because the time text widens at one hour.
    seek_->setRange(0, static_cast<int>(std::clamp<int64_t>(ms, 0, INT32_MAX)));
    time_->SetTimes(time_->Position(), ms);
    ApplyLayout();  // the time text's width follows the duration
}

void ControlBar::SetPosition(int64_t ms) {
    // Playback updates would otherwise pull the handle away from the user's drag.
    if (seek_->isSliderDown())
        return;
    seek_->setValue(static_cast<int>(std::clamp<int64_t>(ms, 0, INT32_MAX)));
    time_->SetTimes(ms, time_->Duration());
}

void ControlBar::SetVolume(int volume, bool muted) {
    volumeValue_ = std::clamp(volume, 0, 100);
    muted_ = muted;
    // Blocking signals keeps a volume set from outside from coming back out as volumeRequested.
    const QSignalBlocker block(volume_);
    volume_->setValue(volumeValue_);
    SetButtonBitmap(BarElement::Mute, MuteButtonBitmap(muted, volumeValue_));
}

void ControlBar::SetFullScreen(bool fullScreen) {
    SetButtonBitmap(BarElement::FullScreen, fullScreen ? kBmpLeaveFullScreen : kBmpEnterFullScreen);
}

void ControlBar::SetViewSwitch(bool shown, bool playlistShown) {
    viewSwitchShown_ = shown;
    QWidget* button = Element(BarElement::ViewSwitch);
    // The view switch always exists, since the constructor creates it.
    button->setVisible(shown);
    SetButtonBitmap(BarElement::ViewSwitch, playlistShown ? kBmpToDisplay : kBmpToPlaylist);
    button->setToolTip(playlistShown ? QStringLiteral("Go to display view (F6)") : QStringLiteral("Go to playlist view (F6)"));
    ApplyLayout();
}

void ControlBar::SwitchTimeTextMode() {
    time_->SetMode(NextTimeTextMode(time_->Mode()));
    ApplyLayout();
}

void ControlBar::ApplyLayout() {
    // items_ is kept for contextMenuEvent. A hidden view switch is not in the list, so its
    // geometry stays as it was.
    items_ = LayOutControlBar(width(), height(), TimeTextWidth(time_->Mode(), time_->Duration()), viewSwitchShown_);
    for (const BarItem& item : items_)
        if (QWidget* w = Element(item.element))
            w->setGeometry(item.rect);
}

void ControlBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void ControlBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The strip is rebuilt on each paint and tiled every 8 pixels. The last tile may run past the
    // right edge and is clipped.
    const QPixmap strip = BarBackgroundStrip(height());
    for (int x = 0; x < width(); x += strip.width())
        p.drawPixmap(x, 0, strip);
}

void ControlBar::mousePressEvent(QMouseEvent* event) {
    // The bar's empty area moves the window, as its caption would.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void ControlBar::contextMenuEvent(QContextMenuEvent* event) {
    // Uses the last layout. Before the first layout items_ is empty, every left edge reads as 1 <<
    // 30, and the result is "_Play_".
    const QString popup = QString::fromStdString(PopupForBarPosition(items_, event->pos().x()));
    emit popupRequested(popup, event->globalPos());
}

}  // namespace player
