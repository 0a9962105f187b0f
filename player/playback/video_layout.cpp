/*
 * Computes where the video goes in the window. DisplaySize widens or heightens the coded size by
 * the aspect ratio. LayOutVideo scales that result by the zoom, or fits it to the area, then
 * centres it. The zoom helpers give the zoom button's cycle and avoid 50% for odd-sized video.
 */
#include "player/playback/video_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace playback {
namespace {

int RoundUpEven(double value) {
    // The epsilon stops float noise from rounding up: 360.0000000001 gives 360. Odd results then
    // go up one: 359.2 gives 360, and 361 gives 362.
    const int n = static_cast<int>(std::ceil(value - 1e-9));
    return n % 2 ? n + 1 : n;
}

// Fits `size` into `area` keeping its proportions: the full width when the
// height that goes with it fits, else the full height; the other side is
// rounded up to an even number.
QSize FitRoundingUp(const QSize& size, const QSize& area) {
    const double ratio = static_cast<double>(size.width()) / size.height();
    const int heightForWidth = RoundUpEven(area.width() / ratio);
    if (heightForWidth <= area.height())
        return {area.width(), heightForWidth};
    return {RoundUpEven(area.height() * ratio), area.height()};
}

}  // namespace

QSize DisplaySize(const VideoGeometry& video) {
    QSize size(video.width, video.height);
    if (video.aspectDen > 0) {
        // A 720 x 576 video at 16:9 gets width RoundUpEven(576 * 1.777...) = 1024; a ratio below 1
        // makes it taller instead.
        const double a = static_cast<double>(video.aspectNum) / video.aspectDen;
        if (a > 0.01) {
            if (a >= 1)
                size.setWidth(RoundUpEven(video.height * a));
            else
                size.setHeight(RoundUpEven(video.width / a));
        }
    }
    return size;
}

QRect LayOutVideo(const VideoGeometry& video, int zoom, const QSize& area) {
    if (video.width <= 0 || video.height <= 0 || area.width() <= 0 || area.height() <= 0)
        return {};
    const QSize display = DisplaySize(video);
    QSize target;
    if (zoom > 0) {
        // A 64-bit product keeps large sizes at 200% from overflowing before the division.
        target = QSize(static_cast<int>(static_cast<int64_t>(display.width()) * zoom / 100),
                       static_cast<int>(static_cast<int64_t>(display.height()) * zoom / 100));
        // A zoomed size too large for the window is shrunk to fit, keeping its proportions.
        if (target.width() > area.width() || target.height() > area.height())
            target = FitRoundingUp(target, area);
    } else {
        const double scale = std::min(static_cast<double>(area.width()) / display.width(),
                                      static_cast<double>(area.height()) / display.height());
        const int w = static_cast<int>(std::lround(display.width() * scale));
        const int h = static_cast<int>(std::lround(display.height() * scale));
        // Fit mode: 1024 x 576 in 800 x 600 scales by 0.78125 to 800 x 450; odd results drop to
        // the even number below.
        target = QSize(w & ~1, h & ~1);
    }
    // Rounding up may pass the area by a pixel; the size is capped to the area, and the max with 0
    // keeps the corner inside it.
    target = target.boundedTo(area);
    const QPoint topLeft((area.width() - target.width()) / 2, (area.height() - target.height()) / 2);
    return QRect(QPoint(std::max(0, topLeft.x()), std::max(0, topLeft.y())), target);
}

int NextZoomStep(int zoom) {
    switch (zoom) {
    case kZoomFit:
    case kZoom50:
        return kZoom100;
    case kZoom100:
        return kZoom200;
    case kZoom200:
        return kZoom50;
    default:
        return kZoomFit;
    }
}

bool HalfZoomAllowed(const VideoGeometry& video) { return video.width % 2 == 0 && video.height % 2 == 0; }

int ZoomForNewVideo(const VideoGeometry& video, int zoom) {
    // A video with an odd side at 50% goes to 100% instead; other zooms pass through unchanged.
    return zoom == kZoom50 && !HalfZoomAllowed(video) ? kZoom100 : zoom;
}

}  // namespace playback
