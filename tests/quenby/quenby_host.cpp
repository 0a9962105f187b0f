/*
 * Drives the playback tool from tests. Xvfb starts a private X server and exports its DISPLAY, and
 * XWindow opens a mapped window on it for the tool to draw into. QuenbyHost runs a copy-data
 * server on its own thread; each accepted event block is stamped with the steady clock and
 * appended to events_ under mutex_, and arrived_ wakes the waiters. Start passes the server's
 * handle and a per-host context to the spawned tool. Control and Send reach the tool through the
 * window named in its first started event, and WaitExit reaps it. The Clip functions describe
 * generated test media.
 */
#include "quenby_host.h"

#include "platform/copydata_client.h"
#include "platform/copydata_server.h"
#include "test_support.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace quenbytest {

namespace {

// Each host takes the next value with fetch_add, so hosts made on any thread get distinct
// contexts.
std::atomic<uint32_t> g_context{0x51000};

// Descriptors without close-on-exec (the Xvfb pipe) are inherited.
pid_t Spawn(const std::vector<std::string>& argv) {
    // Standard input and output go to /dev/null, and standard error does too unless
    // QUENBY_TEST_STDERR is set; posix_spawnp searches PATH, and -1 is returned when the spawn
    // fails.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!std::getenv("QUENBY_TEST_STDERR"))
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The char pointers borrow argv's strings, which outlive the posix_spawnp call.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Only the read end is marked close-on-exec; the write end is inherited so Xvfb can write its
    // display number to it through -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                  "-noreset"});
    // Closing the parent's copy of the write end lets read return end-of-file if Xvfb exits before
    // writing, instead of blocking forever.
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // No number means Xvfb failed or never reported; a live child is terminated and reaped, and
    // pid_ of -1 makes ok() false.
    if (number.empty()) {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
    // Setting DISPLAY here is what makes XOpenDisplay(nullptr) in XWindow and every tool spawned
    // later use this server.
    setenv("DISPLAY", display_.c_str(), 1);
}

bool Xvfb::UseForQt() const {
    if (!ok()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

Xvfb::~Xvfb() {
    testsupport::EndProcess(pid_);
}

XWindow::XWindow(int width, int height) {
    // A null display (no X server reachable) leaves window_ at 0, so id() is 0 and Destroy does
    // nothing.
    Display* d = XOpenDisplay(nullptr);
    display_ = d;
    if (!d)
        return;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(d, window_);
    // XSync makes sure the server has created and mapped the window before its id is handed to
    // another process.
    XSync(d, False);
}

XWindow::~XWindow() {
    Destroy();
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

void XWindow::Destroy() {
    if (display_ && window_) {
        XDestroyWindow(static_cast<Display*>(display_), window_);
        // The sync makes the destruction visible to the tool at once, and zeroing window_ keeps
        // the destructor from destroying the window a second time.
        XSync(static_cast<Display*>(display_), False);
        window_ = 0;
    }
}

// The constructor blocks until Serve publishes handle_, which becomes the server handle or -1 when
// Listen fails, so handle() is settled before Start uses it.
QuenbyHost::QuenbyHost() : context_(g_context.fetch_add(1)) {
    thread_ = std::thread([this] { Serve(); });
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait(lock, [this] { return handle_ != 0; });
}

QuenbyHost::~QuenbyHost() {
    // The tool process is killed and reaped first, then the receiver thread is stopped and joined.
    Kill();
    CloseWindow();
}

void QuenbyHost::CloseWindow() {
    quit_ = true;
    if (thread_.joinable())
        thread_.join();
}

// Runs on thread_; with a failed Listen it publishes -1 and returns without polling.
void QuenbyHost::Serve() {
    platform::CopyDataServer server;
    const bool ok = server.Listen();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handle_ = ok ? server.Handle() : -1;
        arrived_.notify_all();
    }
    auto handler = [this](uint32_t, int64_t dwData, const void* data, uint32_t size) -> std::optional<int64_t> {
        // Blocks with another id or size are refused with nullopt; accepted ones are answered with
        // 0.
        if (dwData != playback::kEventId || size != playback::kEventSize)
            return std::nullopt;
        ReceivedEvent event;
        std::memcpy(&event.block, data, sizeof event.block);
        // The arrival time is what WaitForPosition compares with its sinceMs.
        event.atMs = NowMs();
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
        arrived_.notify_all();
        return 0;
    };
    // The 50 ms poll bounds how long CloseWindow waits for quit_ to be seen.
    while (ok && !quit_)
        server.Poll(50, handler);
}

bool QuenbyHost::Start(const std::string& media, int64_t displayWindow, const std::vector<std::string>& extra,
                       const std::string& videoDriver, const std::string& audioDriver) {
    // extra lands after the media path, and the fixed tail passes the callback server's handle and
    // this host's context.
    std::vector<std::string> args = {"-displaywindow", std::to_string(displayWindow), "-videodriver", videoDriver,
                                     "-audiodriver", audioDriver, "-threads", "8", media};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-effect", "14", "-callbackwindow", std::to_string(handle_), "-context",
                             std::to_string(context_)});
    return StartArgs(args);
}

bool QuenbyHost::StartArgs(const std::vector<std::string>& args) {
    // pid_ is replaced by the new process, or by -1 when the spawn failed.
    std::vector<std::string> argv = {testsupport::ToolPath("Quenby")};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = Spawn(argv);
    return pid_ > 0;
}

std::vector<ReceivedEvent> QuenbyHost::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<ReceivedEvent> QuenbyHost::EventsOfType(int32_t type) const {
    // Filters a locked copy of the whole list, so the lock is not held while filtering.
    std::vector<ReceivedEvent> out;
    for (const auto& e : Events()) {
        if (e.block.type == type)
            out.push_back(e);
    }
    return out;
}

bool QuenbyHost::WaitFor(int32_t type, int timeoutMs, size_t n) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked at once and again after each notify; with n = 2 it is true once two
    // events of the type have arrived, even if both came before the call.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t count = 0;
        for (const auto& e : events_)
            count += e.block.type == type;
        return count >= n;
    });
}

bool QuenbyHost::WaitForPosition(int64_t sinceMs, int timeoutMs, int64_t minUs, int64_t maxUs, int64_t* foundUs,
                                 int64_t* foundAtMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // Only positions received at or after sinceMs count; the first one in arrival order inside
        // [minUs, maxUs] is reported through the optional pointers.
        for (const auto& e : events_) {
            if (e.block.type != playback::kEventPosition || e.atMs < sinceMs)
                continue;
            const auto us = playback::ReadAt<int64_t>(e.block.time, playback::kTimePositionOffset);
            if (us >= minUs && us <= maxUs) {
                if (foundUs)
                    *foundUs = us;
                if (foundAtMs)
                    *foundAtMs = e.atMs;
                return true;
            }
        }
        return false;
    });
}

bool QuenbyHost::Control(int32_t code, int64_t a, int64_t b, uint32_t context) {
    // Without a started event there is no tool window to reach, so nothing is sent.
    const auto started = EventsOfType(playback::kEventStarted);
    if (started.empty())
        return false;
    playback::ControlBlock block;
    std::memset(&block, 0, sizeof block);
    // A context of 0 means this host's own; tests pass another value to check that the tool
    // refuses it.
    block.context = context ? context : static_cast<uint32_t>(context_);
    block.code = code;
    // Each 64-bit value is passed to SplitInt64 with two consecutive argument slots: a uses arg[0]
    // and arg[1], b uses arg[2] and arg[3].
    playback::SplitInt64(a, &block.arg[0], &block.arg[1]);
    playback::SplitInt64(b, &block.arg[2], &block.arg[3]);
    platform::CopyDataClient client;
    int64_t reply = 0;
    // A fresh client connects to the first started event's tool window, and success means the tool
    // answered exactly 1.
    return client.Connect(started.front().block.toolWindow) &&
           client.SendCopyData(playback::kControlId, &block, playback::kControlSize, &reply) && reply == 1;
}

bool QuenbyHost::Send(playback::ControlBlock block) {
    const auto started = EventsOfType(playback::kEventStarted);
    if (started.empty())
        return false;
    // Unlike Control, the caller's block is sent as given apart from a zero context.
    if (block.context == 0)
        block.context = static_cast<uint32_t>(context_);
    platform::CopyDataClient client;
    int64_t reply = 0;
    return client.Connect(started.front().block.toolWindow) &&
           client.SendCopyData(playback::kControlId, &block, playback::kControlSize, &reply) && reply == 1;
}

QuenbyHost::Tracks QuenbyHost::LastTracks() const {
    Tracks tracks;
    playback::TrackRecordReader reader;
    // Every tracks event is fed to one reader in arrival order; each time Add reports a finished
    // list it overwrites the result, so the last finished list wins and complete stays false if
    // none finished.
    for (const auto& e : EventsOfType(playback::kEventTracks)) {
        if (reader.Add(e.block)) {
            tracks.list = reader.List();
            tracks.speed = reader.Speed();
            tracks.failedLoads = reader.FailedLoads();
            tracks.complete = true;
        }
    }
    return tracks;
}

bool QuenbyHost::WaitForTracks(int timeoutMs, const std::function<bool(const Tracks&)>& test, Tracks* found) const {
    const int64_t end = NowMs() + timeoutMs;
    // Polls every 20 ms instead of waiting on arrived_, and checks once even when timeoutMs is 0.
    while (true) {
        const Tracks tracks = LastTracks();
        if (tracks.complete && test(tracks)) {
            if (found)
                *found = tracks;
            return true;
        }
        if (NowMs() >= end)
            return false;
        usleep(20'000);
    }
}

bool QuenbyHost::Seek(int64_t amountUs, bool relative) {
    // Arguments 1 and 2 the amount, argument 3 the relative flag, argument 4 zero.
    return Control(playback::kControlSeek, amountUs, relative ? 1 : 0);
}

int QuenbyHost::WaitExit(int timeoutMs) {
    // Once the process is reaped pid_ is -1, so later calls return the stored code; before any
    // Start that code is -1.
    if (pid_ <= 0)
        return exitCode_;
    const int64_t end = NowMs() + timeoutMs;
    while (true) {
        int status = 0;
        rusage usage{};
        const pid_t r = wait4(pid_, &status, WNOHANG, &usage);
        if (r == pid_) {
            pid_ = -1;
            // User and system time are summed, for example 1 s 500000 us user plus 0 s 250000 us
            // system gives 1.75.
            cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            // A process killed by SIGKILL (9) reports 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        if (NowMs() >= end)
            return -1;
        usleep(10000);
    }
}

void QuenbyHost::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaping right after the kill records the exit code and CPU time and leaves no zombie.
        WaitExit(5000);
    }
}

std::string QuenbyHost::Text() const {
    std::string text;
    for (const auto& e : EventsOfType(playback::kEventMessage)) {
        // Every message's text is followed by a newline, so the result is empty when no message
        // arrived.
        text += e.block.text;
        text += "\n";
    }
    return text;
}

namespace {

std::string Av(const std::string& name, std::vector<std::string> args) {
    return testsupport::MakeClip(name, args);
}

}  // namespace

std::string Clip1080p(double seconds) {
    // The duration is truncated to whole seconds for both the file name and the clip, so 2.7
    // becomes quenby_1080p_2.mp4 with two seconds; distinct lengths get distinct files.
    const std::string d = std::to_string(static_cast<int>(seconds));
    return Av("quenby_1080p_" + d + ".mp4",
              {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + d, "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264", "-preset", "veryfast",
               "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest"});
}

std::string ClipAnamorphic() {
    return Av("quenby_anamorphic.mp4",
              {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=3", "-f", "lavfi", "-i",
               "sine=duration=3", "-vf", "setsar=16/11", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
               "yuv420p", "-c:a", "aac", "-shortest"});
}

std::string ClipOddSize() {
    return Av("quenby_odd.mkv", {"-f", "lavfi", "-i", "testsrc=size=161x121:rate=25:duration=2", "-c:v", "ffv1"});
}

std::string ClipAudioOnly() {
    return Av("quenby_audio.m4a", {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=4", "-c:a",
                                   "aac", "-b:a", "96k"});
}

std::string ClipVideo(double seconds) {
    const std::string d = std::to_string(static_cast<int>(seconds));
    return Av("quenby_video_" + d + ".mp4",
              {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + d, "-f", "lavfi", "-i",
               "sine=duration=" + d, "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p",
               "-c:a", "aac", "-shortest"});
}

std::string SubRipText(const std::string& line, int seconds) {
    char cue[64];
    // The cue ends at minutes and seconds of `seconds`, so 75 gives "00:01:15,000".
    std::snprintf(cue, sizeof cue, "1\n00:00:00,000 --> 00:%02d:%02d,000\n", seconds / 60, seconds % 60);
    return cue + line + "\n\n";
}

std::string ClipWithTracks() {
    // The SubRip input is written into the build root's test-clips directory before being muxed as
    // the fourth input.
    const std::string dir = testsupport::BuildRoot() + "/test-clips";
    std::filesystem::create_directories(dir);
    const std::string srt = dir + "/quenby_tracks_input.srt";
    testsupport::WriteFile(srt, SubRipText("Eingebettet", 5));
    return Av("quenby_tracks.mkv",
              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=6", "-f", "lavfi", "-i",
               "sine=frequency=440:duration=6", "-f", "lavfi", "-i", "sine=frequency=660:duration=6", "-i", srt,
               "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast",
               "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=eng",
               "-metadata:s:a:0", "title=Main", "-metadata:s:a:1", "language=fra", "-metadata:s:a:1",
               "title=Commentaire", "-metadata:s:s:0", "language=deu", "-metadata:s:s:0", "title=Untertitel",
               "-t", "6"});
}

std::string ClipLong() {
    return Av("quenby_long.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1:duration=400", "-f", "lavfi", "-i",
                                  "anullsrc=r=8000:cl=mono", "-c:v", "libx264", "-preset", "ultrafast", "-g", "10",
                                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "16k", "-t", "400"});
}

}  // namespace quenbytest
