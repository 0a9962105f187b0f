/*
 * Drives one run of the playback tool at a time: Start builds the command line, resets every
 * reported block and hands the line to a CPlayThread, which calls RunTool with lastCommand_ as the
 * runner's stop flag. While the tool runs, its WM_COPYDATA events come in through HandleEvent.
 * HandleEvent fills the media, stream and time blocks and the track list, and passes each event on
 * to the listener. Commands go back through SendControl once the started event has supplied the
 * tool's window. Stop sets the flag, sends a stop and spins a nested event loop until the thread's
 * end message reaches OnThreadEnded, which deletes the thread and raises the stopped event.
 */
#include "playback_engine.h"

#include "player/playback/play_thread.h"
#include "platform/command_line.h"
#include "platform/copydata_wire.h"
#include "platform/process_runner.h"

#include <QEventLoop>

#include <algorithm>
#include <cstring>

namespace playback {

// A tool that has not answered a control block within this time is taken as
// frozen: the window must not hang on it (a stop ends it through the runner).
constexpr int kToolReplyTimeoutMs = 1000;

// The timeout covers every control block this engine sends, because Start only closes the client
// and does not rebuild it.
PlaybackEngine::PlaybackEngine() { toolClient_.SetReplyTimeout(kToolReplyTimeoutMs); }

PlaybackEngine::~PlaybackEngine() {
    if (!thread_)
        return;
    // Nobody is left to dispatch the thread's end: wait for it directly.
    platform::WriteCancelFlag(&lastCommand_, kLastStopClosing);
    // SendControl does nothing until a started event has supplied a tool window, so before that
    // the flag written above is the only stop signal given.
    SendControl(kControlStop, {0, 0, 0, 0});
    // Blocks until the thread ends; OnThreadEnded is not called here, so no listener hears of this
    // end.
    thread_->wait();
}

int32_t PlaybackEngine::LastCommand() const { return platform::ReadCancelFlag(&lastCommand_); }

std::string PlaybackEngine::BuildCommandLine() const {
    // The runner splits the line again: any byte of a file name must survive that.
    std::string line = platform::QuoteArgument(ToolPath);
    line += " -displaywindow " + std::to_string(static_cast<long>(DisplayWindow));
    line += " -videodriver " + VideoDriver;
    line += " -audiodriver " + AudioDriver;
    line += " -threads " + std::to_string(Threads);
    line += " " + platform::QuoteArgument(path_);
    // Volume is left out at the default 100. A mute starts the tool at 0 while Volume itself is
    // kept: Volume 40 unmuted adds " -volume 40".
    if (Mute)
        line += " -volume 0";
    else if (Volume != 100)
        line += " -volume " + std::to_string(Volume);
    line += " -effect " + std::to_string(Effect);
    if (!HardwareDecoding)
        line += " -hwdec 0";
    // Speed is in hundredths, clamped into kMinSpeed..kMaxSpeed, and left out at kNormalSpeed.
    if (StartSpeed != kNormalSpeed)
        line += " -speed " + std::to_string(std::clamp(StartSpeed, kMinSpeed, kMaxSpeed));
    return line;
}

bool PlaybackEngine::Start(const std::string& path, QObject* notify) {
    path_.clear();
    if (thread_)
        Stop(kLastStop);
    state_ = kStateIdle;
    // With the flag back at none, HandleEvent and TogglePause act again after an earlier stop. The
    // zeroed blocks make DurationUs, PositionUs and the video size read 0 until the new tool
    // reports them.
    platform::WriteCancelFlag(&lastCommand_, kLastNone);
    std::memset(media_, 0, sizeof media_);
    std::memset(video_, 0, sizeof video_);
    std::memset(audio_, 0, sizeof audio_);
    std::memset(time_, 0, sizeof time_);
    // A zero tool window makes SendControl drop every command until this run's started event
    // arrives.
    toolWindow_ = 0;
    toolClient_.Close();
    trackReader_ = TrackRecordReader();
    tracks_.Clear();
    speed_ = kNormalSpeed;
    failedLoads_ = 0;
    path_ = path;

    runner_.Init(ToolPath, std::string(), CallbackWindow);
    // The line is built after path_ is set, so it names the new entry.
    thread_ = std::make_unique<CPlayThread>(*this, BuildCommandLine(), notify);
    thread_->start(QThread::NormalPriority);
    // A thread that has already finished counts as started, since it still posts its end to
    // `notify`; only a thread that never ran is dropped.
    if (!thread_->isRunning() && !thread_->isFinished()) {
        thread_.reset();
        return false;
    }
    if (listener_)
        listener_->OnLoading(true);
    return true;
}

void PlaybackEngine::RunTool(const std::string& commandLine) {
    // The result does not matter: whatever way the tool ended, it has stopped.
    runner_.Run(commandLine, &lastCommand_);
}

void PlaybackEngine::Stop(int32_t mode) {
    if (listener_)
        listener_->OnLoading(false);
    // The flag first: should the tool not answer, the runner's clock is already running.
    platform::WriteCancelFlag(&lastCommand_, mode);
    SendControl(kControlStop, {0, 0, 0, 0});
    if (!thread_)
        return;
    // The nested loop handles no user input while it waits, and OnThreadEnded quits it. stopLoop_
    // is saved and restored so a Stop started inside this loop quits only its own loop.
    QEventLoop loop;
    QEventLoop* outer = stopLoop_;
    stopLoop_ = &loop;
    if (thread_)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stopLoop_ = outer;
}

bool PlaybackEngine::OnThreadEnded() {
    if (!thread_)
        return false;
    // Joins the thread before deleting its object.
    thread_->wait();
    thread_.reset();
    toolClient_.Close();
    // Releases a Stop waiting in its nested loop; when none waits, no Stop is under way.
    if (stopLoop_)
        stopLoop_->quit();
    // A closing window hears nothing further of this run.
    if (LastCommand() == kLastStopClosing)
        return false;
    // Also when the tool ended without a word: crashed, killed or never started.
    RaiseStopped();
    return true;
}

void PlaybackEngine::RaiseStopped() {
    state_ = kStateIdle;
    if (listener_) {
        listener_->OnLoading(false);
        listener_->OnStopped();
    }
}

bool PlaybackEngine::HandleEvent(int64_t dwData, const void* data, uint32_t size) {
    // Events are dropped once the window is closing.
    if (dwData != kEventId || size != kEventSize || !data || LastCommand() == kLastStopClosing)
        return false;
    EventBlock event;
    // Copied into a local block, so the text can be terminated below without writing into the
    // sender's data.
    std::memcpy(&event, data, sizeof event);
    // Only the low 32 bits of the runner's context travel in the block; an event with a different
    // context is not handled.
    if (event.context != static_cast<uint32_t>(static_cast<uint64_t>(Context()) & 0xffffffffu))
        return false;
    switch (event.type) {
    case kEventMessage:
        if (listener_) {
            // Forces a terminator in case the tool filled the whole field.
            event.text[sizeof event.text - 1] = '\0';
            listener_->OnToolText(event.text);
        }
        break;
    case kEventStream:
        if (event.argument == kStreamVideo) {
            std::memcpy(video_, event.video, sizeof video_);
            if (listener_)
                listener_->OnStream(kStreamVideo);
        } else if (event.argument == kStreamAudio) {
            std::memcpy(audio_, event.audio, sizeof audio_);
            if (listener_)
                listener_->OnStream(kStreamAudio);
        }
        break;
    case kEventStarted:
        state_ = kStatePlaying;
        // From here on SendControl can reach the tool.
        toolWindow_ = event.toolWindow;
        std::memcpy(media_, event.media, sizeof media_);
        std::memcpy(time_, event.time, sizeof time_);
        if (listener_) {
            listener_->OnLoading(false);
            listener_->OnStarted();
        }
        break;
    case kEventPauseState:
        state_ = event.argument != 0 ? kStatePaused : kStatePlaying;
        if (listener_)
            listener_->OnPauseState();
        break;
    case kEventStopped:
        RaiseStopped();
        break;
    case kEventTracks:
        // The list, speed and failed-load count change only when Add returns true.
        if (trackReader_.Add(event)) {
            tracks_.Assign(trackReader_.List());
            speed_ = trackReader_.Speed();
            failedLoads_ = trackReader_.FailedLoads();
            if (listener_)
                listener_->OnTracks();
        }
        break;
    case kEventPosition:
        // Positions that arrive while paused or idle are dropped, so time_ keeps the last position
        // reported while playing.
        if (state_ == kStatePlaying) {
            std::memcpy(time_, event.time, sizeof time_);
            if (listener_)
                listener_->OnPosition(PositionUs());
        }
        break;
    default:
        break;
    }
    // Every event that passed the checks counts as handled, unknown types included.
    return true;
}

void PlaybackEngine::SendControl(int32_t code, const int32_t (&args)[4], const char* text) {
    if (toolWindow_ == 0)
        return;
    // Connects on the first command after the started event; a failed connect drops the command
    // without a report.
    if (!toolClient_.IsConnected() && !toolClient_.Connect(toolWindow_))
        return;
    ControlBlock block;
    std::memset(&block, 0, sizeof block);
    block.context = static_cast<uint32_t>(static_cast<uint64_t>(Context()) & 0xffffffffu);
    block.code = code;
    std::copy(std::begin(args), std::end(args), block.arg);
    // The copy spans the whole field, so a caller must pass a buffer at least that long, as
    // ShowText and LoadSubtitle do.
    if (text)
        std::memcpy(block.text, text, sizeof block.text);
    toolClient_.SendCopyData(kControlId, &block, kControlSize, nullptr);
}

void PlaybackEngine::TogglePause() {
    if (LastCommand() >= kLastStop)
        return;  // a stop is under way: the runner must keep seeing it
    platform::WriteCancelFlag(&lastCommand_, kLastTogglePause);
    SendControl(kControlTogglePause, {0, 0, 0, 0});
}

void PlaybackEngine::Seek(int64_t amountUs, bool relative) {
    int32_t low = 0, high = 0;
    // The 64-bit amount travels as two 32-bit halves in args 0 and 1; arg 2 marks it as relative.
    SplitInt64(amountUs, &low, &high);
    SendControl(kControlSeek, {low, high, relative ? 1 : 0, 0});
}

void PlaybackEngine::SendVolume() {
    int32_t low = 0, high = 0;
    // A mute sends 0 but keeps Volume, so unmuting restores the earlier level.
    SplitInt64(Mute ? 0 : Volume, &low, &high);
    SendControl(kControlVolume, {low, high, 0, 0});
}

void PlaybackEngine::SetVolume(int32_t volume) {
    // For example, 150 becomes 100 and -5 becomes 0.
    Volume = std::clamp(volume, 0, 100);
    SendVolume();
}

void PlaybackEngine::SetMute(bool mute) {
    Mute = mute;
    SendVolume();
}

void PlaybackEngine::SendVideoSize(int64_t width, int64_t height) {
    int32_t args[4] = {};
    SplitInt64(width, &args[0], &args[1]);
    SplitInt64(height, &args[2], &args[3]);
    SendControl(kControlVideoSize, {args[0], args[1], args[2], args[3]});
}

void PlaybackEngine::SelectAudioTrack(int id) { SendControl(kControlAudioTrack, {id, 0, 0, 0}); }

// Negative ids become 0, which means no subtitles.
void PlaybackEngine::SelectSubtitleTrack(int id) { SendControl(kControlSubtitleTrack, {std::max(id, 0), 0, 0, 0}); }

bool PlaybackEngine::LoadSubtitle(const std::string& absolutePath) {
    ControlBlock block;
    // The path must leave at least one zero byte spare in the zeroed field, so it arrives
    // terminated; a field of N bytes takes paths of up to N-1 bytes.
    if (absolutePath.empty() || absolutePath[0] != '/' || absolutePath.size() >= sizeof block.text ||
        absolutePath.find('\0') != std::string::npos)
        return false;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.text, absolutePath.data(), absolutePath.size());
    // The block serves only as a full-size buffer for SendControl's copy. True says nothing of
    // whether the tool loaded the file.
    SendControl(kControlLoadSubtitle, {0, 0, 0, 0}, block.text);
    return true;
}

void PlaybackEngine::SetSpeed(int hundredths) {
    SendControl(kControlSpeed, {std::clamp(hundredths, kMinSpeed, kMaxSpeed), 0, 0, 0});
}

bool PlaybackEngine::ShowText(const std::string& text, int ms) {
    // A paused tool still takes text; only idle refuses it.
    if (toolWindow_ == 0 || state_ == kStateIdle)
        return false;
    char field[sizeof ControlBlock{}.text] = {};
    // Cut to the field on a whole character; a NUL ends the message.
    const std::string cut = CutUtf8(text.substr(0, text.find('\0')), sizeof field - 1);
    // At most sizeof field - 1 bytes are copied, so the field keeps a terminating zero.
    std::memcpy(field, cut.data(), cut.size());
    // The display time is clamped to between 1 ms and kMaxShowTextMs.
    SendControl(kControlShowText, {std::clamp(ms, 1, kMaxShowTextMs), 0, 0, 0}, field);
    return true;
}

}  // namespace playback
