// One file played with libmpv, turned into the player's events. Runs on the
// tool's main thread: the loop polls WakeFd, calls HandleEvents when it is
// readable and Tick when TickDueMs has passed.
#pragma once

#include "event_sender.h"
#include "failure_text.h"
#include "options.h"

#include <cstdint>
#include <string>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace quenby {

class MpvSession {
public:
    explicit MpvSession(EventSender& events);
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // Creates the core with the options of the command line; `drawInto` is the
    // X11 window for the picture, 0 for none. False with a reason on failure.
    bool Create(const Options& options, int64_t drawInto, std::string* error);
    // Starts loading the media; errors arrive later as the end of the file.
    bool Load(const std::string& media, std::string* error);

    int WakeFd() const { return wakePipe_[0]; }
    // Drains libmpv's events. Returns false once the core has shut down.
    bool HandleEvents();
    // Milliseconds until Tick is due (-1: nothing scheduled).
    int TickDueMs() const;
    // Sends the position while playing.
    void Tick();

    // Control blocks.
    void TogglePause();
    void Quit();
    void Seek(int64_t amountUs, bool relative);
    void SetVolume(int64_t volume);
    void SelectAudioTrack(int64_t id);
    void SelectSubtitleTrack(int64_t id);  // 0: none
    // False when the path is not absolute; a file that cannot be read is
    // reported as a message and leaves the tracks as they were.
    bool LoadSubtitle(const std::string& path);
    void SetSpeed(int64_t hundredths);
    // A message over the picture for `ms` milliseconds (clamped); nothing without a picture.
    void ShowText(const std::string& text, int64_t ms);

    // The handle of the tool's message window, reported in the started event.
    void SetToolWindow(int64_t handle) { toolWindow_ = handle; }

    // Exit code of the tool: 0 played or stopped, 1 the file could not be played.
    int ExitCode() const { return failed_ ? 1 : 0; }
    // Why the file could not be played; asked once the core has shut down, so
    // that the log lines that came after the end of the file are in.
    std::string FailureReason() const;

private:
    void OnEvent(const mpv_event& event);
    void OnPlaybackRestart();
    void OnEndFile(int reason, int error);
    void SendStreams();
    void SendStarted();
    void SendPosition();
    void SendPauseState();
    void RedrawSubtitles();
    void SendTracks();
    double GetDouble(const char* name, double fallback) const;

    EventSender& events_;
    mpv_handle* mpv_ = nullptr;
    int wakePipe_[2] = {-1, -1};
    bool loaded_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool seekPending_ = false;
    bool failed_ = false;
    bool quitting_ = false;
    bool tracksChanged_ = false;  // the track list, a choice or the speed
    int32_t failedSubtitles_ = 0;
    int64_t nextTickMs_ = 0;
    int64_t toolWindow_ = 0;
    int endError_ = 0;
    std::vector<LogLine> log_;  // the last warnings and errors
};

}  // namespace quenby
