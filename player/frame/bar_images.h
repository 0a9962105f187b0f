// The control bar's pictures by their bitmap numbers, drawn here rather than
// shipped as files so they stay sharp at any device-pixel ratio.
#pragma once

#include <QPixmap>
#include <QSize>

namespace player {

enum BarBitmap {
    kBmpLeaveFullScreen = 131,
    kBmpPlay = 133,
    kBmpEnterFullScreen = 137,
    kBmpStop = 139,
    kBmpPrevious = 141,
    kBmpNext = 142,
    kBmpSeekThumb = 144,
    kBmpPause = 145,
    kBmpVolumeThumb = 146,
    kBmpToDisplay = 147,
    kBmpToPlaylist = 150,
    kBmpMuted = 152,
    kBmpVolumeLow = 154,
    kBmpVolumeHigh = 155,
    kBmpVolumeZero = 156,
    kBmpZoom = 158,
};

// The picture of a button or thumb, `size` device-independent pixels; a null
// pixmap for an unknown number.
QPixmap BarImage(int bitmap, const QSize& size, qreal devicePixelRatio = 1.0);

// The bar's background: an 8-pixel strip repeated across the bar.
QPixmap BarBackgroundStrip(int height);

}  // namespace player
