// Tulmek against the ffmpeg program, given equivalent options, on a generated
// 1080p clip of 20 seconds: wall time and peak memory of each, and their ratios.
//
//   <build>/bench/tulmek_bench [--runs N] [--only TEXT]
//
// Each case runs both programs N times (default 3), alternating, and compares the
// medians; --only runs the cases whose name holds TEXT. Not a test: the numbers
// depend on the machine.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The result of one child run. An exitCode of -1 means the program could not be started or did not
// exit normally, and every caller treats that as a failure.
struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;  // user + system: less sensitive to a busy machine than wall time
    long peakKb = 0;
    int exitCode = -1;
};

// Runs a program to its end with stdin, stdout and stderr all on /dev/null, so the child's output
// costs nothing to collect. The wall time includes the spawn itself. peakKb and the CPU times come
// from the rusage that wait4 fills for this one child. If the spawn fails, the default Measure is
// returned with exitCode -1.
Measure RunMeasured(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // The wait is retried when a signal interrupts it, so the status and the rusage always belong
    // to the finished child.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Sorts a copy and returns the middle value, or 0 when the vector is empty. With an even count it
// takes the upper of the two middle values, so {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Case {
    const char* name;
    const char* extension;
    std::vector<std::string> tulmek;  // between input and output
    std::vector<std::string> ffmpeg;
    std::string source = {};          // empty: the plain clip
};

// A clip made from another with ffmpeg, once.
bool Derive(const std::string& path, std::vector<std::string> args) {
    if (fs::exists(path))
        return true;
    std::printf("generating %s ...\n", path.c_str());
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-y"});
    args.push_back(path);
    return RunMeasured(args).exitCode == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::string only;  // run only the cases whose name holds this text
    // Each flag takes the next argument as its value. A flag in the last position has no value and
    // is ignored, and any other argument is skipped. A non-numeric --runs value gives 0 from atoi,
    // which is raised to 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--only")
            only = argv[i + 1];
    }

    // The binary sits in <build>/bench, so two parent_path steps from the resolved /proc/self/exe
    // give the build root. Tulmek is then expected at <build>/Orvane/Tulmek, and the generated
    // clips are kept under <build>/bench-clips.
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const std::string tulmek = (build / "Orvane" / "Tulmek").string();
    if (!fs::exists(tulmek)) {
        std::fprintf(stderr, "no Tulmek at %s; build it first\n", tulmek.c_str());
        return 1;
    }
    const fs::path clips = build / "bench-clips";
    fs::create_directories(clips);
    const std::string clip = (clips / "bench_1080p_20s.mp4").string();
    // Only the file's existence is checked, so a clip left over from an earlier run is reused as
    // it is.
    if (!fs::exists(clip)) {
        std::printf("generating %s ...\n", clip.c_str());
        Measure g = RunMeasured({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=1920x1080:rate=25:duration=20", "-f", "lavfi", "-i",
                                 "sine=frequency=1000:sample_rate=48000:duration=20", "-ac", "2", "-c:v", "libx264",
                                 "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                                 "192k", "-shortest", clip});
        if (g.exitCode != 0) {
            std::fprintf(stderr, "cannot generate the clip (is ffmpeg installed?)\n");
            return 1;
        }
    }
    // The same clip with what a conversion keeps: tags, three chapters and a cover;
    // and with a second sound track.
    const std::string cover = (clips / "bench_cover.png").string();
    const std::string meta = (clips / "bench_meta.txt").string();
    if (!fs::exists(meta)) {
        // The tags include non-ASCII text. With TIMEBASE 1/1000 and steps of 6000, the three
        // chapters span 0–6 s, 6–12 s and 12–18 s of the 20 s clip.
        std::string text = ";FFMETADATA1\ntitle=Grüße – Bench\nartist=Ærø\nalbum=Album\ndate=2011\ngenre=Test\n";
        for (int i = 0; i < 3; ++i)
            text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(i * 6000) + "\nEND=" +
                    std::to_string(i * 6000 + 6000) + "\ntitle=Chapter " + std::to_string(i + 1) + "\n";
        // If the file cannot be written, no metadata exists, and the ffmpeg call that reads it for
        // the tagged clip fails. That failure ends the program at the check below.
        FILE* f = std::fopen(meta.c_str(), "w");
        if (f) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    const std::string tagged = (clips / "bench_1080p_tagged.mp4").string();
    const std::string twoTracks = (clips / "bench_1080p_two_tracks.mkv").string();
    // The order matters: the cover has to exist before the tagged clip maps it as input 1. The ||
    // chain stops at the first failure. The tagged clip takes the tags and chapters from input 2
    // and marks the cover as attached_pic. The two-track clip copies the video and re-encodes both
    // sound tracks, each with its own language tag.
    if (!Derive(cover, {"-f", "lavfi", "-i", "color=c=green:s=600x600:d=1", "-frames:v", "1"}) ||
        !Derive(tagged, {"-i", clip, "-i", cover, "-i", meta, "-map", "0", "-map", "1", "-map_metadata", "2",
                         "-map_chapters", "2", "-c", "copy", "-disposition:v:1", "attached_pic"}) ||
        !Derive(twoTracks, {"-i", clip, "-f", "lavfi", "-i", "sine=frequency=600:sample_rate=48000:duration=20", "-map",
                            "0:v", "-map", "0:a", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
                            "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=ger"})) {
        std::fprintf(stderr, "cannot generate the clips\n");
        return 1;
    }
    // The directory is named by process id so that two benches running at once do not share
    // outputs. It is removed at the end whatever happened.
    const fs::path work = fs::temp_directory_path() / ("tulmek-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    // Each case gives the same conversion in two option vocabularies. The Tulmek list uses
    // -vcodec, -acodec and libfaac, while ffmpeg's list uses -c:v, -c:a and aac. For the last two
    // cases ffmpeg needs explicit -map options to keep the extra streams.
    const std::vector<Case> cases = {
        {"H.264/AAC MP4", ".mp4",
         {"-f", "mp4", "-vcodec", "libx264", "-b:v", "8000000", "-acodec", "libfaac", "-b:a", "128000"},
         {"-f", "mp4", "-c:v", "libx264", "-b:v", "8000000", "-c:a", "aac", "-b:a", "128000"}},
        {"MPEG-4/MP3 AVI", ".avi",
         {"-f", "avi", "-vcodec", "mpeg4", "-b:v", "8000000", "-acodec", "libmp3lame", "-b:a", "128000"},
         {"-f", "avi", "-c:v", "mpeg4", "-b:v", "8000000", "-c:a", "libmp3lame", "-b:a", "128000"}},
        // Tags, chapters and the cover carried over: ffmpeg copies the first two by default
        // and is told to keep the cover.
        {"H.264 tagged", ".mp4",
         {"-f", "mp4", "-vcodec", "libx264", "-b:v", "8000000", "-acodec", "libfaac", "-b:a", "128000"},
         {"-f", "mp4", "-map", "0:v:0", "-map", "0:a", "-map", "0:v:1", "-c:v:0", "libx264", "-b:v:0", "8000000",
          "-c:v:1", "copy", "-disposition:v:1", "attached_pic", "-c:a", "aac", "-b:a", "128000"},
         tagged},
        // Both sound tracks encoded; ffmpeg is told to map them.
        {"H.264 2 tracks", ".mkv",
         {"-f", "matroska", "-vcodec", "libx264", "-b:v", "8000000", "-acodec", "libfaac", "-b:a", "128000"},
         {"-f", "matroska", "-map", "0:v", "-map", "0:a", "-c:v", "libx264", "-b:v", "8000000", "-c:a", "aac",
          "-b:a", "128000"},
         twoTracks},
    };

    std::printf("%-16s %-8s %10s %10s %12s\n", "case", "program", "wall (s)", "cpu (s)", "peak (MiB)");
    int failures = 0;
    for (const Case& c : cases) {
        // An empty filter matches every name, because find returns 0 for an empty string.
        if (std::string(c.name).find(only) == std::string::npos)
            continue;
        std::vector<double> tWall, tCpu, tMem, fWall, fCpu, fMem;
        for (int r = 0; r < runs; ++r) {
            // Both programs write the same output path with -y, so Tulmek overwrites ffmpeg's
            // result in each run. ffmpeg always runs first within a pair.
            const std::string out = (work / (std::string("out") + c.extension)).string();
            const std::string& source = c.source.empty() ? clip : c.source;
            std::vector<std::string> ff{"ffmpeg", "-nostdin", "-loglevel", "error", "-i", source};
            ff.insert(ff.end(), c.ffmpeg.begin(), c.ffmpeg.end());
            ff.insert(ff.end(), {"-y", out});
            Measure f = RunMeasured(ff);
            std::vector<std::string> tu{tulmek, "-i", source};
            tu.insert(tu.end(), c.tulmek.begin(), c.tulmek.end());
            tu.insert(tu.end(), {"-y", out, "-context", "0"});
            Measure t = RunMeasured(tu);
            // A failure in either program stops this case's runs. Pairs from earlier runs are kept
            // and reported. If the first run fails, the vectors stay empty and the case is skipped
            // below.
            if (f.exitCode != 0 || t.exitCode != 0) {
                std::fprintf(stderr, "%s: ffmpeg exit %d, Tulmek exit %d\n", c.name, f.exitCode, t.exitCode);
                ++failures;
                break;
            }
            // All six values are pushed only after both programs succeed, so the vectors always
            // have the same length.
            fWall.push_back(f.seconds);
            fCpu.push_back(f.cpuSeconds);
            tCpu.push_back(t.cpuSeconds);
            // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
            fMem.push_back(f.peakKb / 1024.0);
            tWall.push_back(t.seconds);
            tMem.push_back(t.peakKb / 1024.0);
        }
        if (tWall.empty())
            continue;
        std::printf("%-16s %-8s %10.2f %10.2f %12.1f\n", c.name, "ffmpeg", Median(fWall), Median(fCpu),
                    Median(fMem));
        std::printf("%-16s %-8s %10.2f %10.2f %12.1f\n", c.name, "Tulmek", Median(tWall), Median(tCpu),
                    Median(tMem));
        // These ratios are ratios of the medians, not medians of per-run ratios.
        std::printf("%-16s %-8s %10.3f %10.3f %12.3f   (Tulmek / ffmpeg; wall goal <= 1.03)\n", c.name, "ratio",
                    Median(tWall) / Median(fWall), Median(tCpu) / Median(fCpu), Median(tMem) / Median(fMem));
    }
    fs::remove_all(work);
    // The exit status is 1 if any case failed, even when other cases printed results.
    return failures == 0 ? 0 : 1;
}
