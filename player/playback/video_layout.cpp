#include "video_layout.h"

#include <cmath>

namespace playback {

QRect LayoutVideo(const QSize& area, int videoWidth, int videoHeight, int aspectNum, int aspectDen, int zoom) {
    if (videoWidth <= 0 || videoHeight <= 0 || area.isEmpty())
        return QRect(QPoint(0, 0), area);
    // Display size: the height stays, the width follows the display aspect.
    double width = videoWidth;
    const double height = videoHeight;
    if (aspectNum > 0 && aspectDen > 0)
        width = height * aspectNum / aspectDen;
    QSize size;
    if (zoom <= 0) {
        const double scale = std::min(area.width() / width, area.height() / height);
        size = QSize(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)));
    } else {
        size = QSize(static_cast<int>(std::lround(width * zoom / 100.0)),
                     static_cast<int>(std::lround(height * zoom / 100.0)));
    }
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

}  // namespace playback
