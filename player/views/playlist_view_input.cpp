// The playlist view's mouse and keyboard: the play button, double clicks, the
// typed-title search, the context menu, the tooltip, dragging one entry and
// files dropped on the view.
#include "player/frame/main_frame.h"
#include "player/frame/player_commands.h"
#include "player/playback/playback_controller.h"
#include "player/playlist/entry_media.h"
#include "player/playlist/playlist_model.h"
#include "player/views/playlist_icons.h"
#include "player/views/playlist_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWindow>

#include <utility>

namespace player {
namespace {

// A tooltip shows at most the first 80 characters of the entry's file path.
constexpr int kToolTipLength = 80;

// Only Shift or Control counts; Alt alone does not.
bool Modified(Qt::KeyboardModifiers modifiers) { return modifiers & (Qt::ShiftModifier | Qt::ControlModifier); }

}  // namespace

// Off every entry the result is empty, which viewportEvent takes as a request to hide the tooltip.
QString CPlaylistView::ToolTipAt(QPoint viewportPos) const {
    const playlist::PlaylistItem* item = model_.At(HitTest(viewportPos));
    return item ? QString::fromStdString(item->file).left(kToolTipLength) : QString();
}

bool CPlaylistView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), CellRect(HitTest(help->pos())));
        // The event is consumed in both cases, so the base class never shows a tooltip of its own.
        return true;
    }
    return CGridListView::viewportEvent(event);
}

bool CPlaylistView::event(QEvent* event) {
    // Escape ends a drag here rather than reaching the window's own Escape.
    if (event->type() == QEvent::ShortcutOverride && dragIndex_ >= 0 &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Escape to keyPressEvent as a key press, and that
        // press cancels the drag.
        event->accept();
        return true;
    }
    return CGridListView::event(event);
}

void CPlaylistView::keyPressEvent(QKeyEvent* event) {
    if (dragIndex_ >= 0 && event->key() == Qt::Key_Escape) {
        // Escape cancels the drag: nothing is dropped and the position is ignored.
        EndDrag(QPoint(), false);
        return;
    }
    if (HandleArrowKey(event->key(), event->modifiers()))
        return;
    const QString text = event->text();
    // A single printable character without Control or Alt feeds the title search; Shift is allowed
    // so capital letters can be typed.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TypeSearch(text.at(0));
        return;
    }
    CGridListView::keyPressEvent(event);
}

void CPlaylistView::TypeSearch(QChar key) {
    // The search gets the current clock time, the entry count and a function that gives each
    // entry's display title; a negative result leaves the selection alone. The clock must be set
    // with SetClock first, since it is called here unchecked.
    const int index = search_.Type(key, clock_(), Count(), [this](int i) {
        return QString::fromStdString(playlist::DisplayTitle(model_.Entries()[i]));
    });
    if (index < 0)
        return;
    SelectOnly(index);
    SetFocusIndex(index);
    EnsureVisible(index);
}

void CPlaylistView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Reset first, so a press that does not reach the end of this method can never start a drag.
    pressIndex_ = -1;
    if (Count() == 0) {
        setFocus(Qt::MouseFocusReason);
        // An empty view moves the main window.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
        return;
    }
    // On a view with entries, the middle button anywhere asks the frame to run Full Screen.
    if (event->button() == Qt::MiddleButton) {
        if (hooks_.execute)
            hooks_.execute(kCmdFullScreen);
        return;
    }
    const int index = HitTest(pos);
    // The play button counts only on the hot cell, so a press on any other cell's button area is
    // an ordinary press.
    if (index >= 0 && index == HotIndex() && PlayButtonRect(index).contains(pos)) {
        setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton) {
            buttonPressed_ = true;
            UpdateCell(index);
            // A left press on the paused entry resumes it; on any other entry, including the one
            // that plays, it plays that entry in the display view.
            const bool paused = IsPlaying(index) && playback_.state && playback_.state() == playback::kStatePaused;
            if (paused && playback_.togglePause)
                playback_.togglePause();
            else if (!paused && playback_.playEntry)
                playback_.playEntry(index, playback::kWhereDisplayView);
        } else if (event->button() == Qt::RightButton) {
            // A right press on the button swallows the context menu that follows it and plays the
            // entry inside this view, unless it is the current entry already.
            menuSuppressed_ = true;
            if (!IsPlaying(index) && playback_.playEntry)
                playback_.playEntry(index, playback::kWherePlaylistView);
        }
        return;
    }
    // Ordinary presses go to the base class for selection; only a left press records where a drag
    // could start.
    CGridListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressIndex_ = index;
        pressPos_ = pos;
    }
}

void CPlaylistView::mouseMoveEvent(QMouseEvent* event) {
    if (dragIndex_ >= 0) {
        // The release went elsewhere (the grab was lost): nothing is dropped.
        if (!(event->buttons() & Qt::LeftButton))
            EndDrag(QPoint(), false);
        else
            UpdateDrag(event->globalPosition().toPoint());
        return;
    }
    // A drag starts once the left button moves startDragDistance (Manhattan length) from the
    // press, and only while the pressed entry is the one selected entry. Example: with distance
    // 10, a press at (100,100) and a move to (106,105) give 11, and the drag starts.
    if ((event->buttons() & Qt::LeftButton) && pressIndex_ >= 0 &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance() &&
        SelectedIndexes().size() == 1 && IsSelected(pressIndex_)) {
        StartDrag(pressIndex_);
        // The image and cursor are placed at once rather than on the next move.
        UpdateDrag(event->globalPosition().toPoint());
        return;
    }
    CGridListView::mouseMoveEvent(event);
}

void CPlaylistView::mouseReleaseEvent(QMouseEvent* event) {
    // The hot cell is redrawn so its play button loses the pressed look.
    if (buttonPressed_) {
        buttonPressed_ = false;
        UpdateCell(HotIndex());
    }
    pressIndex_ = -1;
    // A left release during a drag drops the entry where the mouse is.
    if (dragIndex_ >= 0 && event->button() == Qt::LeftButton)
        EndDrag(event->globalPosition().toPoint(), true);
}

void CPlaylistView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = HitTest(pos);
    if (index >= 0) {
        if (index == HotIndex() && PlayButtonRect(index).contains(pos))
            return;  // the press played it already
        // Double-clicking the current entry only shows the display view; it does not restart the
        // entry.
        if (IsPlaying(index)) {
            if (hooks_.showDisplayView)
                hooks_.showDisplayView();
        } else if (playback_.playEntry) {
            playback_.playEntry(index, playback::kWhereDisplayView);
        }
        return;
    }
    // A double click on empty space shows the display view in the one-pane layout without Shift or
    // Control, and otherwise asks for Full Screen.
    const bool onePane = hooks_.onePaneLayout && hooks_.onePaneLayout();
    if (onePane && !Modified(event->modifiers())) {
        if (hooks_.showDisplayView)
            hooks_.showDisplayView();
    } else if (hooks_.execute) {
        hooks_.execute(kCmdFullScreen);
    }
}

void CPlaylistView::contextMenuEvent(QContextMenuEvent* event) {
    // std::exchange clears the flag whatever the reason, so a suppression covers one menu event at
    // most, and only a menu opened by the mouse is swallowed.
    if (std::exchange(menuSuppressed_, false) && event->reason() == QContextMenuEvent::Mouse)
        return;
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    ShowPopup(fromKeyboard ? QPoint() : event->globalPos(), fromKeyboard);
}

void CPlaylistView::ShowPopup(QPoint globalPos, bool fromKeyboard) {
    if (!hooks_.popup)
        return;
    int under;
    // From the keyboard, the menu opens on the focused cell: at its centre in the grid, or 64
    // pixels into the row at mid-height in the list. With no focus it opens at the viewport's
    // top-left corner.
    if (fromKeyboard) {
        under = FocusIndex();
        QPoint at(0, 0);
        if (under >= 0) {
            EnsureVisible(under);
            const QRect cell = CellRect(under);
            at = Metrics().IsGrid() ? cell.center() : QPoint(cell.left() + 64, cell.center().y());
        }
        globalPos = viewport()->mapToGlobal(at);
    } else {
        under = HitTest(viewport()->mapFromGlobal(globalPos));
    }
    // The default is Play Selected over an entry, else Next Pane in the one-pane layout, else 0
    // for none.
    int defaultCommand = 0;
    if (under >= 0)
        defaultCommand = kCmdPlaySelected;
    else if (hooks_.onePaneLayout && hooks_.onePaneLayout())
        defaultCommand = kCmdNextPane;
    hooks_.popup(QStringLiteral("_Playlist_"), globalPos, defaultCommand);
}

// Dragging one entry: the cell's picture follows the mouse, the cursor says
// what a drop would do and a white line marks where a reordered entry goes.

CPlaylistView::DropAction CPlaylistView::DropActionAt(QPoint globalPos) const {
    // Checked in order: inside the visible viewport reorders, elsewhere in the main window's frame
    // plays, and outside it removes. The main != this test keeps a view that is its own window
    // from counting twice.
    if (viewport()->rect().contains(viewport()->mapFromGlobal(globalPos)) && isVisible())
        return DropAction::Reorder;
    const QWidget* main = window();
    if (main != this && main->frameGeometry().contains(globalPos))
        return DropAction::Play;
    return DropAction::Remove;
}

QRect CPlaylistView::DropMarkerRect() const {
    if (dragIndex_ < 0 || dropSlot_ < 0)
        return {};
    // The marker is computed in content coordinates; subtracting the scroll offset turns it into
    // viewport coordinates.
    return Metrics().DropMarker(dropSlot_, Count()).translated(0, -verticalScrollBar()->value());
}

void CPlaylistView::StartDrag(int index) {
    dragIndex_ = index;
    dropSlot_ = -1;
    // The painter lives in its own block, so painting ends before the pixmap goes to the label.
    QPixmap picture(CellRect(index).size());
    {
        QPainter painter(&picture);
        DrawBackground(painter, picture.rect());
        DrawCell(painter, index, picture.rect(), {true, false, false});
    }
    // A parentless frameless tooltip window can float outside the main window, and passing mouse
    // events through keeps it from taking the events under the cursor. The view owns it until
    // EndDrag deletes it.
    dragImage_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragImage_->setPixmap(picture);
    dragImage_->resize(picture.size());
    dragImage_->setWindowOpacity(0.7);
}

void CPlaylistView::UpdateDrag(QPoint globalPos) {
    if (dragImage_) {
        dragImage_->move(globalPos + QPoint(8, 8));
        dragImage_->show();
    }
    const DropAction action = DropActionAt(globalPos);
    // The slot is found in content coordinates by adding the scroll offset, and it is -1 for any
    // action other than Reorder; the viewport is repainted only when the slot changes.
    const int slot = action == DropAction::Reorder
                         ? Metrics().DropSlot(viewport()->mapFromGlobal(globalPos) + QPoint(0, verticalScrollBar()->value()),
                                              Count())
                         : -1;
    if (slot != dropSlot_) {
        dropSlot_ = slot;
        viewport()->update();
    }
    // Removal while the loader runs shows the forbidden cursor; DropEntry ignores that drop as
    // well.
    if (action == DropAction::Remove && LoaderRunning()) {
        viewport()->setCursor(Qt::ForbiddenCursor);
        return;
    }
    DragCursor cursor = DragCursor::Remove;
    if (action == DropAction::Reorder)
        cursor = Metrics().VerticalMarker() ? DragCursor::ReorderAcross : DragCursor::ReorderDown;
    else if (action == DropAction::Play)
        cursor = DragCursor::Play;
    viewport()->setCursor(CursorFor(cursor));
}

void CPlaylistView::EndDrag(QPoint globalPos, bool drop) {
    // The index is saved and the drag state cleared before the drop, so DropEntry runs with no
    // drag in progress and no marker showing.
    const int index = dragIndex_;
    dragIndex_ = -1;
    dropSlot_ = -1;
    delete dragImage_;
    dragImage_ = nullptr;
    viewport()->unsetCursor();
    viewport()->update();
    if (drop)
        DropEntry(index, globalPos);
}

void CPlaylistView::DropEntry(int index, QPoint globalPos) {
    // The entry may be gone if the list changed during the drag.
    if (!model_.At(index))
        return;
    switch (DropActionAt(globalPos)) {
    case DropAction::Reorder: {
        const QPoint content = viewport()->mapFromGlobal(globalPos) + QPoint(0, verticalScrollBar()->value());
        const int to = MoveDestination(index, Metrics().DropSlot(content, Count()));
        // The selection and focus follow only a move that took place.
        if (to != index && model_.Move(index, to)) {
            SelectOnly(to);
            SetFocusIndex(to);
        }
        break;
    }
    case DropAction::Play:
        if (playback_.playEntry)
            playback_.playEntry(index, playback::kWhereDisplayView);
        break;
    case DropAction::Remove:
        // As the Remove command: stopping the loader now would drop the path it probes.
        if (!LoaderRunning())
            RemoveEntries({index});
        break;
    case DropAction::None: break;
    }
}

void CPlaylistView::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted while it hovers; dropEvent keeps only local paths,
    // and a drop with none does nothing.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CPlaylistView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CPlaylistView::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedLocalPaths(*event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop landed on this view, so insideView is true.
    DropPaths(paths, true, event->modifiers());
}

bool CPlaylistView::eventFilter(QObject* watched, QEvent* event) {
    // The filter acts once, on the first Expose of the main window while an auto-play entry waits:
    // it removes itself and clears waitingEntry_.
    if (waitingEntry_ && watched == window()->windowHandle() && event->type() == QEvent::Expose &&
        window()->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        const uint64_t entry = std::exchange(waitingEntry_, 0);
        // After the exposure has been handled: the window is drawn by then.
        QMetaObject::invokeMethod(this, [this, entry] { PlayWhenShown(entry); }, Qt::QueuedConnection);
        // Returning false lets the exposure still be handled normally.
        return false;
    }
    // The playback window over the playing cell.
    if (hosted_ && (watched == hosted_ || watched->parent() == hosted_)) {
        // The cell is looked up by entry id each time, because reordering and removal change its
        // index.
        const int index = model_.IndexOfId(hostedEntry_);
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
            // Hovering the playback window keeps its cell the hot one, as if the mouse were over
            // the cell; the window still gets the event.
            SetHotIndex(index);
            return false;
        case QEvent::MouseButtonDblClick:
            if (hooks_.movePlaybackToDisplay)
                hooks_.movePlaybackToDisplay();
            // A double click moves the playback to the display view and is consumed.
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // A left press selects the cell just as a click on it would and is consumed; other
                // buttons pass through to the window.
                ClickSelect(index, static_cast<QMouseEvent*>(event)->modifiers());
                return true;
            }
            return false;
        default: break;
        }
    }
    return CGridListView::eventFilter(watched, event);
}

}  // namespace player
