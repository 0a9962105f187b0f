// Admitting generated clips with thumbnails: the playlist's loader and both
// extractors with the real Sarvit and Tulmek, until every entry has its artwork
// resolved, against one ffprobe plus one ffmpeg frame grab per file run one after
// the other. The reference grabs at the extractors' nice value, so both sides
// get the same share of a busy machine. Runs alternate (ours, reference, ...)
// and the median of the per-pair ratios is reported. Goal: at most 0.3.
// Probes and grabs go through the served tools, as in Pellary; "one-file" runs
// the tools once per file instead.
//
//   <build>/bench/playlist_admit_bench [files (200)] [pairs (5)] [one-file]
#include "common/tools/probe.h"
#include "common/tools/served_tools.h"
#include "common/tools/thumbnail.h"
#include "player/playlist/extract_thread.h"
#include "player/playlist/playlist_threads.h"

#include "platform/process_runner.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace playlist;

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a program found in PATH, its output discarded; its exit code, or -1.
int Run(std::vector<std::string> argv) {
    argv[0] = QStandardPaths::findExecutable(QString::fromStdString(argv[0])).toStdString();
    int code = -1;
    return platform::RunHiddenProcess(argv, nullptr, &code) ? code : -1;
}

// The same from a thread at the extractors' nice value (children inherit it).
int RunNiced(std::vector<std::string> argv) {
    int code = -1;
    std::thread([&] {
        const id_t tid = static_cast<id_t>(gettid());
        setpriority(PRIO_PROCESS, tid, getpriority(PRIO_PROCESS, tid) + kExtractorNice);
        code = Run(argv);
    }).join();
    return code;
}

struct Tools {
    std::string encoder;
    std::string presets;
};

// Ours: every file added, the loader started; done when the extractors have
// resolved every entry's artwork.
struct OursTimes {
    double total = 0;
    double loader = 0;  // until the loader's end, when the extractors start
};

OursTimes RunOurs(const std::vector<std::string>& files, const std::string& temp, const Tools& tools) {
    fs::remove_all(temp);
    PlaylistModel model;
    PlaylistDocument document(model);
    ThumbnailStore store;
    store.Configure(temp, {160, 90});
    document.SetTempFolder(temp);
    PlaylistThreads threads(document, store);
    threads.SetExtractSettings({1000, tools::MakeEncoderGrabber(tools.encoder, tools.presets)});

    OursTimes times;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(&threads, &PlaylistThreads::loaderFinished, [&] { times.loader = Seconds(start); });
    for (const std::string& file : files)
        document.AddPath(file);
    document.StartLoader();
    auto done = [&] {
        if (threads.LoaderRunning() || threads.ExtractorsRunning() || model.Count() != static_cast<int>(files.size()))
            return false;
        return std::all_of(model.Entries().begin(), model.Entries().end(),
                           [](const PlaylistItem& item) { return item.flags & kItemArtworkResolved; });
    };
    while (!done()) {
        if (!threads.LoaderRunning() && !threads.ExtractorsRunning()) {
            std::fprintf(stderr, "the workers ended with %d of %zu entries resolved\n", model.Count(), files.size());
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    times.total = Seconds(start);
    const auto thumbnails = std::count_if(model.Entries().begin(), model.Entries().end(),
                                          [](const PlaylistItem& item) { return item.flags & kItemPictureLoaded; });
    if (thumbnails != static_cast<long>(files.size())) {
        std::fprintf(stderr, "only %ld of %zu entries got a thumbnail\n", static_cast<long>(thumbnails), files.size());
        std::exit(1);
    }
    return times;
}

// The reference: per file, the prober's work and one frame grab, in turn.
double RunReference(const std::vector<std::string>& files, const std::string& temp) {
    fs::remove_all(temp);
    fs::create_directories(temp);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < files.size(); ++i) {
        const int probe = Run({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "xml", files[i]});
        const int grab = RunNiced({"ffmpeg", "-nostdin", "-v", "error", "-ss", "1", "-i", files[i], "-frames:v", "1",
                                   "-y", temp + "/" + std::to_string(i) + ".jpg"});
        if (probe != 0 || grab != 0) {
            std::fprintf(stderr, "ffprobe exit %d, ffmpeg exit %d (are they installed?)\n", probe, grab);
            std::exit(1);
        }
    }
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const Tools ours{(build / "Orvane" / "Tulmek").string(), (build / "Orvane" / "Presets").string()};
    const std::string prober = (build / "Orvane" / "Sarvit").string();
    if (!fs::exists(ours.encoder) || !fs::exists(prober)) {
        std::fprintf(stderr, "no tools in %s/Orvane; build them first\n", build.c_str());
        return 1;
    }
    tools::SetProberPath(prober);
    const bool oneFile = argc > 3 && std::string(argv[3]) == "one-file";
    if (!oneFile)
        tools::EnableServedTools();

    // One generated clip, linked under as many names: every file is read alike.
    const fs::path clips = build / "bench-clips";
    fs::create_directories(clips);
    const std::string clip = (clips / "admit_640x360_10s.mp4").string();
    if (!fs::exists(clip) &&
        Run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=10", "-f",
             "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset",
             "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}) != 0) {
        std::fprintf(stderr, "cannot generate the clip (is ffmpeg installed?)\n");
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("playlist-admit-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "clips");
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const fs::path file = work / "clips" / ("clip " + std::to_string(i) + ".mp4");
        std::error_code ec;
        fs::create_hard_link(clip, file, ec);
        if (ec)
            fs::copy_file(clip, file);
        files.push_back(file.string());
    }

    std::printf("%d clips (640x360, 10 s), %d pairs\n%6s %10s %12s %14s %8s\n", count, pairs, "pair", "ours (s)",
                "(loader)", "reference (s)", "ratio");
    std::vector<double> ratios;
    for (int p = 0; p < pairs; ++p) {
        const OursTimes mine = RunOurs(files, (work / "Temp").string(), ours);
        const double reference = RunReference(files, (work / "reference").string());
        ratios.push_back(mine.total / reference);
        std::printf("%6d %10.2f %12.2f %14.2f %8.3f\n", p + 1, mine.total, mine.loader, reference, ratios.back());
        std::fflush(stdout);
    }
    std::printf("median ratio %.3f (goal: at most 0.3), %s tools\n", Median(ratios), oneFile ? "one-file" : "served");
    fs::remove_all(work);
    return 0;
}
