// Quenby against mpv on a generated 1080p H.264/AAC clip, in a private Xvfb:
//
//   start  PlayEntry to the started event, through the playback controller and a
//          PlaybackWindow, against `mpv --no-config --vo=x11 --ao=null --frames=1`
//          (goal: at most 1.2);
//   seek   the seek control block to the first position event at the new place,
//          against a bare libmpv program doing the same exact seeks (goal: 1.3);
//   cpu    Quenby's CPU time over 10 s of the clip against mpv's for the same
//          10 s, both drawing into an X window (goal: 1.1).
//   subs   as start, with a subtitle file beside the clip that both load by
//          themselves (mpv with --sub-auto=fuzzy) and hardware decoding left
//          as the player sets it (goal: at most 1.2).
//
//   <build>/bench/quenby_bench [--runs N] [start|seek|cpu|subs ...]
//
// Runs alternate (ours, reference, ours, ...) and each figure is the median of
// the per-pair ratios, since the machine's speed drifts. Both sides use the
// plain X11 output and no sound. Not a test: the numbers depend on the machine.

#include "playback_fixture.h"
#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "quenby_host.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
    double seconds = 0;
    double cpu = 0;
    int exitCode = -1;
    std::string output;
};

// Runs a program to its end; standard output is kept, standard error dropped.
Child RunProgram(const std::vector<std::string>& argv) {
    int out[2];
    Child c;
    if (pipe(out) != 0)
        return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return c;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        c.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    c.seconds = timer.nsecsElapsed() / 1e9;
    c.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Report(const char* name, const std::vector<double>& ours, const std::vector<double>& reference,
            const char* unit, double goal) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        if (reference[i] > 0)
            ratios.push_back(ours[i] / reference[i]);
    }
    const double ratio = Median(ratios);
    std::printf("%-6s Quenby %8.3f %s   reference %8.3f %s   ratio %.2f (goal <= %.1f) %s\n", name, Median(ours),
                unit, Median(reference), unit, ratio, goal, ratio <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

void BenchStart(const std::string& clip, int runs, const char* name = "start",
                const std::vector<std::string>& mpvOptions = {}) {
    playback::PlaybackWindow window;
    window.resize(960, 540);
    window.show();
    window.Engine().ToolPath = testsupport::ToolPath("Quenby");
    window.Engine().VideoDriver = "x11";
    window.Engine().AudioDriver = "null";
    playbacktest::TestPlaylist playlist;
    playlist.Add(clip, "clip");
    playbacktest::TestHost host;
    playback::PlaybackController controller(window, playlist, host, {}, nullptr, nullptr);
    std::vector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        controller.PlayEntry(0, playback::kWhereDisplayView);
        if (!playbacktest::WaitUntil([&] { return controller.State() == playback::kStatePlaying; }, 20000)) {
            std::fprintf(stderr, "start: Quenby did not start\n");
            return;
        }
        ours.push_back(timer.nsecsElapsed() / 1e9);
        controller.Stop(playback::kStoppedByProgram);
        std::vector<std::string> argv = {"mpv", "--no-config", "--vo=x11", "--ao=null", "--frames=1"};
        argv.insert(argv.end(), mpvOptions.begin(), mpvOptions.end());
        argv.push_back(clip);
        reference.push_back(RunProgram(argv).seconds);
    }
    Report(name, ours, reference, "s", 1.2);
}

// The clip in a folder of its own with "<name>.srt" beside it.
void BenchStartWithSubtitles(const std::string& clip, int runs) {
    testsupport::TempDir dir;
    const std::string film = dir.file("film.mp4");
    std::filesystem::copy_file(clip, film);
    std::string srt;
    for (int i = 0; i < 200; ++i) {
        char cue[96];
        std::snprintf(cue, sizeof cue, "%d\n00:%02d:%02d,000 --> 00:%02d:%02d,500\nLine %d of the film\n\n", i + 1,
                      i * 3 / 60, i * 3 % 60, i * 3 / 60, i * 3 % 60 + 2, i + 1);
        srt += cue;
    }
    testsupport::WriteFile(dir.file("film.srt"), srt);
    BenchStart(film, runs, "subs", {"--sub-auto=fuzzy"});
}

void BenchSeek(const std::string& clip, int runs) {
    const std::vector<double> targets = {12.4, 3.2, 17.7, 7.1, 14.9, 5.5};
    std::vector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        quenbytest::XWindow window(960, 540);
        {
            quenbytest::QuenbyHost host;
            host.Start(clip, window.id());
            if (!host.WaitFor(playback::kEventStarted, 20000)) {
                std::fprintf(stderr, "seek: Quenby did not start\n");
                return;
            }
            for (double target : targets) {
                const auto us = static_cast<int64_t>(target * 1e6);
                const int64_t since = quenbytest::NowMs();
                QElapsedTimer timer;
                timer.start();
                host.Seek(us, false);
                if (!host.WaitForPosition(since, 10000, us - 100'000, us + 400'000)) {
                    std::fprintf(stderr, "seek: no position near %.1f s\n", target);
                    return;
                }
                ours.push_back(timer.nsecsElapsed() / 1e6);
            }
            host.Control(playback::kControlStop);
            host.WaitExit(3000);
        }
        std::vector<std::string> argv = {testsupport::BuildRoot() + "/bench/mpv_seek_reference",
                                         std::to_string(window.id()), clip};
        for (double target : targets)
            argv.push_back(std::to_string(target));
        std::istringstream lines(RunProgram(argv).output);
        for (double ms; lines >> ms;)
            reference.push_back(ms);
    }
    Report("seek", ours, reference, "ms", 1.3);
}

void BenchCpu(const std::string& clip, int runs) {
    std::vector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        quenbytest::XWindow window(960, 540);
        {
            quenbytest::QuenbyHost host;
            host.Start(clip, window.id());
            if (host.WaitExit(60000) != 0) {
                std::fprintf(stderr, "cpu: Quenby failed\n");
                return;
            }
            ours.push_back(host.CpuSeconds());
        }
        const Child mpv = RunProgram({"mpv", "--no-config", "--vo=x11", "--ao=null",
                                      "--wid=" + std::to_string(window.id()), clip});
        reference.push_back(mpv.cpu);
    }
    Report("cpu", ours, reference, "s", 1.1);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<std::string> which;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            which.push_back(argv[i]);
    }
    if (which.empty())
        which = {"start", "seek", "cpu", "subs"};

    quenbytest::Xvfb xvfb;
    if (!xvfb.UseForQt())
        return 1;
    QApplication app(argc, argv);
    std::printf("display %s, %d runs each\n", xvfb.display().c_str(), runs);
    for (const auto& name : which) {
        if (name == "start")
            BenchStart(quenbytest::Clip1080p(10), runs);
        else if (name == "seek")
            BenchSeek(quenbytest::Clip1080p(20), runs);
        else if (name == "cpu")
            BenchCpu(quenbytest::Clip1080p(10), runs);
        else if (name == "subs")
            BenchStartWithSubtitles(quenbytest::Clip1080p(10), runs);
    }
    return 0;
}
