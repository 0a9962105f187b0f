// The "same quality" presets against MP4's "H.264 video" on a generated 1080p clip with
// motion and grain: output size, encoding time and SSIM against the source; and each
// preset's Tulmek run against the ffmpeg program given the same encoder settings.
//
//   <build>/bench/codecs_bench [--runs N] [--seconds S]
//
// Runs are interleaved (every case, Tulmek then ffmpeg, round after round); times are
// compared as the median of the per-pair ratios. Not a test: the numbers depend on the
// machine. Goals: H.265 and AV1 reach at least H.264's SSIM at 0.7 of its size or less,
// and Tulmek takes at most 1.05 times the ffmpeg program's time.

#include "common/tools/encode_command.h"
#include "common/tools/encode_params.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"
#include "platform/command_line.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The process environment, handed on unchanged to every spawned program.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Result of one child run; seconds stays 0 and exitCode -1 when the program could not be started.
struct Measure {
    double seconds = 0;
    int exitCode = -1;
    std::string output;  // standard error, when asked for
};

// Runs argv[0] looked up in PATH with standard input and output on /dev/null and standard error
// either discarded or captured to a file, and times it from just before the spawn until the child
// is reaped.
Measure RunMeasured(const std::vector<std::string>& argv, bool keepError = false) {
    // One capture file per benchmark process, named by its pid; each call truncates it and removes
    // it after reading.
    const fs::path errorFile = fs::temp_directory_path() / ("codecs-bench-err-" + std::to_string(getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, keepError ? errorFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers; the strings in argv outlive the call.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns without waiting, so seconds is 0 and exitCode -1.
    if (spawned != 0)
        return m;
    int status = 0;
    // Waiting is retried when a signal interrupts it, so the child is always reaped before timing
    // stops.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal counts as exit code -1.
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (keepError) {
        if (FILE* f = std::fopen(errorFile.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            size_t n = 0;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
                m.output.append(buffer.data(), n);
            std::fclose(f);
        }
        fs::remove(errorFile);
    }
    return m;
}

// Upper middle of the sorted values; 0 for an empty list.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// SSIM of a file against the source, from ffmpeg's ssim filter ("All:" of its summary).
double Ssim(const std::string& file, const std::string& source) {
    // The filter prints its summary on standard error, so that is captured; the null muxer
    // discards the decoded output.
    Measure m = RunMeasured({"ffmpeg", "-nostdin", "-i", file, "-i", source, "-lavfi", "[0:v][1:v]ssim", "-f", "null",
                             "-"},
                            true);
    // The last "All:" is the summary; the number after its four characters is read, e.g.
    // "All:0.981234 (17.2)" gives 0.981234, and no match gives 0.
    const size_t at = m.output.rfind("All:");
    return at == std::string::npos ? 0 : std::atof(m.output.c_str() + at + 4);
}

// The ffmpeg program's options for what the catalogue asks of the encoder.
std::vector<std::string> FfmpegVideoOptions(const tools::EncodeParams& p) {
    // A quality of 0 adds no -crf.
    std::vector<std::string> o{"-c:v", p.videoCodec};
    if (p.videoQuality > 0)
        o.insert(o.end(), {"-crf", std::to_string(p.videoQuality)});
    if (p.videoCodec == "libvpx-vp9") {
        // For libvpx-vp9, a bit rate of 0 together with -crf selects constant-quality mode, and
        // speed is passed as -cpu-used rather than -preset.
        o.insert(o.end(), {"-b:v", "0", "-deadline", "good", "-row-mt", "1"});
        if (!p.videoSpeed.empty())
            o.insert(o.end(), {"-cpu-used", p.videoSpeed});
    } else if (!p.videoSpeed.empty()) {
        o.insert(o.end(), {"-preset", p.videoSpeed});
    }
    if (p.videoCodec == "libx265")
        o.insert(o.end(), {"-tag:v", "hvc1"});
    return o;
}

// One format and preset to measure; tulmekSeconds gets a value each round, while ratios gets one
// only when the preset sets a quality, and bytes and ssim come from the first round.
struct Case {
    std::string format, preset;
    tools::EncodeParams params;
    std::string extension;
    std::vector<double> tulmekSeconds, ratios;
    uintmax_t bytes = 0;
    double ssim = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    int seconds = 3;
    // Each flag needs a following value, so the loop stops before the last argument; runs is at
    // least 1 and seconds is kept in 1..60, e.g. "--seconds 90" gives 60.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--seconds")
            seconds = std::clamp(std::atoi(argv[i + 1]), 1, 60);
    }
    // The build folder is the parent of the folder holding this executable, found through
    // /proc/self/exe.
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const std::string tulmek = (build / "Orvane" / "Tulmek").string();
    const std::string presets = (build / "Orvane" / "Presets").string();
    if (!fs::exists(tulmek)) {
        std::fprintf(stderr, "no Tulmek at %s; build it first\n", tulmek.c_str());
        return 1;
    }
    // The clip is kept between runs and named by its length, so it is only generated when no clip
    // of that length exists.
    const fs::path clips = build / "bench-clips";
    fs::create_directories(clips);
    // Moving test pattern with fine temporal grain, kept lossless so that SSIM measures
    // only what the encoders lose.
    const std::string source = (clips / ("codecs_1080p_" + std::to_string(seconds) + "s.mkv")).string();
    if (!fs::exists(source)) {
        std::printf("generating %s ...\n", source.c_str());
        Measure g = RunMeasured({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=1920x1080:rate=25:duration=" + std::to_string(seconds) +
                                     ",noise=alls=2:allf=t",
                                 "-c:v", "ffv1", "-pix_fmt", "yuv420p", source});
        if (g.exitCode != 0) {
            std::fprintf(stderr, "cannot generate the clip (is ffmpeg installed?)\n");
            return 1;
        }
    }
    // The stream description given to the catalogue matches the generated clip: 1920x1080 at 25/1
    // fps.
    tools::MediaStream video;
    video.width = 1920;
    video.height = 1080;
    video.frameRateNum = 25;
    video.frameRateDen = 1;

    auto catalog = catalog::MakeBuiltInCatalog();
    std::vector<Case> cases;
    const std::pair<const char*, const char*> wanted[] = {
        {"MC_mp4", "H.264 video"},        {"MC_mp4", "H.265 - same quality"}, {"MC_mp4", "AV1 - same quality"},
        {"MC_webm", "VP9 + Opus - same quality"},
    };
    // Cases follow the order of wanted, so the first is the H.264 reference used for the size
    // column; every preset with a matching name adds a case.
    for (const auto& [formatId, name] : wanted) {
        catalog::MediaFormat* format = catalog->FindFormat(formatId);
        for (const catalog::PresetPtr& p : format->presets) {
            if (p->settings.name != name)
                continue;
            Case c{formatId, name, {}, format->extension, {}, {}, 0, 0};
            catalog::BuildEncodeParams(*format, c.params, *p, &video, nullptr);
            cases.push_back(std::move(c));
        }
    }
    // Scratch folder for encoder outputs, named by pid and removed after the rounds.
    const fs::path work = fs::temp_directory_path() / ("codecs-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    int failures = 0;
    // Rounds interleave all cases, Tulmek then ffmpeg per case; the first failure ends both loops.
    for (int round = 0; round < runs && failures == 0; ++round) {
        for (Case& c : cases) {
            tools::EncodeParams p = c.params;
            p.inputPath = source;
            p.outputPath = (work / ("tulmek" + c.extension)).string();
            // The encoder command is built as one command line and split back into arguments for
            // the spawn.
            std::vector<std::string> tu = platform::SplitCommandLine(tools::BuildEncodeCommand(tulmek, presets, p));
            Measure t = RunMeasured(tu);
            if (t.exitCode != 0) {
                std::fprintf(stderr, "%s / %s: Tulmek exit %d\n", c.format.c_str(), c.preset.c_str(), t.exitCode);
                ++failures;
                break;
            }
            c.tulmekSeconds.push_back(t.seconds);
            // Size and SSIM are taken once, from the first round's output.
            if (round == 0) {
                c.bytes = fs::file_size(p.outputPath);
                c.ssim = Ssim(p.outputPath, source);
            }
            if (p.videoQuality == 0)
                continue;  // the H.264 reference: only its size, time and SSIM
            // ffmpeg is given the same muxer and video settings, audio dropped with -an, its
            // output in a separate file.
            std::vector<std::string> ff{"ffmpeg", "-nostdin", "-loglevel", "error", "-i", source, "-f", p.muxer};
            for (const std::string& o : FfmpegVideoOptions(p))
                ff.push_back(o);
            ff.insert(ff.end(), {"-an", "-y", (work / ("ffmpeg" + c.extension)).string()});
            Measure f = RunMeasured(ff);
            if (f.exitCode != 0) {
                std::fprintf(stderr, "%s / %s: ffmpeg exit %d\n", c.format.c_str(), c.preset.c_str(), f.exitCode);
                ++failures;
                break;
            }
            // Above 1 means Tulmek was slower, e.g. 10.5 s against 10.0 s gives 1.05, the goal's
            // limit.
            c.ratios.push_back(t.seconds / f.seconds);
        }
    }
    fs::remove_all(work);
    if (failures)
        return 1;

    // Sizes print relative to the first case, e.g. 0.65x means 65% of the H.264 output's bytes.
    const Case& ref = cases.front();
    std::printf("source: %s (%d s of 1920x1080 at 25 fps), %d interleaved runs\n", source.c_str(), seconds, runs);
    std::printf("%-34s %-14s %10s %7s %8s %9s %14s\n", "preset", "settings", "bytes", "size", "SSIM", "time (s)",
                "Tulmek/ffmpeg");
    for (const Case& c : cases) {
        const std::string settings = c.params.videoQuality > 0
                                         ? "crf " + std::to_string(c.params.videoQuality) + ", " + c.params.videoSpeed
                                         : "same quality";
        // std::to_string prints six decimals; the first five characters keep e.g. "1.032" from
        // "1.032417".
        const std::string ratio = c.ratios.empty() ? "-" : std::to_string(Median(c.ratios)).substr(0, 5);
        std::printf("%-34s %-14s %10ju %6.2fx %8.5f %9.1f %14s\n", (c.format + " " + c.preset).c_str(),
                    settings.c_str(), c.bytes, double(c.bytes) / double(ref.bytes), c.ssim, Median(c.tulmekSeconds),
                    ratio.c_str());
    }
    return 0;
}
