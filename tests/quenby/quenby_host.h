// Test support for the playback tool: a private Xvfb, a plain X window to draw
// into, and a host that starts Quenby, records its events and sends it controls.
#pragma once

#include "common/playback_protocol/playback_protocol.h"
#include "common/playback_protocol/track_records.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenbytest {

// Starts Xvfb on a free display and points DISPLAY at it for the process's
// lifetime; ends it on destruction. ok() is false when Xvfb could not start.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }
    // Makes Qt use this display (call before the QApplication is made); false,
    // with a line on standard error, when Xvfb did not start.
    bool UseForQt() const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A top-level X window of its own connection (mapped), destroyable on demand.
class XWindow {
public:
    XWindow(int width = 320, int height = 240);
    ~XWindow();
    int64_t id() const { return static_cast<int64_t>(window_); }
    void Destroy();

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

struct ReceivedEvent {
    playback::EventBlock block;
    int64_t atMs;  // steady clock
};

// Quenby's callback window and its controller.
class QuenbyHost {
public:
    QuenbyHost();
    ~QuenbyHost();

    int64_t handle() const { return handle_; }
    int64_t context() const { return context_; }

    // Starts Quenby with the Part's command line for `media`; `extra` goes after the
    // media path (for example {"-volume","70"}). Drivers default to the test ones.
    bool Start(const std::string& media, int64_t displayWindow, const std::vector<std::string>& extra = {},
               const std::string& videoDriver = "x11", const std::string& audioDriver = "null");
    // Starts Quenby with exactly these arguments (the tool path is added).
    bool StartArgs(const std::vector<std::string>& args);

    std::vector<ReceivedEvent> Events() const;
    std::vector<ReceivedEvent> EventsOfType(int32_t type) const;
    // Waits for an event of the type (the n-th one, 1-based); false on timeout.
    bool WaitFor(int32_t type, int timeoutMs, size_t n = 1) const;
    // Waits for a position event at or after `sinceMs` whose position satisfies the test.
    bool WaitForPosition(int64_t sinceMs, int timeoutMs, int64_t minUs, int64_t maxUs, int64_t* foundUs = nullptr,
                         int64_t* foundAtMs = nullptr) const;

    // A control block to the tool window of the started event; false if none.
    bool Control(int32_t code, int64_t a = 0, int64_t b = 0, uint32_t context = 0);
    bool Seek(int64_t amountUs, bool relative);
    // A whole block (its context filled in when 0); true when the tool answered 1.
    bool Send(playback::ControlBlock block);

    // The last complete track list the tool sent.
    struct Tracks {
        std::vector<playback::TrackRecord> list;
        int32_t speed = 0;
        int32_t failedLoads = 0;
        bool complete = false;
    };
    Tracks LastTracks() const;
    // Waits until the last complete track list satisfies `test`.
    bool WaitForTracks(int timeoutMs, const std::function<bool(const Tracks&)>& test, Tracks* found = nullptr) const;

    // Waits for the process to end; -1 on timeout, else its exit code (128+signal when killed).
    int WaitExit(int timeoutMs);
    // User and system CPU seconds of the ended process.
    double CpuSeconds() const { return cpuSeconds_; }
    // Closes the callback window (the tool keeps running).
    void CloseWindow();
    void Kill();
    pid_t pid() const { return pid_; }

    std::string Text() const;  // every message event's text

private:
    void Serve();

    int64_t handle_ = 0;
    int64_t context_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
    double cpuSeconds_ = 0;
    std::atomic<bool> quit_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<ReceivedEvent> events_;
    std::thread thread_;
};

int64_t NowMs();

// Clips made once per build tree.
std::string Clip1080p(double seconds);  // 1920x1080 H.264 + AAC
std::string ClipAnamorphic();           // 176x144 shown as 16:9, H.264 + AAC
std::string ClipOddSize();              // 161x121 video
std::string ClipAudioOnly();            // 4 s of AAC in M4A
std::string ClipVideo(double seconds);  // 320x240 H.264 + AAC, keyframe every second
// 6 s in Matroska: video, audio "eng"/"Main" and "fra"/"Commentaire", and a
// SubRip track "deu"/"Untertitel".
std::string ClipWithTracks();
// 400 s of 64x48 video at one frame a second with silent AAC: longer than five minutes, made fast.
std::string ClipLong();
// A SubRip file's text with one cue from the start to `seconds`.
std::string SubRipText(const std::string& line, int seconds = 60);

}  // namespace quenbytest
