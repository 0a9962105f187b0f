// Several workers on one list: which row each takes, when the batch is over,
// the count the setting stands for, and the batch's tally and notice.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/format_catalog.h"
#include "converter/catalog/media_format.h"
#include "converter/worker/batch_rows.h"
#include "converter/worker/batch_tally.h"
#include "converter/worker/convert_item.h"

#include <gtest/gtest.h>

using namespace converter;

TEST(BatchRows, WorkersTakeRowsInListOrderAndTheBatchEndsWithTheLastWorker) {
    BatchRows rows(2);
    // Worker 1 asks first, then worker 0; worker 1 finishes its row before 0 does.
    EXPECT_EQ(rows.Claim(1, 5), 0);
    EXPECT_EQ(rows.Claim(0, 5), 1);
    EXPECT_EQ(rows.RowOf(1).load(), 0);
    EXPECT_EQ(rows.RowOf(0).load(), 1);
    EXPECT_EQ(rows.Claim(1, 5), 2);
    EXPECT_EQ(rows.Claim(1, 5), 3);
    // A row added meanwhile is still taken; past the end there is nothing.
    EXPECT_EQ(rows.Claim(0, 6), 4);
    EXPECT_EQ(rows.Claim(1, 6), 5);
    EXPECT_EQ(rows.Claim(1, 6), -1);
    EXPECT_EQ(rows.RowOf(1).load(), -1);
    EXPECT_FALSE(rows.End(1));
    EXPECT_FALSE(rows.End(1));  // a second report of the same worker counts once
    EXPECT_FALSE(rows.Over());
    EXPECT_TRUE(rows.End(0));
    EXPECT_EQ(rows.RowOf(0).load(), -1);
}

TEST(BatchRows, TheLastRowHandedOutFollowsTheList) {
    // The list shifts the index when rows before it go (see FileListModel):
    // the next claim then goes on from the right row.
    BatchRows rows(2);
    rows.Claim(0, 4);
    rows.Claim(1, 4);
    rows.LastStarted() = rows.LastStarted() - 1;  // row 0 removed
    EXPECT_EQ(rows.Claim(0, 3), 1);
    EXPECT_EQ(rows.Claim(0, 3), 2);
    EXPECT_EQ(rows.Claim(0, 3), -1);
}

TEST(BatchRows, SimultaneousConversionsForTheSetting) {
    const struct {
        int setting, cores;
        bool everyCore;
        int want;
    } cases[] = {
        {0, 1, false, 1}, {0, 2, false, 2}, {0, 8, false, 8},  // Auto: one file per core
        {0, 2, true, 1}, {0, 8, true, 1},                       // unless the encoder takes them all
        {-3, 2, false, 2},                                      // stored nonsense reads as Auto
        {1, 8, false, 1}, {2, 2, true, 2}, {3, 2, false, 2},    // a count is a count, up to the cores
        {4, 0, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SimultaneousConversions(c.setting, c.cores, c.everyCore), c.want)
            << c.setting << " on " << c.cores << (c.everyCore ? " (every core)" : "");
    EXPECT_GE(UsableCores(), 1);
}

TEST(BatchRows, EncodersThatUseEveryCore) {
    auto cat = catalog::MakeBuiltInCatalog();
    const struct {
        const char* format;
        const char* preset;
        bool everyCore;
    } cases[] = {
        {"MC_mp3", "Normal Quality", false},
        {"MC_mp4", "H.264 video", true},
    };
    for (const auto& c : cases) {
        catalog::MediaFormat* format = cat->FindFormat(c.format);
        ASSERT_NE(format, nullptr) << c.format;
        bool found = false;
        for (const auto& p : format->presets) {
            if (p->settings.name.view() != c.preset) continue;
            found = true;
            EXPECT_EQ(catalog::EncoderUsesEveryCore(*p), c.everyCore) << c.format << " " << c.preset;
        }
        EXPECT_TRUE(found) << c.preset;
    }
}

TEST(BatchTally, OverallProgressTitleRowAndCounts) {
    BatchTally tally;
    tally.Begin();
    EXPECT_EQ(tally.Overall(4), 0.0);
    EXPECT_EQ(tally.CaptionRow(), -1);
    tally.WorkerProgress(0, 0, 50);
    tally.WorkerProgress(1, 1, 10);
    EXPECT_DOUBLE_EQ(tally.Overall(4), 0.6 / 4);
    EXPECT_EQ(tally.CaptionRow(), 0);
    EXPECT_EQ(tally.CaptionPercent(), 50);
    tally.WorkerProgress(0, 0, 100);
    EXPECT_DOUBLE_EQ(tally.Overall(4), 1.1 / 4);
    tally.WorkerProgress(0, -1, -1);  // worker 0 between files, its file not counted yet
    EXPECT_EQ(tally.CaptionRow(), 1);
    EXPECT_EQ(tally.CaptionPercent(), 10);
    EXPECT_DOUBLE_EQ(tally.Overall(4), 1.1 / 4);  // never back
    tally.FileDone(kStatusSucceeded);
    EXPECT_DOUBLE_EQ(tally.Overall(4), 1.1 / 4);
    tally.WorkerProgress(0, 2, -1);   // a row whose length is not known yet
    EXPECT_DOUBLE_EQ(tally.Overall(4), 1.1 / 4);
    tally.FileDone(kStatusFailedConvert);
    tally.FileDone(kStatusCanceled);  // neither succeeded nor failed
    tally.FileDone(kStatusFailedNoSource);
    tally.WorkerProgress(0, -1, -1);
    tally.WorkerProgress(1, -1, -1);
    EXPECT_DOUBLE_EQ(tally.Overall(4), 1.0);
    EXPECT_DOUBLE_EQ(tally.Overall(2), 1.0);  // rows removed meanwhile: never past the end
    EXPECT_DOUBLE_EQ(tally.Overall(0), 1.0);
    EXPECT_EQ(tally.Succeeded(), 1);
    EXPECT_EQ(tally.Failed(), 2);
    tally.Begin();
    EXPECT_EQ(tally.Succeeded() + tally.Failed(), 0);
    EXPECT_EQ(tally.Overall(4), 0.0);
}

TEST(BatchTally, NoticeText) {
    const struct {
        int succeeded, failed;
        const char* summary;
        const char* body;
    } cases[] = {
        {3, 0, "Conversion finished", "3 files converted, 0 failed"},
        {1, 0, "Conversion finished", "1 file converted, 0 failed"},
        {2, 1, "Conversion finished with errors", "2 files converted, 1 failed"},
        {0, 2, "Conversion failed", "0 files converted, 2 failed"},
    };
    for (const auto& c : cases) {
        const BatchNotice notice = NoticeForBatch(c.succeeded, c.failed);
        EXPECT_EQ(notice.summary, c.summary);
        EXPECT_EQ(notice.body, c.body);
    }
}
