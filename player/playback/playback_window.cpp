#include "playback_window.h"

#include "player/playback/video_layout.h"
#include "platform/copydata_wire.h"

#include <QPalette>

namespace playback {

PlaybackWindow::PlaybackWindow(QWidget* parent) : QWidget(parent), surface_(new QWidget(this)) {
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
    engine_.CallbackWindow = messages_.Handle();
    engine_.DisplayWindow = static_cast<int64_t>(surface_->winId());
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
    if (message == kMsgPlayThreadEnded && engine_.OnThreadEnded())
        emit threadEnded();
    return 0;
}

void PlaybackWindow::LayoutVideo() {
    const VideoGeometry video{engine_.VideoWidth(), engine_.VideoHeight(), engine_.AspectNumerator(),
                              engine_.AspectDenominator()};
    const QRect r = LayOutVideo(video, engine_.Zoom, size());
    if (r.isEmpty())
        return;
    surface_->setGeometry(r);
    // The tool hears of a new size only when the width changes.
    if (r.width() != sentSize_.width()) {
        sentSize_ = r.size();
        engine_.SendVideoSize(r.width(), r.height());
    }
}

void PlaybackWindow::ShowSurface(bool show) {
    surface_->setVisible(show);
    if (!show)
        sentSize_ = QSize();
}

void PlaybackWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutVideo();
}

}  // namespace playback
