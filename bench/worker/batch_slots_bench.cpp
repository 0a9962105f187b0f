// The window's batch (the conversion workers and the real tools, no widgets)
// with one file at a time against two side by side, on the batches that decide
// what "Auto" should be on a two-core machine:
//   music:  8 tracks of 20 s to MP3 (a one-core encoder);
//   mixed:  4 tracks and 2 videos of 20 s (640x360) to MP3;
//   h264:   4 clips of 10 s at 1080p to MP4 H.264 (an encoder that uses every core).
// Runs are interleaved (1, 2, 1, 2, ...); each figure is the median of the
// per-round ratios "2 at once / 1 at a time" (below 1: faster side by side).
//   batch_slots_bench [rounds [case...]]     (cases: music mixed h264; default all)
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/format_catalog.h"
#include "converter/worker/convert_thread.h"
#include "converter/worker/headless_host.h"
#include "converter/worker/item_media.h"
#include "converter/worker/parallel_batch.h"
#include "converter/worker/tool_message_window.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace converter;

namespace {

// A new set of tool paths is built on each call. RunBatch calls this for every probed item and for
// every batch.
WorkerTools Tools() {
    return {testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets",
            testsupport::ToolPath("Sarvit")};
}

// Finds the format by id, then a preset by exact name. A missing format or preset ends the process
// with status 1, so the result is never null.
catalog::PresetPtr Preset(catalog::FormatCatalog& cat, const char* formatId, const char* name) {
    catalog::MediaFormat* format = cat.FindFormat(formatId);
    if (format)
        for (const auto& p : format->presets)
            if (p->settings.name.view() == name)
                return p;
    std::fprintf(stderr, "no preset %s in %s\n", name, formatId);
    std::exit(1);
}

// Converts `sources` into a fresh `out` with `workers` workers; wall milliseconds.
double RunBatch(const std::vector<std::string>& sources, const catalog::PresetPtr& preset, const std::string& out,
                int workers, int64_t callbackWindow) {
    // The output folder is wiped and recreated before each batch, so files from the previous run
    // cannot collide with new ones.
    fs::remove_all(out);
    fs::create_directories(out);
    HeadlessConvertHost host;
    host.callbackWindow = callbackWindow;
    host.outputFolder = out;
    host.preset = preset;
    host.storedPolicy = 2;
    // Every source is probed before the timer starts, so probing time is left out of the measured
    // figure.
    for (const std::string& source : sources) {
        auto item = std::make_unique<ConvertItem>();
        item->sourcePath = source;
        ProbeSourceItem(*item, Tools().proberPath);
        host.AddItem(std::move(item));
    }
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<CConvertThread> one;
    std::unique_ptr<ParallelBatch> several;
    // One worker uses a single CConvertThread, and any larger count uses ParallelBatch. Whichever
    // is made lives in its unique_ptr until the function returns, which outlasts the event loop.
    if (workers == 1) {
        one = std::make_unique<CConvertThread>(host, Tools());
        one->StartBatch();
    } else {
        several = std::make_unique<ParallelBatch>(host, Tools(), workers);
        several->StartBatch();
    }
    QEventLoop loop;
    QTimer poll;
    // batchDone is checked every 5 ms while the loop runs, so the measured end can be up to about
    // 5 ms after the batch actually finished.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (host.batchDone) loop.quit();
    });
    poll.start(5);
    loop.exec();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Any row that did not succeed ends the process, so a reported ratio always compares batches
    // that converted every file.
    for (int row = 0; row < host.RowCount(); ++row)
        if (host.ItemAt(row)->status != kStatusSucceeded) {
            std::fprintf(stderr, "row %d failed (%d)\n", row, host.ItemAt(row)->status);
            std::exit(1);
        }
    return ms;
}

// Each index gets its own file name and pitch (220 + 20·i Hz, so i = 3 gives 280 Hz).
std::string Tone(int i, int seconds) {
    return testsupport::MakeClip("bench_tone_" + std::to_string(i) + ".flac",
                                 {"-f", "lavfi", "-i",
                                  "sine=frequency=" + std::to_string(220 + 20 * i) +
                                      ":sample_rate=44100:duration=" + std::to_string(seconds),
                                  "-ac", "2", "-c:a", "flac"});
}

// The file name holds both the size and the index, so the 640x360 and 1920x1080 sets never share a
// file.
std::string Video(int i, const std::string& size, int seconds) {
    const std::string d = std::to_string(seconds);
    return testsupport::MakeClip("bench_video_" + size + "_" + std::to_string(i) + ".mp4",
                                 {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=" + d, "-f",
                                  "lavfi", "-i", "sine=frequency=" + std::to_string(300 + i) +
                                                     ":sample_rate=44100:duration=" + d,
                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"});
}

}  // namespace

int main(int argc, char** argv) {
    // The build root is set only when the variable is unset or empty, so a value already in the
    // environment takes precedence.
    if (qEnvironmentVariableIsEmpty("VANTREL_BUILD_ROOT")) qputenv("VANTREL_BUILD_ROOT", VANTREL_BUILD_ROOT_DEFAULT);
    QCoreApplication app(argc, argv);
    // The round count comes from argv[1]. It is at least 1 and defaults to 5.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    auto cat = catalog::MakeBuiltInCatalog();
    const auto window = MakeToolMessageWindow();

    struct Case {
        const char* name;
        std::vector<std::string> sources;
        catalog::PresetPtr preset;
    };
    std::vector<Case> cases;
    Case music{"music", {}, Preset(*cat, "MC_mp3", "Normal Quality")};
    for (int i = 0; i < 8; ++i) music.sources.push_back(Tone(i, 20));
    Case mixed{"mixed", {}, music.preset};
    for (int i = 0; i < 4; ++i) mixed.sources.push_back(Tone(i, 20));
    // The videos are placed among the tones. Starting from t0 t1 t2 t3, inserting at position 1
    // gives t0 v0 t1 t2 t3, and inserting at position 4 gives t0 v0 t1 t2 v1 t3.
    mixed.sources.insert(mixed.sources.begin() + 1, Video(0, "640x360", 20));
    mixed.sources.insert(mixed.sources.begin() + 4, Video(1, "640x360", 20));
    Case h264{"h264", {}, Preset(*cat, "MC_mp4", "H.264 video")};
    for (int i = 0; i < 4; ++i) h264.sources.push_back(Video(i, "1920x1080", 10));
    cases = {music, mixed, h264};

    std::printf("%d cores, %d rounds; ratio = 2 at once / 1 at a time\n", UsableCores(), rounds);
    // The case names follow the round count. std::min keeps the range valid when argc is 1, which
    // leaves the list empty and runs every case.
    std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
    for (const Case& c : cases) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.name) == wanted.end()) continue;
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r) {
            // Both batch sizes reuse the same output folder, which RunBatch empties each time. A
            // round of 10000 ms for one at a time and 9000 ms for two at once gives a ratio of
            // 0.9.
            const double one = RunBatch(c.sources, c.preset, dir.file("out"), 1, window->Handle());
            const double two = RunBatch(c.sources, c.preset, dir.file("out"), 2, window->Handle());
            ratios.push_back(two / one);
            std::printf("  %-6s round %d: 1 at a time %7.0f ms, 2 at once %7.0f ms, ratio %.3f\n", c.name, r, one, two,
                        two / one);
            std::fflush(stdout);
        }
        std::sort(ratios.begin(), ratios.end());
        // rounds is at least 1, so ratios is never empty. With an even count, the upper of the two
        // middle ratios is printed.
        std::printf("%-6s median ratio %.3f\n", c.name, ratios[ratios.size() / 2]);
    }
    return 0;
}
