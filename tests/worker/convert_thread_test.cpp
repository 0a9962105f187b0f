/*
 * Checks CConvertThread against a headless host that records what a window would show. It covers
 * batches over an empty list, over missing sources and over rows added mid-batch, and an output
 * folder that cannot be made. It also covers how FillParams builds encode parameters from preset
 * and item, and how OnToolEvent answers tool events and throttles progress. StartBatch returns
 * before the batch ends, so the test pumps Qt events until the host sees batchDone;
 * CurrentConvertRow is -1 whenever no row is in progress.
 */
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"
#include "converter/worker/convert_status.h"
#include "converter/worker/convert_thread.h"
#include "converter/worker/headless_host.h"
#include "converter/worker/progress_text.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace converter;

namespace {

// A host whose per-file hook the test can set.
class HookedHost : public HeadlessConvertHost {
public:
    // Called from OnItemDone when set; left empty, the override does nothing.
    std::function<void(int row, ConvertItem&)> onItemDone;

protected:
    void OnItemDone(int row, ConvertItem& item) override {
        if (onItemDone)
            onItemDone(row, item);
    }
};

// Runs a batch to its end, dispatching events as a window would; false on time-out.
bool RunBatch(HeadlessConvertHost& host, int timeoutMs = 60000) {
    // The thread object lives only inside this call. Each processEvents call waits at most 50 ms,
    // so batchDone is rechecked often, and timeoutMs caps a batch that never ends.
    CConvertThread thread(host, WorkerTools{});
    if (!thread.StartBatch())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!host.batchDone && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return host.batchDone;
}

}  // namespace

TEST(ConvertThread, AnEmptyListEndsAtOnce) {
    HeadlessConvertHost host;
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.itemsDone, 0);
    EXPECT_EQ(CurrentConvertRow().load(), -1);
}

// During each row's report, CurrentConvertRow still equals that row. A source added while row 1
// reports is claimed against the longer list, so three rows end, each failing for a missing
// source. The added flag keeps it to one extra row.
TEST(ConvertThread, MissingSourcesFailAndRowsAddedMeanwhileAreConverted) {
    testsupport::TempDir dir;
    HookedHost host;
    host.outputFolder = dir.path().string();
    host.AddSource(dir.file("missing-1.mkv"));
    host.AddSource(dir.file("missing-2.mkv"));
    bool added = false;
    host.onItemDone = [&](int row, ConvertItem&) {
        EXPECT_EQ(CurrentConvertRow().load(), row);
        if (row == 1 && !added) {
            host.AddSource(dir.file("added-later.mkv"));
            added = true;
        }
    };
    ASSERT_TRUE(RunBatch(host));
    ASSERT_EQ(host.RowCount(), 3);
    EXPECT_EQ(host.itemsDone, 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(host.row(row).statuses, std::vector<int32_t>{kStatusFailedNoSource}) << row;
        EXPECT_EQ(host.row(row).statusText, "Failed: source file not exists!");
        EXPECT_EQ(host.row(row).stateImage, kStateImageFailed);
    }
    // After the batch, the caption returns to the product name and busy is cleared.
    EXPECT_EQ(host.caption, "Corvina");
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(CurrentConvertRow().load(), -1);
}

TEST(ConvertThread, AnOutputFolderThatCannotBeMadeFailsTheFile) {
    testsupport::TempDir dir;
    const std::string source = dir.file("clip.mkv");
    std::ofstream(source) << "data";
    std::ofstream(dir.file("plain-file")) << "x";
    // Neither an empty folder string nor a folder beneath a plain file can be created, and each
    // fails the file with kStatusFailedOutputFolder.
    for (const std::string& folder : {std::string(), dir.file("plain-file") + "/sub"}) {
        HeadlessConvertHost host;
        host.outputFolder = folder;
        host.AddSource(source);
        ASSERT_TRUE(RunBatch(host));
        EXPECT_EQ(host.row(0).item->status, kStatusFailedOutputFolder) << folder;
        EXPECT_EQ(host.row(0).statusText, "Failed: can't create output folder!");
    }
}

// The preset supplies muxer and codec, and the item supplies paths, start and volume. cutEnd 5000
// lies before cutStart 10000, so the range is taken as open: duration 0, and FillParams writes -1
// back into item.cutEnd.
TEST(ConvertThread, FillParamsTakesThePresetThenTheJob) {
    auto cat = catalog::MakeBuiltInCatalog();
    auto presetOf = [&](const char* id, const char* name) -> catalog::PresetPtr {
        for (const auto& p : cat->FindFormat(id)->presets)
            if (p->settings.name.view() == name)
                return p;
        return nullptr;
    };
    ConvertItem item;
    item.sourcePath = "/videos/in.mkv";
    tools::MediaStream video;
    video.type = tools::kStreamTypeVideo;
    video.width = 640;
    video.height = 480;
    video.frameRateNum = 25;
    video.frameRateDen = 1;
    tools::MediaStream audio;
    audio.type = tools::kStreamTypeAudio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    item.sourceInfo.streams = {video, audio};
    item.sourceInfo.videoStreams = {0};
    item.sourceInfo.firstVideoStream = 0;
    item.sourceInfo.audioStreams = {1};
    item.sourceInfo.firstAudioStream = 1;
    item.cutStart = 10000;
    item.cutEnd = 5000;
    item.volume = 300;

    HeadlessConvertHost host;
    CConvertThread thread(host, WorkerTools{});
    item.preset = presetOf("MC_mp4", "H.264 video");
    ASSERT_TRUE(item.preset);
    tools::EncodeParams params;
    ASSERT_EQ(thread.FillParams(params, "/out/in.converting", item), 0);
    EXPECT_EQ(params.muxer, "mp4");
    EXPECT_EQ(params.videoCodec, "libx264");
    EXPECT_EQ(params.inputPath, "/videos/in.mkv");
    EXPECT_EQ(params.outputPath, "/out/in.converting");
    EXPECT_EQ(params.start, 10000);
    EXPECT_EQ(params.duration, 0);
    EXPECT_EQ(item.cutEnd, -1);
    EXPECT_EQ(params.volume, 300);

    // A format that leaves the container to the file name still gets one.
    item.preset = cat->FindFormat("MC_m4a")->DefaultPresetOrNone();
    // Cleared so values from the first fill cannot hide what the second one sets.
    tools::Reset(params);
    ASSERT_EQ(thread.FillParams(params, "/out/in.converting", item), 0);
    EXPECT_EQ(params.muxer, "ipod");

    item.preset = nullptr;
    // Without a preset FillParams returns -1 instead of 0.
    EXPECT_EQ(thread.FillParams(params, "/out/in.converting", item), -1);
}

namespace {

class CountingHost : public HeadlessConvertHost {
public:
    int progressReports = 0;
    // Counts every ProgressChanged call that gets past the throttle.
    void ProgressChanged(int, int64_t, int64_t, int64_t) override { ++progressReports; }
};

}  // namespace

// The block's total and position go to OnToolEvent through a one-element array holding its
// address. kToolStarted is expected to set the host total to 999 and reset done from 77 to 0,
// whatever the block holds.
TEST(ConvertThread, ListenerRepliesAndThrottlesProgress) {
    CountingHost host;
    CConvertThread thread(host, WorkerTools{});
    tools::ProgressBlock block;
    block.value[tools::kProgressTotal] = 10000000;
    block.value[tools::kProgressPosition] = 2500000;
    const intptr_t data[1] = {reinterpret_cast<intptr_t>(&block)};

    host.progressDone = 77;
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolStarted, 1, data), 0);
    EXPECT_EQ(host.progressTotal, 999);
    EXPECT_EQ(host.progressDone, 0);

    // Records closer together than 200 ms: one update gets through.
    QThread::msleep(kProgressTickMs + 20);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolProgress, 1, data), 0);
    EXPECT_EQ(host.progressReports, 1);
    QThread::msleep(kProgressTickMs + 20);
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolProgress, 1, data), 0);
    EXPECT_EQ(host.progressReports, 2);

    const char text[] = "a line";
    const intptr_t textData[2] = {reinterpret_cast<intptr_t>(text), 0};
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolText, 2, textData), 0);
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolFinished, 0, nullptr), 0);
    // An event code the listener does not know returns -1; every known one above returns 0.
    EXPECT_EQ(thread.OnToolEvent(nullptr, 7, 0, nullptr), -1);

    // Stopping: progress is answered with the stop flag and shows nothing more.
    thread.RequestStop();
    QThread::msleep(kProgressTickMs + 20);
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolProgress, 1, data), kStopFlag);
    EXPECT_EQ(host.progressReports, 2);
    host.progressTotal = 5;
    EXPECT_EQ(thread.OnToolEvent(nullptr, tools::kToolStarted, 1, data), 0);
    EXPECT_EQ(host.progressTotal, 5);
}
