// The player's link to the playback tool: its command line, the control blocks
// sent to the tool's window, the events it sends back and the playback state.
// Lives on the user-interface thread; one CPlayThread at a time runs the tool.
#pragma once

#include "common/playback_protocol/playback_protocol.h"
#include "common/playback_protocol/track_records.h"
#include "common/tools/callback_tool_runner.h"
#include "platform/copydata_client.h"
#include "player/playback/track_list.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class QEventLoop;

namespace playback {

class CPlayThread;

// In-process messages of playback.
constexpr uint32_t kMsgPlayThreadEnded = 1424;  // CPlayThread to the PlaybackWindow
constexpr uint32_t kMsgEntryFinished = 1026;    // the display view to itself

enum PlaybackState : int32_t { kStateIdle = 0, kStatePlaying = 2, kStatePaused = 3 };

// Values of LastCommand.
enum LastCommandValue : int32_t {
    kLastNone = 0,
    kLastTogglePause = 1,
    kLastStop = 2,
    kLastStopClosing = 3,  // the window closes: events and the thread's end are ignored
};

// Told about what the tool reports; runs on the user-interface thread.
class PlaybackEngineListener {
public:
    virtual ~PlaybackEngineListener() = default;
    virtual void OnToolText(const std::string&) {}
    virtual void OnLoading(bool) {}
    virtual void OnStream(int kind) = 0;  // kStreamVideo or kStreamAudio
    virtual void OnStarted() = 0;
    virtual void OnPauseState() = 0;
    virtual void OnStopped() = 0;
    virtual void OnPosition(int64_t positionUs) = 0;
    // The tracks, the chosen ones or the speed changed (or a subtitle file failed).
    virtual void OnTracks() {}
};

class PlaybackEngine {
public:
    PlaybackEngine();
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Fields, as the player sets them.
    std::string ToolPath;
    std::string VideoDriver = "windib";
    std::string AudioDriver = "waveout";
    int64_t DisplayWindow = 0;
    int64_t CallbackWindow = 0;
    int32_t Effect = 14;
    int32_t Threads = 8;
    int32_t Volume = 100;
    bool Mute = false;
    int32_t Zoom = 100;
    bool HardwareDecoding = true;
    int32_t StartSpeed = kNormalSpeed;  // hundredths; the speed the next tool starts at

    void SetListener(PlaybackEngineListener* listener) { listener_ = listener; }

    // The number after "-context", compared on every event.
    int64_t Context() const { return runner_.Context(); }
    std::string BuildCommandLine() const;

    // Stops any running tool, then runs the tool for `path` on a new thread that
    // posts kMsgPlayThreadEnded to `notify` when it ends. False when no thread could be made.
    bool Start(const std::string& path, QObject* notify);
    // Sends stop with the mode (kLastStop or kLastStopClosing) and, when a thread
    // runs, dispatches events until OnThreadEnded has been called.
    void Stop(int32_t mode);
    // kMsgPlayThreadEnded: waits for and deletes the thread, then raises the stopped
    // event unless the window is closing. True when the player should act on the end.
    bool OnThreadEnded();
    bool HasThread() const { return thread_ != nullptr; }

    // One WM_COPYDATA to the callback window; false when it is not ours to take.
    bool HandleEvent(int64_t dwData, const void* data, uint32_t size);

    void TogglePause();
    void Seek(int64_t amountUs, bool relative);
    void SetVolume(int32_t volume);  // clamped to 0..100
    void SetMute(bool mute);
    void SendVideoSize(int64_t width, int64_t height);
    void SelectAudioTrack(int id);
    void SelectSubtitleTrack(int id);  // 0: none
    // False for a path the block cannot carry (empty, relative, too long, a NUL).
    bool LoadSubtitle(const std::string& absolutePath);
    void SetSpeed(int hundredths);
    // A message over the picture for `ms` milliseconds; false while no tool plays.
    bool ShowText(const std::string& text, int ms);

    int32_t State() const { return state_; }
    int32_t LastCommand() const;
    int64_t ToolWindow() const { return toolWindow_; }
    const std::string& Path() const { return path_; }
    int64_t DurationUs() const { return ReadAt<int64_t>(media_, kMediaDurationOffset); }
    int64_t PositionUs() const { return ReadAt<int64_t>(time_, kTimePositionOffset); }
    int32_t VideoWidth() const { return ReadAt<int32_t>(video_, kVideoWidthOffset); }
    int32_t VideoHeight() const { return ReadAt<int32_t>(video_, kVideoHeightOffset); }
    int32_t AspectNumerator() const { return ReadAt<int32_t>(video_, kVideoAspectNumOffset); }
    int32_t AspectDenominator() const { return ReadAt<int32_t>(video_, kVideoAspectDenOffset); }
    const TrackList& Tracks() const { return tracks_; }
    int32_t Speed() const { return speed_; }  // as the tool reports it, in hundredths
    int32_t FailedSubtitleLoads() const { return failedLoads_; }

private:
    friend class CPlayThread;
    void RunTool(const std::string& commandLine);
    void RaiseStopped();
    // `text`, when given, fills the block's whole text field.
    void SendControl(int32_t code, const int32_t (&args)[4], const char* text = nullptr);
    void SendVolume();

    PlaybackEngineListener* listener_ = nullptr;
    tools::CallbackToolRunner runner_;
    platform::CopyDataClient toolClient_;
    std::unique_ptr<CPlayThread> thread_;
    QEventLoop* stopLoop_ = nullptr;
    std::string path_;
    int64_t toolWindow_ = 0;
    int32_t state_ = kStateIdle;
    int32_t lastCommand_ = kLastNone;  // the runner's stop flag, read by the thread
    unsigned char media_[kMediaBlockSize] = {};
    unsigned char video_[kStreamBlockSize] = {};
    unsigned char audio_[kStreamBlockSize] = {};
    unsigned char time_[kTimeBlockSize] = {};
    TrackRecordReader trackReader_;
    TrackList tracks_;
    int32_t speed_ = kNormalSpeed;
    int32_t failedLoads_ = 0;
};

}  // namespace playback
