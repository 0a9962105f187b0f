/*
 * Turns a media file into a list thumbnail or a cover picture. A FrameGrabber writes one frame to
 * a picture file, and LoadPicture reads it back. IsUsableFrame rejects frames that are nearly one
 * colour, and GrabUsableFrame then retries at later times. ScaleFrameThumbnail picks either an
 * exact resample or a fit on black by comparing orientations. The shared cancel flag is read
 * between every grab, load and scale, so a cancel set from another thread stops the work at the
 * next step.
 */
#include "thumbnail.h"

#include "encoder.h"
#include "platform/process_runner.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tools {

// Packs each pixel into one number and accumulates squared distances from the running mean. With
// two pixels, c = 0 and c = 300000, the second gives d = 300000 - 150000 = 150000, acc = 2.25e10,
// r = sqrt(0.5 * 2.25e10) ≈ 106066, which is usable.
int IsUsableFrame(const QImage* picture) {
    if (picture == nullptr)
        return -1;
    if (picture->isNull() || picture->width() <= 0 || picture->height() <= 0)
        return 0;
    // Colours are read as the kit reports them: red, green and blue, alpha ignored.
    const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    double acc = 0.0;
    double i = 0.0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            // Each channel keeps its own range, so a step of 1 in blue moves the value by 65536
            // and a step of 1 in red moves it by 1; the spread mostly follows blue, then green.
            const double c = qRed(p) + 256.0 * qGreen(p) + 65536.0 * qBlue(p);
            i += 1.0;
            sum += c;
            // The mean here covers only the pixels seen so far, not the whole frame, so the first
            // pixel always adds zero.
            const double m = 1.0 / i;
            const double d = c - m * sum;
            acc += d * d;
        }
    }
    // Only the final value counts, so the root is taken once.
    const double r = std::sqrt((1.0 / i) * acc);
    // A NaN result counts as usable rather than rejecting the frame.
    if (std::isnan(r))
        return 1;
    return r >= kUsableFrameDeviation ? 1 : 0;
}

bool LoadPicture(const std::string& path, QImage& picture) {
    const QString name = QString::fromStdString(path);
    // JPEG is tried first because that is the grabber's format; the second load lets the kit
    // detect any other format from the file.
    if (picture.load(name, "JPEG"))
        return true;
    return picture.load(name);
}

bool ResampleThumbnail(const QImage& frame, int width, int height, QImage& out) {
    out = QImage();
    if (frame.isNull() || width <= 0 || height <= 0)
        return false;
    // The aspect ratio is ignored, so the result is always exactly width x height.
    out = frame.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !out.isNull();
}

QImage FitOnBlack(const QImage& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};
    const QSize size(width, height);
    // For example, a 100x200 picture in a 200x100 cell fits as 50x100 and is drawn at x = 75.
    // expandedTo keeps a very thin picture at least one pixel wide.
    const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio).expandedTo({1, 1});
    const QImage scaled = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, QImage::Format_RGB32);
    if (scaled.isNull() || canvas.isNull())
        return {};
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawImage((width - fitted.width()) / 2, (height - fitted.height()) / 2, scaled);
    painter.end();
    return canvas;
}

bool ScaleFrameThumbnail(const QImage& frame, int width, int height, QImage& out) {
    // A square frame counts as landscape. A 1920x1080 frame in a 160x90 cell is resampled, while
    // 1080x1920 is fitted on black; a null frame falls through to ResampleThumbnail, which returns
    // false.
    const bool portraitFrame = frame.height() > frame.width();
    const bool portraitCell = height > width;
    if (frame.isNull() || portraitFrame == portraitCell)
        return ResampleThumbnail(frame, width, height, out);
    out = FitOnBlack(frame, width, height);
    return !out.isNull();
}

// Each call builds and initialises its own Encoder. The time is clamped to 0..INT32_MAX because
// GrabFrame takes 32 bits, so -5 becomes 0.
FrameGrabber MakeEncoderGrabber(const std::string& encoderPath, const std::string& presetsFolder) {
    return [encoderPath, presetsFolder](const std::string& media, const std::string& picture, int64_t timeMs,
                                        int32_t* cancel) {
        Encoder encoder;
        encoder.Init(encoderPath, presetsFolder, 0);
        const int64_t t = std::clamp<int64_t>(timeMs, 0, INT32_MAX);
        return encoder.GrabFrame(media, picture, static_cast<int32_t>(t), nullptr, cancel);
    };
}

// With firstTimeMs 1000 it tries 1000, 3000, 5000, 7000, 9000 and 11000, which is six grabs, then
// stops because 11000 ≥ 10000. With durationMs 4000 the later grabs all land at 4000.
int GrabUsableFrame(const std::string& mediaPath, int64_t durationMs, const std::string& picturePath,
                    int64_t firstTimeMs, const FrameGrabber& grab, int32_t* cancel, QImage& frame) {
    // The flag may be set by another thread while this one grabs.
    auto cancelled = [cancel] { return platform::ReadCancelFlag(cancel) != 0; };
    int64_t t = firstTimeMs;
    frame = QImage();
    for (;;) {
        if (cancelled())
            break;
        if (grab(mediaPath, picturePath, std::min(t, durationMs), cancel) != 0)
            break;
        if (cancelled() || !LoadPicture(picturePath, frame) || cancelled())
            break;
        // Only a verdict of 1 ends the loop; 0 (one colour or no pixels) moves on to the next
        // time.
        if (IsUsableFrame(&frame) == 1)
            return 0;
        frame = QImage();
        if (t >= kThumbnailRetryLimitMs)
            break;
        t += kThumbnailRetryStepMs;
    }
    frame = QImage();
    return -1;
}

int GrabThumbnail(const std::string& mediaPath, int64_t durationMs, const std::string& picturePath,
                  const ThumbnailSettings& settings, const FrameGrabber& grab, int32_t* cancel,
                  QImage& thumbnail) {
    QImage frame;
    if (GrabUsableFrame(mediaPath, durationMs, picturePath, settings.timeMs, grab, cancel, frame) != 0)
        return -1;
    // The cancel is checked again here so that a cancel arriving after the last grab skips
    // scaling.
    if (platform::ReadCancelFlag(cancel) != 0)
        return -1;
    if (ScaleFrameThumbnail(frame, settings.width, settings.height, thumbnail))
        return 0;
    thumbnail = QImage();
    return -1;
}

// Makes one grab at time 0; an empty grab function, a failed grab, a failed load or a cancel all
// return -1 with the picture left null.
int GrabCoverPicture(const std::string& mediaPath, const std::string& picturePath, const FrameGrabber& grab,
                     int32_t* cancel, QImage& picture) {
    picture = QImage();
    auto cancelled = [cancel] { return platform::ReadCancelFlag(cancel) != 0; };
    if (!grab || cancelled() || grab(mediaPath, picturePath, 0, cancel) != 0 || cancelled())
        return -1;
    if (!LoadPicture(picturePath, picture) || picture.isNull() || cancelled()) {
        picture = QImage();
        return -1;
    }
    return 0;
}

}  // namespace tools
