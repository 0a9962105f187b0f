// The conversion worker end to end: the real encoder and prober on generated
// clips, a headless host in place of the window.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/format_catalog.h"
#include "common/tools/encoder.h"
#include "converter/worker/convert_status.h"
#include "converter/worker/convert_thread.h"
#include "converter/worker/headless_host.h"
#include "converter/worker/item_media.h"
#include "converter/worker/overwrite_policy.h"
#include "converter/worker/parallel_batch.h"
#include "converter/worker/progress_text.h"
#include "converter/worker/tool_message_window.h"
#include "platform/message_window.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace converter;

namespace {

// Reads the whole file as bytes so that old outputs can be compared with their exact planted
// content; a file that cannot be opened inserts nothing and yields an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream truncates any existing file and is closed at the end of the statement, so
// the text is on disk before the next line runs.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Sorts the names so that tests can compare against a fixed vector whatever order the directory
// lists them in; a missing folder throws, since the iterator is built without an error code.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A name containing ".converting" marks a temporary output (FillParams is handed such a path), so
// true means a conversion left its scratch file behind.
bool AnyConverting(const std::string& folder) {
    for (const auto& name : FilesIn(folder))
        if (name.find(".converting") != std::string::npos)
            return true;
    return false;
}

// Aggregate order as WorkerTools declares it; the first field is read back as encoderPath, the
// second as presetsFolder and the third as proberPath elsewhere in this file.
WorkerTools RealTools() {
    return {testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets",
            testsupport::ToolPath("Sarvit")};
}

// The catalogue with its built-in presets, shared by the tests of this program.
catalog::FormatCatalog& Catalog() {
    // Built once on first call and kept for the whole test program, so every test looks presets up
    // in the same catalogue.
    static std::unique_ptr<catalog::FormatCatalog> cat = catalog::MakeBuiltInCatalog();
    return *cat;
}

// Failures are recorded as non-fatal and null is returned, so a missing format or preset marks the
// test failed without aborting the constructor that calls this.
catalog::PresetPtr Preset(const char* formatId, const char* name) {
    catalog::MediaFormat* format = Catalog().FindFormat(formatId);
    EXPECT_NE(format, nullptr) << formatId;
    if (!format)
        return nullptr;
    for (const auto& p : format->presets)
        if (p->settings.name.view() == name)
            return p;
    ADD_FAILURE() << "no preset " << name << " in " << formatId;
    return nullptr;
}

std::string Clip(const std::string& name, double seconds, const std::string& size = "160x120") {
    const std::string d = std::to_string(seconds);
    return testsupport::MakeClip(name, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25:duration=" + d,
                                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d,
                                        "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                        "yuv420p", "-c:a", "aac", "-shortest"});
}

// A copy of a clip under a name of the test's choosing.
std::string CopyClip(const std::string& clip, const std::string& path) {
    // The copy's file name decides the output name, e.g. "clip 1.mkv" yields "clip 1.mp4", so one
    // generated clip can serve as several differently named sources.
    fs::copy_file(clip, path, fs::copy_options::overwrite_existing);
    return path;
}

// The window's side of a batch: rows, reports, scripted answers, timings.
class TestHost : public HeadlessConvertHost {
public:
    // The window's handle becomes callbackWindow, where the worker posts its reports; the default
    // preset is the MP4 "H.264 video" one, which is why outputs end in .mp4.
    TestHost() {
        window = MakeToolMessageWindow();
        callbackWindow = window->Handle();
        preset = Preset("MC_mp4", "H.264 video");
    }

    // Owned here so the handle given to callbackWindow stays valid as long as the host.
    std::unique_ptr<platform::MessageWindow> window;
    std::function<void(int row, ConvertItem&)> onItemDone;
    std::function<void(int row)> onProgress;
    // Counts every ProgressChanged call, whatever its row.
    int progressReports = 0;

    // Answers in order; when they run out, Cancel.
    struct Answer {
        ConflictAnswer answer;
        std::string name;
    };
    // Consumed front first, one entry per question asked.
    std::deque<Answer> answers;

    // The probe result is ignored, so a missing or unreadable source still gets a row and fails
    // later in the batch; the reference stays owned by the host.
    ConvertItem& Add(const std::string& source) {
        auto item = std::make_unique<ConvertItem>();
        item->sourcePath = source;
        ProbeSourceItem(*item, RealTools().proberPath);
        return AddItem(std::move(item));
    }

    // Only the row is used; the three numbers are dropped, and the hook lets a test act while a
    // file is mid-conversion.
    void ProgressChanged(int row, int64_t, int64_t, int64_t) override {
        ++progressReports;
        if (onProgress)
            onProgress(row);
    }

    // The base runs first, so whatever it records per question, and any answerer it calls, still
    // happen; the returned answer comes only from the list. E.g. the first ConflictPolicies case
    // asks four times: Rename to "taken" (taken, so asked again), Rename to "fresh", Overwrite,
    // Cancel.
    ConflictAnswer AskAboutExistingOutput(const std::string& existing, std::string& name, bool allowed) override {
        HeadlessConvertHost::AskAboutExistingOutput(existing, name, allowed);
        if (answers.empty())
            return ConflictAnswer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        // An empty name keeps the name the worker proposed.
        if (!a.name.empty())
            name = a.name;
        return a.answer;
    }

protected:
    // Lets a test react to a finished row, e.g. by adding another row while the batch is still
    // running.
    void OnItemDone(int row, ConvertItem& item) override {
        if (onItemDone)
            onItemDone(row, item);
    }
};

// Runs a batch to its end the way a window would; false on time-out.
bool RunBatch(TestHost& host, CConvertThread* thread = nullptr, int timeoutMs = 120000) {
    // With no thread given, one is made here and destroyed on return, after the batch has ended or
    // timed out.
    std::unique_ptr<CConvertThread> own;
    if (!thread) {
        own = std::make_unique<CConvertThread>(host, RealTools());
        thread = own.get();
    }
    // Reset before starting, so a flag left by a previous batch on the same host does not end the
    // wait at once.
    host.batchDone = false;
    if (!thread->StartBatch())
        return false;
    QElapsedTimer timer;
    timer.start();
    // The worker's reports reach the host through events, so they must be pumped here; the 50 ms
    // cap on each wait lets the time-out be checked even when no event comes.
    while (!host.batchDone && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return host.batchDone;
}

}  // namespace

TEST(WorkerEndToEnd, ABatchOfThreeClipsConverts) {
    testsupport::TempDir in, out;
    TestHost host;
    host.outputFolder = out.path().string();
    // Different lengths per row let each output's duration be matched to its own source.
    const double seconds[] = {2.0, 3.0, 1.0};
    for (int i = 0; i < 3; ++i)
        host.Add(CopyClip(Clip("e2e_" + std::to_string(i) + ".mp4", seconds[i]),
                          in.file("clip " + std::to_string(i + 1) + ".mkv")));
    ASSERT_TRUE(RunBatch(host));

    ASSERT_EQ(host.itemsDone, 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto& r = host.row(row);
        const ConvertItem& item = *r.item;
        const std::string name = "clip " + std::to_string(row + 1) + ".mp4";
        EXPECT_EQ(r.statuses, (std::vector<int32_t>{kStatusPreparing, kStatusConverting, kStatusSucceeded}));
        EXPECT_EQ(r.statusText, "Succeeded!");
        EXPECT_EQ(r.stateImage, kStateImageSucceeded);
        EXPECT_EQ(r.progressMode, 0);
        EXPECT_EQ(item.outputPath, out.file(name));
        EXPECT_EQ(r.cells[3], name);
        ASSERT_TRUE(item.flags & kItemOutputProbed);
        EXPECT_FALSE(item.outputInfo.videoStreams.empty());
        EXPECT_FALSE(item.outputInfo.audioStreams.empty());
        // The duration is divided by 1000 and compared with milliseconds, i.e. a 2 s clip must
        // report about 2,000,000 to land within 150 ms of 2000.
        EXPECT_NEAR(item.outputInfo.duration / 1000.0, seconds[row] * 1000.0, 150.0);
        EXPECT_EQ(item.outputInfo.size, static_cast<int64_t>(fs::file_size(item.outputPath)));
        // After a success only the first line: the output's duration and size.
        EXPECT_EQ(r.cells[4], FormatTimesCell(item.outputInfo.duration, -1));
        EXPECT_EQ(r.cells[5], FormatSizesCell(item.outputInfo.size, -1));
        EXPECT_EQ(r.cells[4].back(), '\n');
    }
    EXPECT_EQ(FilesIn(out.path().string()), (std::vector<std::string>{"clip 1.mp4", "clip 2.mp4", "clip 3.mp4"}));
    EXPECT_EQ(host.caption, "Corvina");
    EXPECT_FALSE(host.busy);
    // The shared current-row index is back to -1 once no file is converting.
    EXPECT_EQ(CurrentConvertRow().load(), -1);
    // No output existed beforehand, so nothing was asked.
    EXPECT_TRUE(host.questions.empty());
}

TEST(WorkerEndToEnd, ConflictPolicies) {
    const std::string clip = Clip("e2e_conflict.mp4", 1.0);
    struct Case {
        const char* what;
        int32_t stored;
        std::vector<TestHost::Answer> answers;
        std::vector<int32_t> statuses;        // per source
        std::vector<std::string> outputs;     // per source, file names ("" when none)
        std::vector<std::string> untouched;   // old files that must keep their content
        int32_t storedAfter;
        size_t questions;
    };
    // Each case starts with a.mp4, b.mp4, c.mp4 and taken.mp4 already present, so every default
    // output name collides.
    const Case cases[] = {
        {"ask: rename to a taken name, then overwrite, then cancel",
         kPolicyAsk,
         {{ConflictAnswer::Rename, "taken"}, {ConflictAnswer::Rename, "fresh"}, {ConflictAnswer::Overwrite, ""},
          {ConflictAnswer::Cancel, ""}},
         {kStatusSucceeded, kStatusSucceeded, kStatusCanceled},
         {"fresh.mp4", "b.mp4", ""},
         {"a.mp4", "c.mp4", "taken.mp4"},
         kPolicyAsk,
         4},
        {"always overwrite", kPolicyOverwriteAlways, {}, {10, 10, 10}, {"a.mp4", "b.mp4", "c.mp4"}, {"taken.mp4"},
         kPolicyOverwriteAlways, 0},
        {"always auto-rename", kPolicyRenameAlways, {}, {10, 10, 10}, {"a (1).mp4", "b (1).mp4", "c (1).mp4"},
         {"a.mp4", "b.mp4", "c.mp4"}, kPolicyRenameAlways, 0},
        {"always auto-rename chosen once carries on",
         kPolicyAsk,
         {{ConflictAnswer::AlwaysRename, ""}},
         {10, 10, 10},
         {"a (1).mp4", "b (1).mp4", "c (1).mp4"},
         {"a.mp4", "b.mp4", "c.mp4"},
         kPolicyRenameAlways,
         1},
        {"a stored 5 asks like 0", 5, {{ConflictAnswer::AlwaysOverwrite, ""}}, {10, 10, 10},
         {"a.mp4", "b.mp4", "c.mp4"}, {}, kPolicyOverwriteAlways, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh folders per case, so files from one case never collide with the next.
        testsupport::TempDir in, out;
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "taken.mp4"})
            WriteText(out.file(name), std::string("old ") + name);
        TestHost host;
        host.outputFolder = out.path().string();
        host.storedPolicy = c.stored;
        host.answers.assign(c.answers.begin(), c.answers.end());
        for (const char* title : {"a", "b", "c"})
            host.Add(CopyClip(clip, in.file(std::string(title) + ".mkv")));
        ASSERT_TRUE(RunBatch(host));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(host.row(row).item->status, c.statuses[static_cast<size_t>(row)]) << row;
            const std::string& output = c.outputs[static_cast<size_t>(row)];
            // An empty expected name means no output, so only produced outputs are checked for
            // path and probe.
            if (!output.empty()) {
                EXPECT_EQ(host.row(row).item->outputPath, out.file(output)) << row;
                EXPECT_TRUE(host.row(row).item->flags & kItemOutputProbed) << row;
            }
        }
        for (const std::string& name : c.untouched)
            EXPECT_EQ(ReadAll(out.file(name)), "old " + name) << name;
        EXPECT_EQ(host.storedPolicy, c.storedAfter);
        EXPECT_EQ(host.questions.size(), c.questions);
        // Whatever was answered, including Cancel, no temporary file may remain.
        EXPECT_FALSE(AnyConverting(out.path().string()));
    }
}

// The policy stored by one answer applies to the second batch on the same host.
TEST(WorkerEndToEnd, AutoRenameChosenOnceReachesTheNextBatch) {
    const std::string clip = Clip("e2e_conflict.mp4", 1.0);
    testsupport::TempDir in, out;
    WriteText(out.file("a.mp4"), "old");
    TestHost host;
    host.outputFolder = out.path().string();
    host.answers = {{ConflictAnswer::AlwaysRename, ""}};
    host.Add(CopyClip(clip, in.file("a.mkv")));
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.storedPolicy, kPolicyRenameAlways);
    EXPECT_EQ(host.questions.size(), 1u);
    // The next batch reads the stored setting and asks nothing.
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.questions.size(), 1u);
    // The same row converts again: a.mp4 and the first batch's "a (1).mp4" both exist, so
    // auto-rename moves on to "a (2).mp4".
    EXPECT_EQ(host.row(0).item->outputPath, out.file("a (2).mp4"));
    EXPECT_EQ(ReadAll(out.file("a.mp4")), "old");
}

TEST(WorkerEndToEnd, TheSourceIsNeverOverwritten) {
    testsupport::TempDir dir;
    const std::string source = CopyClip(Clip("e2e_conflict.mp4", 1.0), dir.file("clip.mp4"));
    const std::string before = ReadAll(source);
    TestHost host;
    // Saving beside the source with the same container makes the output path equal the source
    // path; even with overwrite-always stored, a new name is chosen.
    host.saveToInputFolders = true;
    host.storedPolicy = kPolicyOverwriteAlways;
    host.Add(source);
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.row(0).item->status, kStatusSucceeded);
    EXPECT_EQ(host.row(0).item->outputPath, dir.file("clip (1).mp4"));
    EXPECT_EQ(ReadAll(source), before);
}

TEST(WorkerEndToEnd, CutRanges) {
    const std::string clip = Clip("e2e_12s.mp4", 12.0);
    // Times are milliseconds; itemEndAfter is the cut end the item holds once the batch has run.
    const struct {
        int32_t cutStart, cutEnd;
        int32_t itemEndAfter;
        double expectedMs;
    } cases[] = {
        {10000, 5000, -1, 2000.0},   // an end before the start: from 10 s to the end
        {0, 60000, 60000, 12000.0},  // an end past the source: all of it
        {2000, 4999, 4999, 3000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutStart);
        testsupport::TempDir out;
        TestHost host;
        host.outputFolder = out.path().string();
        // The returned reference is to the host's own item, so setting the cut here changes what
        // the batch converts.
        ConvertItem& item = host.Add(clip);
        item.cutStart = c.cutStart;
        item.cutEnd = c.cutEnd;
        ASSERT_TRUE(RunBatch(host));
        ASSERT_EQ(item.status, kStatusSucceeded);
        EXPECT_EQ(item.cutEnd, c.itemEndAfter);
        // E.g. 2000 to 4999 ms gives 2999 ms, within 150 of the expected 3000.
        EXPECT_NEAR(item.outputInfo.duration / 1000.0, c.expectedMs, 150.0);
    }

    // 0 to 60000 ms asks the tool for 60001 ms.
    TestHost host;
    CConvertThread thread(host, RealTools());
    ConvertItem item;
    item.sourcePath = clip;
    item.preset = host.preset;
    ProbeSourceItem(item, RealTools().proberPath);
    item.cutEnd = 60000;
    tools::EncodeParams params;
    // FillParams is called directly with no batch; 0 here means the item was accepted.
    ASSERT_EQ(thread.FillParams(params, "/tmp/x.converting", item), 0);
    EXPECT_EQ(params.start, 0);
    EXPECT_EQ(params.duration, 60001);
    EXPECT_EQ(params.outputPath, "/tmp/x.converting");
    // The container is named explicitly because the ".converting" path gives the tool no extension
    // to go by.
    EXPECT_EQ(params.muxer, "mp4");
}

TEST(WorkerEndToEnd, FormatsWithoutAMuxerStillConvert) {
    // Their tool picks the container by the name, which the temporary file does not have.
    testsupport::TempDir out;
    TestHost host;
    host.outputFolder = out.path().string();
    // The host preset is changed before Add, so the new item converts to the M4A default.
    host.preset = Catalog().FindFormat("MC_m4a")->DefaultPresetOrNone();
    // A WAV source, converted to a format whose preset names no muxer.
    host.Add(testsupport::ClipAudioWav(1.0));
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.row(0).item->status, kStatusSucceeded);
    // The final name still gets the format's extension even though the tool wrote to the temporary
    // path.
    EXPECT_EQ(fs::path(host.row(0).item->outputPath).extension(), ".m4a");
}

TEST(WorkerEndToEnd, FailuresLeaveNoFileBehind) {
    testsupport::TempDir tools, out;
    // A tool that succeeds without writing anything.
    const std::string silent = tools.file("silent-encoder");
    // A shell script that exits 0: the worker sees a successful run with no output and must treat
    // that as a failure.
    WriteText(silent, "#!/bin/sh\nexit 0\n");
    // Execute permission is needed for the script to run as the encoder.
    fs::permissions(silent, fs::perms::owner_all);

    TestHost host;
    host.outputFolder = out.path().string();
    host.Add(Clip("e2e_conflict.mp4", 1.0));
    // A source that does not exist still gets a row, because Add ignores the probe result.
    host.Add(out.file("does-not-exist.mkv"));
    WorkerTools t = RealTools();
    t.encoderPath = silent;
    CConvertThread thread(host, t);
    ASSERT_TRUE(RunBatch(host, &thread));
    EXPECT_EQ(host.row(0).item->status, kStatusFailedConvert);
    EXPECT_EQ(host.row(0).statusText, "Failed: can't convert to target format!");
    EXPECT_EQ(host.row(0).item->statusReason, "the encoder wrote nothing");  // and why
    EXPECT_EQ(host.row(1).item->status, kStatusFailedNoSource);
    EXPECT_EQ(host.row(1).item->statusReason, "no such file");
    // Neither the temporary file of row 0 nor any output may remain.
    EXPECT_TRUE(FilesIn(out.path().string()).empty());
}

TEST(WorkerEndToEnd, AFailedFinalMoveIsAFailure) {
    testsupport::TempDir out;
    // The old "output" is a folder with a file in it: nothing can be moved over it.
    fs::create_directory(out.file("clip.mp4"));
    WriteText(out.file("clip.mp4/keep.txt"), "keep");
    TestHost host;
    host.outputFolder = out.path().string();
    host.storedPolicy = kPolicyOverwriteAlways;
    testsupport::TempDir in;
    host.Add(CopyClip(Clip("e2e_conflict.mp4", 1.0), in.file("clip.mkv")));
    ASSERT_TRUE(RunBatch(host));
    EXPECT_EQ(host.row(0).item->status, kStatusFailed);
    EXPECT_EQ(host.row(0).statusText, "Failed!");
    EXPECT_EQ(ReadAll(out.file("clip.mp4/keep.txt")), "keep");
    // Only the folder remains: the converted temporary file was removed after the failed move.
    EXPECT_EQ(FilesIn(out.path().string()), std::vector<std::string>{"clip.mp4"});
}

TEST(WorkerEndToEnd, AnOutputThatAppearsMeanwhileIsNotReplacedWithoutAsking) {
    testsupport::TempDir in, out;
    TestHost host;
    host.outputFolder = out.path().string();
    // Twelve seconds is long enough for progress to be reported before the output is finished.
    host.Add(CopyClip(Clip("e2e_12s.mp4", 12.0), in.file("clip.mkv")));
    bool created = false;
    // The first progress report plants the output, after any start-of-file conflict check has
    // already passed.
    host.onProgress = [&](int) {
        if (!created) {
            WriteText(out.file("clip.mp4"), "written by someone else");
            created = true;
        }
    };
    // Asked once the conversion is done; "Cancel" keeps the other file.
    ASSERT_TRUE(RunBatch(host));
    ASSERT_TRUE(created);
    EXPECT_EQ(host.questions, std::vector<std::string>{out.file("clip.mp4")});
    // The answer list is empty, so the host answers Cancel and the other file is kept.
    EXPECT_EQ(host.row(0).item->status, kStatusCanceled);
    EXPECT_EQ(ReadAll(out.file("clip.mp4")), "written by someone else");
    EXPECT_FALSE(AnyConverting(out.path().string()));
}

TEST(WorkerEndToEnd, StopInTheMiddleOfAFile) {
    testsupport::TempDir out;
    TestHost host;
    host.outputFolder = out.path().string();
    // A long, larger clip, so the first progress report arrives while this file is still
    // converting.
    host.Add(Clip("e2e_40s_320.mp4", 40.0, "320x240"));
    host.Add(Clip("e2e_conflict.mp4", 1.0));
    CConvertThread thread(host, RealTools());
    qint64 stopMs = -1;
    host.onProgress = [&](int) {
        if (stopMs >= 0)
            return;
        // Zero marks the stop as scheduled, so later progress reports schedule nothing more.
        stopMs = 0;
        // Stop from the event loop, as the window's Stop button does.
        QTimer::singleShot(0, [&] {
            QElapsedTimer timer;
            timer.start();
            thread.Stop();
            stopMs = timer.elapsed();
        });
    };
    ASSERT_TRUE(RunBatch(host, &thread));
    EXPECT_GE(stopMs, 0) << "the file was converting when stopped";
    // Stop must return within 1.5 s, i.e. the running encoder is cut short rather than waited for.
    EXPECT_LT(stopMs, 1500);
    EXPECT_EQ(host.row(0).item->status, kStatusCanceled);
    EXPECT_EQ(host.row(0).statusText, "Canceled!");
    // A stopped batch does not go on to the next row.
    EXPECT_TRUE(host.row(1).statuses.empty()) << "later rows are not started";
    EXPECT_TRUE(FilesIn(out.path().string()).empty());
}

TEST(WorkerEndToEnd, ARowAddedDuringTheBatchIsConverted) {
    testsupport::TempDir in, out;
    TestHost host;
    host.outputFolder = out.path().string();
    const std::string clip = Clip("e2e_conflict.mp4", 1.0);
    host.Add(CopyClip(clip, in.file("first.mkv")));
    // The row is added from the done-callback of row 0, while the batch is still running, so the
    // worker must see rows added after it started.
    host.onItemDone = [&](int row, ConvertItem&) {
        if (row == 0)
            host.Add(CopyClip(clip, in.file("second.mkv")));
    };
    ASSERT_TRUE(RunBatch(host));
    ASSERT_EQ(host.RowCount(), 2);
    EXPECT_EQ(host.row(1).item->status, kStatusSucceeded);
    EXPECT_TRUE(fs::exists(out.file("second.mp4")));
}

TEST(WorkerEndToEnd, SourcesAreProbedAndVideosThumbnailed) {
    testsupport::TempDir dir;
    const std::string picture = testsupport::MakeClip(
        "still.png", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1:duration=1", "-frames:v", "1"});
    std::ofstream(dir.file("notes.txt")) << "no media";
    std::vector<int64_t> times;
    const tools::FrameGrabber encoder = tools::MakeEncoderGrabber(RealTools().encoderPath, RealTools().presetsFolder);
    // Wraps the real grabber to record each time asked for, so the test can count how many tries a
    // thumbnail took.
    const tools::FrameGrabber grab = [&](const std::string& media, const std::string& out, int64_t t, int32_t* c) {
        times.push_back(t);
        return encoder(media, out, t, c);
    };
    const std::string prober = RealTools().proberPath;

    auto video = PrepareSourceItem(Clip("e2e_conflict.mp4", 1.0), prober, {}, grab);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->kind, kKindVideo);
    EXPECT_EQ(video->flags & (kItemSourceProbed | kItemThumbnailTried | kItemThumbnailPresent),
              kItemSourceProbed | kItemThumbnailTried | kItemThumbnailPresent);
    // A 160x120 source gives a 160x90 thumbnail.
    EXPECT_EQ(video->thumbnail.size(), QSize(160, 90));
    EXPECT_EQ(times, std::vector<int64_t>{1000}) << "usable at the first try";

    times.clear();
    auto audio = PrepareSourceItem(testsupport::ClipAudioWav(1.0), prober, {}, grab);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->kind, kKindAudioOnly);
    EXPECT_FALSE(audio->flags & kItemThumbnailTried);
    // No frame was requested for an audio-only source.
    EXPECT_TRUE(times.empty());

    // Still picture, text file and missing file all yield no item; the direct probes below tell
    // the first and last reasons apart.
    EXPECT_FALSE(PrepareSourceItem(picture, prober, {}, grab));
    EXPECT_FALSE(PrepareSourceItem(dir.file("notes.txt"), prober, {}, grab));
    EXPECT_FALSE(PrepareSourceItem(dir.file("missing.mkv"), prober, {}, grab));
    ConvertItem still;
    still.sourcePath = picture;
    EXPECT_EQ(ProbeSourceItem(still, prober), SourceCheck::StillPicture);
    ConvertItem missing;
    missing.sourcePath = dir.file("missing.mkv");
    EXPECT_EQ(ProbeSourceItem(missing, prober), SourceCheck::Missing);
}

// Two workers on one list: every row converts once, and the conflict question is asked about one file at a time; an "always" answer
// given for one file answers the one waiting behind it.
TEST(WorkerEndToEnd, TwoWorkersShareTheListAndAskOneQuestionAtATime) {
    const std::string clip = Clip("e2e_parallel.mp4", 2.0);
    struct Case {
        const char* what;
        std::vector<TestHost::Answer> answers;
        size_t questions;
    };
    // a, b and c have old outputs but d does not, so "overwrite each" is asked three times, while
    // one "always" answer given first also covers the rest.
    const Case cases[] = {
        {"overwrite each", {{ConflictAnswer::Overwrite, ""}, {ConflictAnswer::Overwrite, ""}, {ConflictAnswer::Overwrite, ""}}, 3},
        {"always overwrite once", {{ConflictAnswer::AlwaysOverwrite, ""}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir in, out;
        TestHost host;
        host.outputFolder = out.path().string();
        host.answers.assign(c.answers.begin(), c.answers.end());
        for (const char* title : {"a", "b", "c", "d"}) {
            host.Add(CopyClip(clip, in.file(std::string(title) + ".mkv")));
            if (std::string(title) != "d") WriteText(out.file(std::string(title) + ".mp4"), "old");
        }
        int asking = 0, mostAtOnce = 0;
        // The question stays open a while, as a person takes time to answer.
        host.answerer = [&](const std::string&, std::string&, bool) {
            mostAtOnce = std::max(mostAtOnce, ++asking);
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            --asking;
            return ConflictAnswer::Cancel;  // not used: TestHost answers from its list
        };
        // Two workers share the host's one list of rows.
        ParallelBatch batch(host, RealTools(), 2);
        // The same wait as RunBatch, but driving the parallel batch.
        host.batchDone = false;
        ASSERT_TRUE(batch.StartBatch());
        QElapsedTimer timer;
        timer.start();
        while (!host.batchDone && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(host.batchDone);
        EXPECT_EQ(host.itemsDone, 4);
        EXPECT_EQ(host.questions.size(), c.questions);
        // Never more than one question was open at a time.
        EXPECT_EQ(mostAtOnce, 1);
        for (int row = 0; row < 4; ++row) EXPECT_EQ(host.row(row).item->status, kStatusSucceeded) << row;
        EXPECT_EQ(FilesIn(out.path().string()), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4", "d.mp4"}));
        // More than the 3 bytes of "old", so the file was really replaced by a conversion.
        EXPECT_GT(fs::file_size(out.file("a.mp4")), 100u);
        EXPECT_FALSE(host.busy);
        EXPECT_EQ(CurrentConvertRow().load(), -1);  // the lone worker's index is not used
    }
}
