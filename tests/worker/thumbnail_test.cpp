/*
 * Checks the thumbnail helpers: the blank-frame test against a per-pixel reference formula,
 * exact-size smooth resampling, and loading pictures by content. It also checks how MakeThumbnail
 * retries grabs on blank frames, follows the settings, removes its scratch picture and marks an
 * item as tried. Grabbers are passed in, so tests can record requested times or count calls.
 */
#include "common/tools/thumbnail.h"
#include "converter/worker/item_media.h"
#include "test_support.h"
#include "worker_test_util.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using namespace converter;

namespace {

// The usability measure exactly as written: the root is taken at every pixel.
double ReferenceDeviation(const QImage& image) {
    // s is the running sum and a the running sum of squared distances from the mean so far; r is
    // the root of a over the count, and only its last value is returned. Example: values 0 then 2
    // give a = (2 - 1)^2 = 1 and r = sqrt(0.5), about 0.71.
    double s = 0, a = 0, r = 0;
    long i = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each pixel packs into one number with green weighted by 256 and blue by 65536, so a
            // blue step of 1 outweighs red at 200.
            const double c = qRed(p) + 256.0 * qGreen(p) + 65536.0 * qBlue(p);
            ++i;
            s += c;
            const double m = 1.0 / static_cast<double>(i);
            a = a + (c - m * s) * (c - m * s);
            r = std::sqrt(m * a);
        }
    // An image with no pixels returns 0.
    return r;
}

QImage Filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Alternating columns of two colours.
QImage Stripes(int w, int h, QRgb a, QRgb b) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x % 2 ? b : a);
    return image;
}

}  // namespace

TEST(Thumbnail, UsableFrameFollowsTheDeviationRule) {
    const QImage none;
    // A null pointer gives -1 and an image with no pixels 0; 1 means usable.
    EXPECT_EQ(tools::IsUsableFrame(nullptr), -1);
    EXPECT_EQ(tools::IsUsableFrame(&none), 0) << "a picture of no pixels";

    const struct {
        const char* what;
        QImage image;
        int expected;
    } cases[] = {
        {"one pixel", Filled(1, 1, qRgb(255, 255, 255)), 0},
        {"all black", Filled(64, 36, qRgb(0, 0, 0)), 0},
        {"all white", Filled(64, 36, qRgb(255, 255, 255)), 0},
        {"black and white stripes", Stripes(64, 36, qRgb(0, 0, 0), qRgb(255, 255, 255)), 1},
        // Colours weigh by channel: red steps are tiny, blue steps are large.
        {"red noise on black", Stripes(64, 36, qRgb(0, 0, 0), qRgb(200, 0, 0)), 0},
        {"one blue step", Stripes(64, 36, qRgb(0, 0, 0), qRgb(0, 0, 1)), 0},
        {"four blue steps", Stripes(64, 36, qRgb(0, 0, 0), qRgb(0, 0, 4)), 1},
    };
    // Each case also checks that the reference crosses kUsableFrameDeviation exactly where
    // IsUsableFrame changes its answer, putting the threshold between one and four blue steps.
    for (const auto& c : cases) {
        EXPECT_EQ(tools::IsUsableFrame(&c.image), c.expected) << c.what;
        EXPECT_EQ(ReferenceDeviation(c.image) >= tools::kUsableFrameDeviation, c.expected == 1) << c.what;
    }
}

TEST(Thumbnail, UsableFrameAgreesWithTheFormulaOnNoisyPictures) {
    // A fixed seed keeps the pictures the same on every run. The reference ignores alpha, so
    // agreement despite random alpha means alpha does not change the answer, and bounding blue by
    // the amplitude varies the weighted deviation.
    std::mt19937 random(7);
    for (int amplitude : {1, 2, 3, 4, 6, 40}) {
        QImage image(97, 31, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                           static_cast<int>(random() % static_cast<unsigned>(amplitude)),
                                           static_cast<int>(random() % 256)));
        EXPECT_EQ(tools::IsUsableFrame(&image), ReferenceDeviation(image) >= tools::kUsableFrameDeviation ? 1 : 0)
            << amplitude;
    }
}

TEST(Thumbnail, ResampleGivesTheExactSizeSmoothly) {
    QImage out;
    // A 4:3 source comes out exactly 160x90, so the aspect ratio is not kept here.
    ASSERT_TRUE(tools::ResampleThumbnail(Filled(640, 480, qRgb(10, 20, 30)), 160, 90, out));
    EXPECT_EQ(out.size(), QSize(160, 90));

    // Smooth scaling blends neighbours instead of repeating them.
    const QImage stripes = Stripes(8, 1, qRgb(0, 0, 0), qRgb(255, 255, 255));
    ASSERT_TRUE(tools::ResampleThumbnail(stripes, 3, 1, out));
    bool blended = false;
    for (int x = 0; x < out.width(); ++x) {
        const int grey = qRed(out.pixel(x, 0));
        blended = blended || (grey > 20 && grey < 235);
    }
    EXPECT_TRUE(blended);

    // A null input fails and also leaves the output null.
    EXPECT_FALSE(tools::ResampleThumbnail(QImage(), 160, 90, out));
    EXPECT_TRUE(out.isNull());
}

TEST(Thumbnail, PicturesLoadWhateverTheirName) {
    testsupport::TempDir dir;
    const QImage picture = Stripes(20, 10, qRgb(0, 0, 0), qRgb(255, 0, 0));
    // The format is found from the contents: a PNG named .jpg and a BMP with no extension both
    // load at their stored size.
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("real.jpg")), "JPEG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("png-named.jpg")), "PNG"));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("~CRnoext")), "BMP"));
    for (const char* name : {"real.jpg", "png-named.jpg", "~CRnoext"}) {
        QImage loaded;
        EXPECT_TRUE(tools::LoadPicture(dir.file(name), loaded)) << name;
        EXPECT_EQ(loaded.size(), QSize(20, 10)) << name;
    }
    QImage loaded;
    // Text saved as .jpg and a missing file both fail.
    std::ofstream(dir.file("junk.jpg")) << "not a picture";
    EXPECT_FALSE(tools::LoadPicture(dir.file("junk.jpg"), loaded));
    EXPECT_FALSE(tools::LoadPicture(dir.file("missing.jpg"), loaded));
}

namespace {

// Times are in milliseconds, and expectedTimesPrefix is compared with the start of the recorded
// times only.
struct GrabCase {
    const char* name;
    std::string clip;
    int64_t durationMs;
    std::vector<int64_t> expectedTimesPrefix;
    bool allTimesCapped;   // every later try at the duration
    // Whether a thumbnail is expected in the end.
    bool thumbnail;
};

}  // namespace

TEST(Thumbnail, RetriesLaterWhileTheFrameIsBlank) {
    // Two seconds of black, then four of a test pattern, 6 s in all. The grab at 1000 ms is blank
    // and the one at 3000 ms is not.
    const std::string blackThenPicture = testsupport::MakeClip(
        "black2_then_testsrc4.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=160x120:r=25:d=2[a];testsrc=s=160x120:r=25:d=4[b];[a][b]concat=n=2:v=1:a=0[out0]",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string black12 = testsupport::MakeClip(
        "black12.mp4", {"-f", "lavfi", "-i", "color=c=black:s=160x120:r=25:d=12", "-c:v", "libx264", "-preset",
                        "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string black3 = testsupport::MakeClip(
        "black3.mp4", {"-f", "lavfi", "-i", "color=c=black:s=160x120:r=25:d=3", "-c:v", "libx264", "-preset",
                       "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string picture = testsupport::ClipH264Aac(3.0);

    // Tries step by 2000 ms from 1000 ms. The 3 s black clip's second try lands on the duration,
    // and any later ones stay there; the 12 s black clip stops after 11000 ms without a thumbnail.
    const GrabCase cases[] = {
        {"usable at once", picture, 3000, {1000}, false, true},
        {"black for 2 s", blackThenPicture, 6000, {1000, 3000}, false, true},
        {"black 3-second clip", black3, 3000, {1000, 3000}, true, false},
        {"black for 12 s", black12, 12000, {1000, 3000, 5000, 7000, 9000, 11000}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int64_t> times;
        RecordingGrabber grabber(times);
        ConvertItem item;
        item.sourcePath = c.clip;
        // The duration is held in microseconds, hence the factor of 1000.
        item.sourceInfo.duration = c.durationMs * 1000;
        // The scratch files before and after must match, so each picture written for a grab is
        // removed.
        const auto before = TempScratchFiles();
        const int result = MakeThumbnail(item, tools::ThumbnailSettings{}, grabber.grab);
        // 0 means a thumbnail was made and -1 that none was after the last try.
        EXPECT_EQ(result, c.thumbnail ? 0 : -1);
        ASSERT_GE(times.size(), c.expectedTimesPrefix.size());
        EXPECT_TRUE(std::equal(c.expectedTimesPrefix.begin(), c.expectedTimesPrefix.end(), times.begin()));
        if (c.allTimesCapped) {
            for (size_t i = 1; i < times.size(); ++i)
                EXPECT_EQ(times[i], c.durationMs);
        }
        if (!c.thumbnail && !c.allTimesCapped) {
            EXPECT_EQ(times, c.expectedTimesPrefix) << "no try after 11000 ms";
        }
        EXPECT_TRUE(item.flags & kItemThumbnailTried);
        EXPECT_EQ(bool(item.flags & kItemThumbnailPresent), c.thumbnail);
        EXPECT_EQ(item.thumbnail.isNull(), !c.thumbnail);
        if (c.thumbnail) {
            EXPECT_EQ(item.thumbnail.size(), QSize(160, 90));
        }
        EXPECT_EQ(TempScratchFiles(), before) << "the scratch picture is deleted";

        // Tried once: never again.
        times.clear();
        // kItemThumbnailTried makes a second call return 1 at once, without grabbing.
        EXPECT_EQ(MakeThumbnail(item, tools::ThumbnailSettings{}, grabber.grab), 1);
        EXPECT_TRUE(times.empty());
    }
}

TEST(Thumbnail, SizeAndStartTimeComeFromTheSettings) {
    std::vector<int64_t> times;
    RecordingGrabber grabber(times);
    ConvertItem item;
    item.sourcePath = testsupport::ClipH264Aac(3.0);
    item.sourceInfo.duration = 3000000;
    tools::ThumbnailSettings settings;
    // A start of 2500 ms gives exactly one grab, at 2500, since that frame is usable; the output
    // size follows width and height.
    settings.timeMs = 2500;
    settings.width = 48;
    settings.height = 30;
    ASSERT_EQ(MakeThumbnail(item, settings, grabber.grab), 0);
    EXPECT_EQ(times, std::vector<int64_t>{2500});
    EXPECT_EQ(item.thumbnail.size(), QSize(48, 30));
}

TEST(Thumbnail, AFailedGrabOrCancelLeavesNoThumbnail) {
    int calls = 0;
    // Fails every call and counts the calls.
    const tools::FrameGrabber failing = [&](const std::string&, const std::string&, int64_t, int32_t*) {
        ++calls;
        return -1;
    };
    ConvertItem item;
    item.sourcePath = "/nonexistent.mp4";
    // With sourceInfo left unset, one failed grab ends the attempt; the item is marked tried but
    // gets no thumbnail.
    EXPECT_EQ(MakeThumbnail(item, {}, failing), -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(item.flags & (kItemThumbnailTried | kItemThumbnailPresent), kItemThumbnailTried);

    // A cancel value of 2 stops MakeThumbnail before any grab; the result is -1 and the item is
    // still marked tried.
    int32_t cancel = 2;
    ConvertItem other;
    other.sourcePath = testsupport::ClipH264Aac(3.0);
    calls = 0;
    EXPECT_EQ(MakeThumbnail(other, {}, failing, &cancel), -1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(other.flags & kItemThumbnailTried);
}
