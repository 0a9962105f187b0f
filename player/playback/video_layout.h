// Where the picture goes inside the playback window: its display size (the
// video's size corrected to its display aspect) scaled by the zoom, centred.
// Zoom 0 fits the window keeping the aspect.
#pragma once

#include <QRect>
#include <QSize>

namespace playback {

QRect LayoutVideo(const QSize& area, int videoWidth, int videoHeight, int aspectNum, int aspectDen, int zoom);

}  // namespace playback
