// Thumbnails: a frame grabbed by the encoding tool, rejected when it is almost a
// single colour (black or blank frames), then scaled smoothly to the list size.
// QImage is the picture kit.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace tools {

// "Thumbnail.Time", "Thumbnail.cx" and "Thumbnail.cy".
struct ThumbnailSettings {
    int32_t timeMs = 1000;
    int32_t width = 160;
    int32_t height = 90;
};

// Frames are tried at the configured time, then every 2000 ms later while the
// time tried is below this.
constexpr int64_t kThumbnailRetryStepMs = 2000;
constexpr int64_t kThumbnailRetryLimitMs = 10000;

// The spread of pixel colours at or above which a frame shows something.
constexpr double kUsableFrameDeviation = 100000.0;

// 1 usable, 0 not usable (almost one colour, or no pixels), -1 no picture.
int IsUsableFrame(const QImage* picture);

// Loads a picture file: as JPEG first, then whatever the file turns out to be.
bool LoadPicture(const std::string& path, QImage& picture);

// Smooth resample to exactly width x height; false (and `out` null) on failure.
bool ResampleThumbnail(const QImage& frame, int width, int height, QImage& out);

// The picture fitted into width x height with its shape kept, centred on black.
// Null on failure.
QImage FitOnBlack(const QImage& picture, int width, int height);

// A grabbed frame as a list thumbnail: resampled to exactly width x height, except
// that a frame standing the other way round (a portrait video in a landscape
// cell) is fitted on black rather than squashed.
bool ScaleFrameThumbnail(const QImage& frame, int width, int height, QImage& out);

// Grabs one frame of `mediaPath` at `timeMs` into the picture file `picturePath`;
// 0 when the picture file was written, -1 on failure, 1 when cancelled.
using FrameGrabber = std::function<int(const std::string& mediaPath, const std::string& picturePath,
                                       int64_t timeMs, int32_t* cancel)>;

// Grabs through the encoding tool (Encoder::GrabFrame, picture as JPEG).
FrameGrabber MakeEncoderGrabber(const std::string& encoderPath, const std::string& presetsFolder);

// The grab-and-retry loop alone: grabs at `firstTimeMs` (capped at the duration),
// and while the frame is not usable and the time tried is below 10000 ms tries
// again 2000 ms later. On success `frame` holds the usable frame as grabbed and
// 0 is returned; otherwise -1 (also when cancelled) and `frame` is null.
int GrabUsableFrame(const std::string& mediaPath, int64_t durationMs, const std::string& picturePath,
                    int64_t firstTimeMs, const FrameGrabber& grab, int32_t* cancel, QImage& frame);

// The grab-and-retry loop: grabs at the configured time (capped at the duration),
// and while the frame is not usable and the time tried is below 10000 ms tries
// again 2000 ms later. On success `thumbnail` holds the scaled frame and 0 is
// returned; otherwise -1 and `thumbnail` is left null. `picturePath` is the
// caller's scratch file (it decides whether the file is kept).
int GrabThumbnail(const std::string& mediaPath, int64_t durationMs, const std::string& picturePath,
                  const ThumbnailSettings& settings, const FrameGrabber& grab, int32_t* cancel,
                  QImage& thumbnail);

// The cover picture of an audio file, taken out by the encoding tool like a frame
// (the tool grabs the attached picture when there is no video). One grab at the
// start and no usability test: a plain cover is still the cover. 0 with `picture`
// as stored; -1 (and `picture` null) when the grab fails, the picture does not
// load or the work is cancelled.
int GrabCoverPicture(const std::string& mediaPath, const std::string& picturePath, const FrameGrabber& grab,
                     int32_t* cancel, QImage& picture);

}  // namespace tools
