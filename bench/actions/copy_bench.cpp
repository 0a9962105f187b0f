// Copy to Folder's engine against "cp --preserve=mode,timestamps" followed by
// "sync" on the copies (ours writes every file to disk before it takes its
// name, so the reference does too). Runs alternate, ours then the reference, on
// the same files into fresh folders; the result is the median of the per-pair
// ratios of wall times (goal: at most 1.2).
#include "converter/actions/copy_files.h"

#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wall time in seconds since `since`; the steady clock is used so a change of the system clock
// during a run cannot distort a measurement.
double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// Arguments, in order: number of files (default 8), their size in MiB (default 32) and number of
// timed pairs (default 5).
int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 8;
    const int mib = argc > 2 ? std::atoi(argv[2]) : 32;
    const int pairs = argc > 3 ? std::atoi(argv[3]) : 5;
    testsupport::TempDir dir;
    std::vector<std::string> files;
    // One 1 MiB buffer is reused for every MiB written; the loop below marks the first byte of
    // each 4 KiB page with the low 8 bits of i + m (4096 is a multiple of 256, so b adds nothing),
    // e.g. file 1, MiB 2 gives 3, so the files are not all zeros.
    std::string block(1 << 20, '\0');
    for (int i = 0; i < count; ++i) {
        const std::string path = dir.file("clip " + std::to_string(i) + ".mp4");
        std::ofstream out(path, std::ios::binary);
        for (int m = 0; m < mib; ++m) {
            for (size_t b = 0; b < block.size(); b += 4096) block[b] = static_cast<char>(i + m + b);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        files.push_back(path);
    }
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        // Each pair copies into two new folders named by the pair index, removed at the end of the
        // pair, so no run finds earlier copies in place.
        const std::string ours = dir.file("ours" + std::to_string(pair));
        const std::string theirs = dir.file("cp" + std::to_string(pair));
        fs::create_directories(ours);
        fs::create_directories(theirs);

        auto start = std::chrono::steady_clock::now();
        // The flag is never set here, so the copy always runs to the end.
        std::atomic<bool> cancel{false};
        const actions::CopyReport report = actions::CopyFilesToFolder(files, ours, {}, cancel);
        const double oursSeconds = Seconds(start);
        // Fewer copied entries than sources means the measured time is not for the whole job, so
        // the benchmark stops with no ratio.
        if (report.copied.size() != files.size()) {
            std::fprintf(stderr, "copy failed\n");
            return 1;
        }

        // A single cp gets every source with the destination folder last.
        std::vector<std::string> cp{"cp", "--preserve=mode,timestamps"};
        cp.insert(cp.end(), files.begin(), files.end());
        cp.push_back(theirs);
        // sync is given the copied files by name, so it flushes those copies; both command lines
        // are built before the clock starts.
        std::vector<std::string> sync{"sync"};
        for (const std::string& file : files) sync.push_back(theirs + "/" + fs::path(file).filename().string());
        start = std::chrono::steady_clock::now();
        // The time covers both processes; if cp fails, sync does not run.
        if (testsupport::Run(cp).exitCode != 0 || testsupport::Run(sync).exitCode != 0) {
            std::fprintf(stderr, "cp failed\n");
            return 1;
        }
        const double theirSeconds = Seconds(start);
        // Above 1 means ours was slower, e.g. 2.4 s against 2.0 s gives 1.2, the goal's limit.
        ratios.push_back(oursSeconds / theirSeconds);
        std::printf("pair %d: ours %.3f s, cp+sync %.3f s, ratio %.3f\n", pair + 1, oursSeconds, theirSeconds,
                    ratios.back());
        fs::remove_all(ours);
        fs::remove_all(theirs);
    }
    // After sorting, index size / 2 is the middle of an odd count (the third of 5) and the upper
    // middle of an even one.
    std::sort(ratios.begin(), ratios.end());
    std::printf("copy: %d files of %d MiB, median ratio ours/cp+sync = %.3f (goal <= 1.2)\n", count, mib,
                ratios[ratios.size() / 2]);
    return 0;
}
