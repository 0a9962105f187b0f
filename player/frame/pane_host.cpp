/*
 * Lays out the display and playlist panes inside the frame, either side by side with a draggable
 * one-pixel gap or one at a time. Every setter stores its value and calls ApplyLayout, which
 * places, shows and hides the panes from the layout, the active pane, the stored playlist width
 * and the hidden flag. Mouse tracking lets the cursor change over the gap, and a left press there
 * starts a drag that resizes the playlist. The wheel anywhere in the host scrolls the playlist
 * whenever it is visible.
 */
#include "player/frame/pane_host.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace player {
namespace {

const QColor kGapColour(24, 24, 24);
constexpr int kGap = 1;            // between the panes
constexpr int kSplitterReach = 3;  // how near the gap the mouse takes the splitter

}  // namespace

// For example, a 16-pixel scroll bar and a 160-pixel thumbnail give 16 + 160 + 26 = 202.
int InitialPlaylistWidth(int scrollBarWidth, int thumbnailWidth) { return scrollBarWidth + thumbnailWidth + 26; }

PaneHost::PaneHost(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // paintEvent fills the whole host, so nothing behind it needs drawing. What shows between the
    // panes is the gap colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaneHost::SetPanes(QWidget* display, QWidget* playlist) {
    display_ = display;
    playlist_ = playlist;
    for (QWidget* pane : {display_, playlist_})
        if (pane && pane->parentWidget() != this)
            pane->setParent(this);
    ApplyLayout();
}

void PaneHost::SetLayoutMode(int layout) {
    // Any value other than side by side becomes one at a time.
    layout_ = layout == kLayoutSideBySide ? kLayoutSideBySide : kLayoutOneAtATime;
    ApplyLayout();
}

void PaneHost::SetPlaylistWidth(int width) {
    playlistWidth_ = std::max(0, width);
    ApplyLayout();
}

void PaneHost::SetPlaylistHidden(bool hidden) {
    playlistHidden_ = hidden;
    ApplyLayout();
}

bool PaneHost::PlaylistShown() const { return layout_ == kLayoutSideBySide || active_ == kPlaylistPane; }

void PaneHost::ActivatePane(int index) {
    // Any index other than the display pane activates the playlist.
    active_ = index == kDisplayPane ? kDisplayPane : kPlaylistPane;
    ApplyLayout();
    if (QWidget* pane = Pane(active_))
        pane->setFocus(Qt::OtherFocusReason);
    emit paneActivated(layout_, layout_ == kLayoutOneAtATime && active_ == kPlaylistPane);
}

void PaneHost::NextPane() { ActivatePane((active_ + 1) % 2); }
void PaneHost::PreviousPane() { ActivatePane((active_ + 1) % 2); }  // two panes: the other one either way

void PaneHost::ApplyLayout() {
    // Does nothing until SetPanes has given both panes.
    if (!display_ || !playlist_)
        return;
    const QRect client = rect();
    if (layout_ == kLayoutSideBySide && playlistHidden_) {
        display_->setGeometry(client);
        display_->show();
        playlist_->hide();
    } else if (layout_ == kLayoutSideBySide) {
        // Never wider than half of the host, also after the host shrinks; a
        // host not yet on screen has no size of its own to shrink the width to.
        const int playlistWidth = std::min(playlistWidth_, MaxPlaylistWidth());
        // Example: an 800-pixel host with playlistWidth_ 300 caps at 400 and keeps 300. The
        // playlist starts at x 500, the display is 499 wide, and the gap is at x 499.
        if (isVisible())
            playlistWidth_ = playlistWidth;
        const int playlistLeft = client.width() - playlistWidth;
        playlist_->setGeometry(playlistLeft, 0, playlistWidth, client.height());
        display_->setGeometry(0, 0, std::max(0, playlistLeft - kGap), client.height());
        display_->show();
        playlist_->show();
    } else {
        QWidget* shown = Pane(active_);
        // With only two panes, 1 - active_ is always the other one.
        QWidget* hidden = Pane(1 - active_);
        shown->setGeometry(client);
        shown->show();
        hidden->hide();
    }
    update();
}

bool PaneHost::OnSplitter(int x) const {
    if (layout_ != kLayoutSideBySide || !display_)
        return false;
    const int gapLeft = display_->geometry().right() + 1;
    // With the gap at x 499, presses from x 496 to 503 take the splitter.
    return x >= gapLeft - kSplitterReach && x <= gapLeft + kGap + kSplitterReach;
}

void PaneHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void PaneHost::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kGapColour);
}

void PaneHost::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && OnSplitter(x)) {
        dragging_ = true;
        // Stores where in the splitter the press landed, so the gap does not jump to the cursor
        // when the drag starts.
        dragOffset_ = x - (width() - playlistWidth_);
        return;
    }
    QWidget::mousePressEvent(event);
}

void PaneHost::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (dragging_) {
        // With an offset of 0 on an 800-pixel host, moving to x 450 makes the width 800 - 450 =
        // 350, limited to 0 to 400.
        SetPlaylistWidth(std::clamp(width() - (x - dragOffset_), 0, MaxPlaylistWidth()));
        return;
    }
    setCursor(OnSplitter(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void PaneHost::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void PaneHost::wheelEvent(QWheelEvent* event) {
    // The wheel always scrolls the playlist, wherever it turns in the host.
    if (playlist_ && playlist_->isVisible()) {
        // The copy's position is mapped into the playlist's coordinates, so the playlist scrolls
        // as if the wheel turned over it.
        QWheelEvent copy(playlist_->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                         event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                         event->phase(), event->inverted());
        QApplication::sendEvent(playlist_, &copy);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

}  // namespace player
