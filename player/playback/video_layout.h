// Where the video goes inside the playback window: its aspect ratio, the
// zoom, even sizes and centring. No widgets: the display view applies it.
#pragma once

#include <QRect>
#include <QSize>

namespace playback {

// Zoom values: 0 fits the window, the others are per cent.
constexpr int kZoomFit = 0;
constexpr int kZoom50 = 50;
constexpr int kZoom100 = 100;
constexpr int kZoom200 = 200;

struct VideoGeometry {
    int width = 0, height = 0;     // coded size of the video
    int aspectNum = 0, aspectDen = 0;
};

// The video's size after its aspect ratio: the longer side grows, rounded up
// to an even number. A ratio of 0.01 or less is ignored.
QSize DisplaySize(const VideoGeometry& video);

// The rectangle of the video in a client area of `area` at `zoom`; empty when
// the video has no size.
QRect LayOutVideo(const VideoGeometry& video, int zoom, const QSize& area);

// The zoom button's next step: 0 and 50 go to 100, 100 to 200, 200 to 50,
// anything else to 0.
int NextZoomStep(int zoom);

// "50%" needs even sides; a video with an odd side leaves 50 for 100.
bool HalfZoomAllowed(const VideoGeometry& video);
int ZoomForNewVideo(const VideoGeometry& video, int zoom);

}  // namespace playback
