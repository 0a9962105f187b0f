/*
 * Checks the worker's pure helpers: how an item's cut range becomes the encoder's start and
 * duration, how the progress cells, bar percentage and batch caption are formatted, and which
 * muxer a final file extension selects.
 */
#include "common/tools/encode_params.h"
#include "converter/worker/convert_job.h"
#include "converter/worker/progress_text.h"

#include <gtest/gtest.h>

using namespace converter;

// The expected duration counts both ends, so a cut from 10000 to 20000 gives 10001. A negative
// start clamps to 0. An end not after the start gives duration 0 and is rewritten to -1 on the
// item, except an end of 0, which stays.
TEST(ConvertJob, CutRangeBecomesStartAndDuration) {
    const struct {
        int32_t cutStart, cutEnd;
        int32_t start, duration, itemEnd;
    } cases[] = {
        {0, -1, 0, 0, -1},
        {0, 60000, 0, 60001, 60000},
        {10000, 5000, 10000, 0, -1},     // an end before the start means "to the end"
        {10000, 10000, 10000, 0, -1},
        {10000, 20000, 10000, 10001, 20000},
        {-50, -1, 0, 0, -1},
        {-50, 1000, 0, 1001, 1000},
        {2500, 0, 2500, 0, 0},
    };
    for (const auto& c : cases) {
        ConvertItem item;
        item.sourcePath = "/src/a clip.mkv";
        item.cutStart = c.cutStart;
        item.cutEnd = c.cutEnd;
        item.volume = 128;
        tools::EncodeParams params;
        params.duration = 0;
        ApplyJobToParams(params, "/out/a clip.converting", item);
        EXPECT_EQ(params.inputPath, "/src/a clip.mkv");
        EXPECT_EQ(params.outputPath, "/out/a clip.converting");
        EXPECT_EQ(params.start, c.start) << c.cutStart << " " << c.cutEnd;
        EXPECT_EQ(params.duration, c.duration) << c.cutStart << " " << c.cutEnd;
        EXPECT_EQ(item.cutEnd, c.itemEnd) << c.cutStart << " " << c.cutEnd;
        EXPECT_EQ(params.volume, 128);
    }
}

TEST(ProgressText, CellsCarryTwoLines) {
    // Times arrive in microseconds and are cut to whole seconds, so 83500000 shows as 1:23. An
    // hour adds a field, and -1 leaves its line empty.
    EXPECT_EQ(FormatTimesCell(83500000, 2000000), "1:23\n0:02");
    EXPECT_EQ(FormatTimesCell(3723000000LL, -1), "1:02:03\n");
    EXPECT_EQ(FormatTimesCell(-1, 5000000), "\n0:05");
    EXPECT_EQ(FormatSizesCell(5 * 1024 * 1024 + 5, 1023), "5,120 KB\n1 KB");  // a started output is never "0 KB"
    EXPECT_EQ(FormatSizesCell(2048, -1), "2 KB\n");
}

TEST(ProgressText, BarAndPercent) {
    // The bar counts hundredths of a second less one, so 10 s gives 999. A position of 5009999
    // rounds down to 500, and 500 * 100 / 999 gives the 50 expected below.
    EXPECT_EQ(BarDuration(10000000), 999);
    EXPECT_EQ(PositionHundredths(5009999), 500);
    const struct {
        int64_t position, total;
        int percent;
    } cases[] = {
        {0, 10000000, 0},
        {5000000, 10000000, 50},   // 500 * 100 / 999
        {9990000, 10000000, 100},
        {12000000, 10000000, 100}, // never above 100
        {5000000, 0, -1},
        {5000000, -4, -1},
        {0, 15000, 0},             // under two hundredths: nothing to divide by
        {15000, 15000, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.position, c.total), c.percent) << c.position << "/" << c.total;
}

TEST(ProgressText, BatchCaption) {
    // The index counts from 0 and shows from 1. A percent of -1 drops the percent, and an index of
    // -1 leaves only the title.
    EXPECT_EQ(FormatBatchCaption("Corvina", 0, 0, 3), "0% - 1/3");
    EXPECT_EQ(FormatBatchCaption("Corvina", 2, 57, 3), "57% - 3/3");
    EXPECT_EQ(FormatBatchCaption("Corvina", 1, -1, 4), "2/4");
    EXPECT_EQ(FormatBatchCaption("Corvina", -1, -1, 4), "Corvina");
}

TEST(ConvertJob, MuxerForTheFinalExtension) {
    // The formats of the catalogue that leave the muxer to the name.
    EXPECT_EQ(MuxerForExtension(".m4a"), "ipod");
    EXPECT_EQ(MuxerForExtension(".m4v"), "ipod");
    EXPECT_EQ(MuxerForExtension(".aac"), "adts");
    EXPECT_EQ(MuxerForExtension(".mkv"), "matroska");
    // Extensions outside the table, the working ".converting" name and an empty string included,
    // give an empty muxer.
    EXPECT_EQ(MuxerForExtension(".converting"), "");
    EXPECT_EQ(MuxerForExtension(""), "");
}
