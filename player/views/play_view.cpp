/*
 * Implements CPlayView, which hosts the playback window. Zoom commands are handled here; playback,
 * track and chapter commands go to the controller, whose enabled and checked state is reported for
 * menus. SetFrameHooks supplies an executor, a one-pane query and a popup shower, and the actions
 * that need a hook do nothing without it. An event filter on the playback window and its surface
 * sends their presses and context menus to the view's own handlers, so the picture and its border
 * act as one area.
 */
#include "player/views/play_view.h"

#include "player/frame/player_commands.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "player/playback/video_layout.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <set>

namespace player {
namespace {

const std::set<int> kZoomCommands = {kCmdZoomFit, kCmdZoom50, kCmdZoom100, kCmdZoom200, kCmdZoomStep};
const std::set<int> kPlaybackCommands = {
    kCmdPlayPause, kCmdStop,       kCmdForward10s, kCmdBackward10s, kCmdForward1min, kCmdBackward1min,
    kCmdPrevious,  kCmdNext,       kCmdRepeatAll,  kCmdRepeatCurrent, kCmdMute,      kCmdVolumeUp,
    kCmdVolumeDown, kCmdCloseAfter, kCmdShutdownAfter};

// True when Shift or Ctrl is held; Alt is ignored.
bool Modified(const QInputEvent* event) {
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

}  // namespace

CPlayView::CPlayView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The playback window fills the view, and filters on it and its surface let the view see their
    // mouse events.
    window_ = new playback::PlaybackWindow(this);
    window_->setGeometry(rect());
    window_->installEventFilter(this);
    window_->Surface()->installEventFilter(this);
}

void CPlayView::SetFrameHooks(std::function<void(int)> execute, std::function<bool()> onePaneLayout,
                              std::function<void(const QString&, const QPoint&, int)> popup) {
    execute_ = std::move(execute);
    onePaneLayout_ = std::move(onePaneLayout);
    popup_ = std::move(popup);
}

int CPlayView::Zoom() const { return window_->Engine().Zoom; }

// With a controller the zoom goes through it; otherwise it is written straight into the engine.
// The video is laid out again either way.
void CPlayView::SetZoom(int zoom) {
    if (controller_)
        controller_->SetZoom(zoom);
    else
        window_->Engine().Zoom = zoom;
    window_->LayoutVideo();
}

// Zoom commands are handled even without a controller; all other commands need one.
bool CPlayView::Handles(int id) const {
    return kZoomCommands.count(id) ||
           (controller_ && (kPlaybackCommands.count(id) || controller_->Tracks().Handles(id) ||
                            controller_->Chapters().Handles(id)));
}

void CPlayView::Execute(int id) {
    switch (id) {
    case kCmdZoomFit: SetZoom(playback::kZoomFit); return;
    case kCmdZoom50: SetZoom(playback::kZoom50); return;
    case kCmdZoom100: SetZoom(playback::kZoom100); return;
    case kCmdZoom200: SetZoom(playback::kZoom200); return;
    case kCmdZoomStep: SetZoom(playback::NextZoomStep(Zoom())); return;
    default:
        if (controller_)
            controller_->Execute(id);
    }
}

CommandState CPlayView::State(int id) const {
    CommandState state;
    const int zoom = Zoom();
    switch (id) {
    // Fields are enabled, checkable, checked and text.
    case kCmdZoomFit: return {true, true, zoom == playback::kZoomFit, {}};
    case kCmdZoom50: {
        const playback::PlaybackEngine& engine = window_->Engine();
        const playback::VideoGeometry video{engine.VideoWidth(), engine.VideoHeight(), 0, 0};
        // 50% is enabled only when HalfZoomAllowed accepts the video's size, with zero offsets.
        return {playback::HalfZoomAllowed(video), true, zoom == playback::kZoom50, {}};
    }
    case kCmdZoom100: return {true, true, zoom == playback::kZoom100, {}};
    case kCmdZoom200: return {true, true, zoom == playback::kZoom200, {}};
    case kCmdZoomStep: return state;
    default:
        if (controller_) {
            const playback::CommandState s = controller_->StateOf(id);
            // The repeat, mute and after-playback toggles are checkable even when the controller
            // does not mark them so.
            const bool checkable = s.checkable || id == kCmdRepeatAll || id == kCmdRepeatCurrent ||
                                   id == kCmdMute || id == kCmdCloseAfter || id == kCmdShutdownAfter;
            return {s.enabled, checkable, s.checked, s.text};
        }
    }
    return state;
}

void CPlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Not while it plays over a cell of the playlist.
    if (window_->parentWidget() == this)
        window_->setGeometry(rect());
}

void CPlayView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

bool CPlayView::eventFilter(QObject* watched, QEvent* event) {
    // A press on the picture toggles pause; elsewhere in the view it moves the window.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left press on the surface is consumed even when no executor is set.
        if (mouse->button() == Qt::LeftButton && watched == window_->Surface()) {
            if (execute_) execute_(kCmdPlayPause);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::ContextMenu) {
        // The playback window's own background behaves as the view's.
        if (watched == window_ || watched == window_->Surface()) {
            if (event->type() == QEvent::ContextMenu) {
                auto* menu = static_cast<QContextMenuEvent*>(event);
                ShowVideoPopup(menu->globalPos(), watched == window_->Surface(),
                               menu->reason() == QContextMenuEvent::Keyboard, menu->modifiers());
                return true;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The copy maps the global position into view coordinates, so the view's handlers see
            // it as their own event.
            QMouseEvent copy(event->type(), mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                             mouse->button(), mouse->buttons(), mouse->modifiers());
            if (event->type() == QEvent::MouseButtonDblClick && watched == window_->Surface())
                return true;  // the first press already toggled pause
            if (event->type() == QEvent::MouseButtonPress) mousePressEvent(&copy);
            else mouseDoubleClickEvent(&copy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPlayView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // A left press starts a system move of the top-level window; a middle press toggles full
    // screen.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    else if (event->button() == Qt::MiddleButton && execute_)
        execute_(kCmdFullScreen);
}

void CPlayView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !execute_)
        return;
    const bool onePane = onePaneLayout_ && onePaneLayout_();
    // In a one-pane layout without Shift or Ctrl this goes to the next pane; otherwise it toggles
    // full screen.
    execute_(onePane && !Modified(event) ? kCmdNextPane : kCmdFullScreen);
}

void CPlayView::contextMenuEvent(QContextMenuEvent* event) {
    ShowVideoPopup(event->globalPos(), false, event->reason() == QContextMenuEvent::Keyboard, event->modifiers());
}

void CPlayView::ShowVideoPopup(const QPoint& globalPos, bool onVideo, bool fromKeyboard,
                               Qt::KeyboardModifiers modifiers) {
    if (!popup_)
        return;
    const bool onePane = onePaneLayout_ && onePaneLayout_();
    const bool modified = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    int defaultCommand = 0;
    // Off the picture, the default command matches the double-click choice; on the picture there
    // is none (0).
    if (!onVideo)
        defaultCommand = onePane && !modified ? kCmdNextPane : kCmdFullScreen;
    // A menu opened from the keyboard appears just inside the view's corner instead of at the
    // cursor.
    popup_(QStringLiteral("_Video_"), fromKeyboard ? mapToGlobal(QPoint(5, 5)) : globalPos, defaultCommand);
}

void CPlayView::keyPressEvent(QKeyEvent* event) {
    // Typed-text keys are tried first, then named keys without Shift, and both only when neither
    // Ctrl nor Alt is held.
    if (execute_ && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (const TypedKey& key : DisplayViewKeys()) {
            if (event->text() == QLatin1String(key.text)) {
                execute_(key.id);
                return;
            }
        }
        for (const NamedKey& key : DisplayViewNamedKeys()) {
            if (event->key() == key.key && !(event->modifiers() & Qt::ShiftModifier)) {
                execute_(key.id);
                return;
            }
        }
    }
    static const std::pair<QChar, int> kKeys[] = {
        {'c', kCmdPrevious}, {'v', kCmdNext}, {'x', kCmdStop}, {'z', kCmdPlayPause}, {'f', kCmdFullScreen}};
    // The fixed letters match case-insensitively with any modifiers. Shift+Z gives "Z", lowered to
    // "z", so it plays or pauses if no earlier table claimed it. Keys that match nothing go to
    // QWidget.
    const QString text = event->text().toLower();
    for (const auto& [key, command] : kKeys) {
        if (text == key && execute_) {
            execute_(command);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace player
