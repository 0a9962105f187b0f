// The pictures a source gets in the list, with the real prober and encoding
// tool: frames turned upright as players show them, and songs' covers.
#include "common/tools/thumbnail.h"
#include "converter/worker/item_media.h"
#include "source_clips.h"
#include "test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace converter;

namespace {

tools::FrameGrabber RealGrabber() {
    return tools::MakeEncoderGrabber(testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets");
}

const std::string& Prober() {
    static const std::string path = testsupport::ToolPath("Sarvit");
    return path;
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 48 && std::abs(a.green() - b.green()) < 48 &&
           std::abs(a.blue() - b.blue()) < 48;
}

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

QColor At(const QImage& image, Corner corner) {
    const int x = corner == TopLeft || corner == BottomLeft ? 5 : image.width() - 6;
    const int y = corner == TopLeft || corner == TopRight ? 5 : image.height() - 6;
    return image.pixelColor(x, y);
}

}  // namespace

// Stored 160 x 90: red top left, green top right, blue elsewhere. The grab shows
// the picture as players do (ffmpeg 5.1's "rotate=N" tag turns it N degrees
// anticlockwise).
TEST(SourcePictures, FrameGrabsAreUpright) {
    const struct {
        const char* what;
        std::function<std::string()> clip;
        QSize size;
        Corner red, green;
    } cases[] = {
        {"plain", sourceclips::MarkedLandscape, {160, 90}, TopLeft, TopRight},
        {"rotate=90", [] { return sourceclips::MarkedRotated(90); }, {90, 160}, BottomLeft, TopLeft},
        {"rotate=180", [] { return sourceclips::MarkedRotated(180); }, {160, 90}, BottomRight, BottomLeft},
        {"rotate=270", [] { return sourceclips::MarkedRotated(270); }, {90, 160}, TopRight, BottomRight},
        {"mirrored", sourceclips::MarkedMirrored, {160, 90}, TopRight, TopLeft},
    };
    const tools::FrameGrabber grab = RealGrabber();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string picture = dir.file("frame.png");
        ASSERT_EQ(grab(c.clip(), picture, 1000, nullptr), 0);
        QImage frame;
        ASSERT_TRUE(frame.load(QString::fromStdString(picture)));
        EXPECT_EQ(frame.size(), c.size);
        for (Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight}) {
            const QColor want = corner == c.red ? QColor(Qt::red) : corner == c.green ? QColor(Qt::green) : QColor(Qt::blue);
            EXPECT_TRUE(Near(At(frame, corner), want)) << "corner " << corner << ": " << At(frame, corner).name().toStdString();
        }
    }
}

// A phone video in the landscape list cell: upright and portrait on black bars,
// not squashed sideways.
TEST(SourcePictures, TurnedVideoThumbnailStandsUpright) {
    auto item = PrepareSourceItem(sourceclips::MarkedRotated(270), Prober(), {}, RealGrabber());
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->flags & kItemThumbnailPresent);
    const QImage& t = item->thumbnail;
    ASSERT_EQ(t.size(), QSize(160, 90));
    EXPECT_TRUE(Near(t.pixelColor(10, 45), Qt::black));
    EXPECT_TRUE(Near(t.pixelColor(150, 45), Qt::black));
    EXPECT_TRUE(Near(t.pixelColor(80, 45), Qt::blue));
    EXPECT_TRUE(Near(t.pixelColor(99, 5), Qt::red));
    EXPECT_TRUE(Near(t.pixelColor(99, 84), Qt::green));
}

// Songs show their cover, whole and centred; a cover that does not decode leaves
// the note icon (tried, no thumbnail); a song without one is not grabbed at all.
TEST(SourcePictures, SongsShowTheirCover) {
    for (const std::string ext : {"mp3", "flac", "m4a"}) {
        SCOPED_TRACE(ext);
        int grabs = 0;
        const tools::FrameGrabber real = RealGrabber();
        const tools::FrameGrabber counting = [&](const std::string& m, const std::string& p, int64_t t, int32_t* c) {
            ++grabs;
            return real(m, p, t, c);
        };
        auto item = PrepareSourceItem(sourceclips::SongWithCover(ext), Prober(), {}, counting);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->kind, kKindAudioOnly);
        EXPECT_EQ(item->flags & (kItemThumbnailTried | kItemThumbnailPresent),
                  kItemThumbnailTried | kItemThumbnailPresent);
        EXPECT_EQ(grabs, 1);
        const QImage& t = item->thumbnail;
        ASSERT_EQ(t.size(), QSize(160, 90));
        EXPECT_TRUE(Near(t.pixelColor(60, 20), Qt::red));
        EXPECT_TRUE(Near(t.pixelColor(100, 20), Qt::green));
        EXPECT_TRUE(Near(t.pixelColor(60, 70), Qt::blue));
        EXPECT_TRUE(Near(t.pixelColor(100, 70), Qt::yellow));
        EXPECT_TRUE(Near(t.pixelColor(10, 45), Qt::black));
        EXPECT_TRUE(Near(t.pixelColor(150, 45), Qt::black));
    }

    auto broken = PrepareSourceItem(sourceclips::SongWithBrokenCover(), Prober(), {}, RealGrabber());
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->kind, kKindAudioOnly);
    EXPECT_EQ(broken->flags & (kItemThumbnailTried | kItemThumbnailPresent), kItemThumbnailTried);
    EXPECT_TRUE(broken->thumbnail.isNull());

    auto bare = PrepareSourceItem(testsupport::ClipAudioWav(1.0), Prober(), {}, RealGrabber());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->flags & kItemThumbnailTried);
}
