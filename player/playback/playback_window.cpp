/*
 * Hosts the engine's picture in a native child surface and receives the engine's reports through a
 * message window. The message window's handle becomes the engine's CallbackWindow, and the
 * surface's native id becomes its DisplayWindow. Copy-data messages go to the engine's
 * HandleEvent. LayoutVideo places the surface on each resize and on each ShowSurface call, and
 * keeps it hidden until a start has been marked and the layout is non-empty. paintEvent draws over
 * black: a standing notice above the middle, a timed notice below it, and three loading dots, each
 * animated or cleared by its own timer.
 */
#include "playback_window.h"

#include "player/playback/video_layout.h"
#include "platform/copydata_wire.h"

#include <QPainter>
#include <QPalette>

namespace playback {

PlaybackWindow::PlaybackWindow(QWidget* parent)
    : QWidget(parent), surface_(new QWidget(this)), loadingTimer_(new QTimer(this)), noticeTimer_(new QTimer(this)) {
    noticeTimer_->setSingleShot(true);
    // When a notice's time is up it is cleared and the window repainted; ShowNotice restarts the
    // single-shot timer, so only the latest notice's duration counts.
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        update();
    });
    loadingTimer_->setInterval(300);
    connect(loadingTimer_, &QTimer::timeout, this, [this] {
        // Cycles the lit dot 0, 1, 2, 0 every 300 ms; SetLoading(false) sets -1, which paintEvent
        // takes as hidden.
        loadingDot_ = (loadingDot_ + 1) % 3;
        update();
    });
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // The tool draws into the surface from its own process: Qt must leave it unpainted.
    surface_->setAttribute(Qt::WA_NativeWindow);
    surface_->setAttribute(Qt::WA_DontCreateNativeAncestors);
    surface_->setAttribute(Qt::WA_NoSystemBackground);
    surface_->setAttribute(Qt::WA_OpaquePaintEvent);
    surface_->setGeometry(rect());
    surface_->hide();
    // The engine learns where to report and where to draw; winId makes the surface's native window
    // exist before its id is handed over.
    engine_.CallbackWindow = messages_.Handle();
    engine_.DisplayWindow = static_cast<int64_t>(surface_->winId());
    // A copy-data message the engine accepts is answered with 0; any other message, or one
    // HandleEvent rejects, gets no result here.
    messages_.SetHandler([this](uint32_t message, int64_t dwData, const void* data,
                                uint32_t size) -> std::optional<int64_t> {
        if (message == platform::kWmCopyData && engine_.HandleEvent(dwData, data, size))
            return 0;
        return std::nullopt;
    });
}

PlaybackWindow::~PlaybackWindow() {
    // Events and the thread's end start nothing any more.
    engine_.Stop(kLastStopClosing);
}

int64_t PlaybackWindow::OnWindowMessage(uint32_t message, int64_t, int64_t) {
    // Only the thread-ended message is acted on, and only OnThreadEnded's answer decides whether
    // threadEnded is emitted; every message returns 0.
    if (message == kMsgPlayThreadEnded && engine_.OnThreadEnded())
        emit threadEnded();
    return 0;
}

void PlaybackWindow::LayoutVideo() {
    const VideoGeometry video{engine_.VideoWidth(), engine_.VideoHeight(), engine_.AspectNumerator(),
                              engine_.AspectDenominator()};
    // The rectangle comes from the engine's coded size, aspect ratio and zoom, fitted into this
    // window's current size.
    const QRect r = LayOutVideo(video, engine_.Zoom, size());
    // Until the tool has said how large its picture is the surface stays hidden:
    // shown at its first size it would flash as an empty box.
    if (!started_ || r.isEmpty()) {
        surface_->hide();
        return;
    }
    surface_->setGeometry(r);
    surface_->show();
    // The tool hears of a new size only when the width changes.
    if (r.width() != sentSize_.width()) {
        sentSize_ = r.size();
        engine_.SendVideoSize(r.width(), r.height());
    }
}

void PlaybackWindow::ShowSurface(bool show) {
    started_ = show;
    // An invalid QSize has width -1, which no non-empty layout matches, forcing the next send.
    if (!show)
        sentSize_ = QSize();
    LayoutVideo();
}

void PlaybackWindow::SetLoading(bool loading) {
    // -1 hides the dots; starting at 0 lights the first dot at once rather than after the first
    // 300 ms tick.
    loadingDot_ = loading ? 0 : -1;
    if (loading)
        loadingTimer_->start();
    else
        loadingTimer_->stop();
    update();
}

void PlaybackWindow::ShowNotice(const QString& text, int ms) {
    notice_ = text;
    noticeTimer_->start(ms);
    update();
}

void PlaybackWindow::SetStandingNotice(const QString& text) {
    standingNotice_ = text;
    update();
}

void PlaybackWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!standingNotice_.isEmpty()) {
        // The box ends 16 pixels above the middle and text aligns to its bottom, so wrapped lines
        // grow upward, away from the dots.
        const QRect above(10, 10, width() - 20, height() / 2 - 26);
        painter.setPen(QColor(224, 224, 224));
        painter.drawText(above, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, standingNotice_);
    }
    if (!notice_.isEmpty()) {
        // One line tall, starting 16 pixels below the middle under the dots; text wider than the
        // window is shortened in its middle.
        const QRect line(10, height() / 2 + 16, width() - 20, painter.fontMetrics().height());
        painter.setPen(QColor(224, 224, 224));
        painter.drawText(line, Qt::AlignCenter, painter.fontMetrics().elidedText(notice_, Qt::ElideMiddle, line.width()));
    }
    if (loadingDot_ < 0)
        return;
    // A row 45 pixels wide: three 9 x 9 dots, 18 pixels apart.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Centred: in a 640 x 480 window the row starts at (297, 235).
    const QPoint origin((width() - 45) / 2, (height() - 9) / 2);
    for (int dot = 0; dot < 3; ++dot) {
        painter.setBrush(dot == loadingDot_ ? QColor(224, 224, 224) : QColor(80, 80, 80));
        // An 8-pixel dot at a half-pixel offset keeps its antialiased edge inside its 9-pixel
        // cell.
        painter.drawEllipse(QRectF(origin.x() + dot * 18 + 0.5, origin.y() + 0.5, 8, 8));
    }
}

void PlaybackWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutVideo();
}

}  // namespace playback
