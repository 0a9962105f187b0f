/*
 * Drives one libmpv instance for one file and turns its events into the player's event blocks.
 * Create sets the fixed and per-run options, observes pause and the track properties, and routes
 * libmpv's wakeup callback into a pipe that the main loop polls; Load then queues the file.
 * HandleEvents drains that pipe and every pending libmpv event, OnPlaybackRestart announces
 * streams, start and tracks once the file is loaded, and Tick sends the position every 250 ms
 * while playing. Control methods issue asynchronous commands whose reply numbers let OnEvent pick
 * out subtitle loads and choices.
 */
#include "mpv_session.h"

#include "drivers.h"

#include "common/playback_protocol/track_records.h"

#include <mpv/client.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <thread>

namespace quenby {

namespace {

using playback::EventBlock;

// Interval between position events while playing; it is counted from the last send, not on a fixed
// grid.
constexpr int kPositionIntervalMs = 250;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The same for every file: nothing of the user's mpv setup is read, the tool
// never takes keyboard or mouse from the player's window, and it leaves the
// screen saver to the player, which has a setting for it.
const char* const kFixedOptions[][2] = {
    {"config", "no"},
    {"terminal", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-builtin-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-media-keys", "no"},
    {"input-cursor", "no"},
    {"cursor-autohide", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"stop-screensaver", "no"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"force-window", "no"},
    {"audio-fallback-to-null", "yes"},
    {"audio-client-name", "Quenby"},
    {"volume-max", "100"},
    // A still picture stays up a while before the player moves on.
    {"image-display-duration", "5"},
    // Subtitle files beside the media: "name.srt", "name.en.srt", ".ass",
    // ".ssa", ".vtt", ".sub" and the like, with the same base name.
    {"sub-auto", "exact"},
    // Speed changes keep the voices' pitch.
    {"audio-pitch-correction", "yes"},
};

// Events for the properties observed, told apart by their reply number.
constexpr uint64_t kObservePause = 0;
// track-list, aid, sid and speed share this number, so a change to any of them only sets
// tracksChanged_, and one SendTracks covers the whole burst.
constexpr uint64_t kObserveTracks = 1;
// Reply number of sub-add; OnEvent counts a failure into failedSubtitles_ and redraws on success.
constexpr uint64_t kLoadSubtitleReply = 2;
// Reply number of sid changes; a success redraws a paused picture.
constexpr uint64_t kSubtitleChoiceReply = 3;

// The player asks for 8 threads. More frame threads than cores only hold back
// the first picture (each thread must get a frame first) and cost memory.
int DecoderThreads(int requested) {
    if (requested <= 0)
        return 0;  // libavcodec's own choice
    // hardware_concurrency may report 0, so at least one core is assumed; e.g. 8 requested on 4
    // cores gives min(8, 5) = 5.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(requested, cores + 1);
}

// libmpv may call this from any of its threads; it only writes one byte to the nonblocking pipe,
// and when the pipe is full the byte is dropped because a wakeup is already pending.
void Wake(void* data) {
    const int fd = *static_cast<int*>(data);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
}

EventBlock NewEvent(int32_t type, int32_t argument = 0) {
    EventBlock event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.argument = argument;
    return event;
}

}  // namespace

MpvSession::MpvSession(EventSender& events) : events_(events) {}

// mpv_terminate_destroy ends the core before the pipe is closed, so the wakeup callback cannot
// write to a closed descriptor.
MpvSession::~MpvSession() {
    if (mpv_)
        mpv_terminate_destroy(mpv_);
    for (int fd : wakePipe_) {
        if (fd >= 0)
            close(fd);
    }
}

bool MpvSession::Create(const Options& options, int64_t drawInto, std::string* error) {
    // Both ends are nonblocking: Wake never blocks a libmpv thread, and the read loop in
    // HandleEvents stops once the pipe is empty.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = "cannot create a pipe";
        return false;
    }
    mpv_ = mpv_create();
    if (!mpv_) {
        *error = "cannot create the playback core";
        return false;
    }
    // Set before mpv_initialize; none of the per-run options below use a key from the fixed list.
    for (const auto& option : kFixedOptions)
        mpv_set_option_string(mpv_, option[0], option[1]);
    mpv_set_option_string(mpv_, "vo", VideoOutputFor(options.videoDriver).c_str());
    mpv_set_option_string(mpv_, "ao", AudioOutputFor(options.audioDriver).c_str());
    // Clamped to 0..100, matching volume-max; e.g. 150 becomes 100.
    mpv_set_option_string(mpv_, "volume", std::to_string(std::clamp(options.volume, 0, 100)).c_str());
    mpv_set_option_string(mpv_, "vd-lavc-threads", std::to_string(DecoderThreads(options.threads)).c_str());
    // "auto-safe" tries only the decoders known to work and falls back to
    // software by itself, also when the hardware fails in the middle of a file.
    mpv_set_option_string(mpv_, "hwdec", options.hardwareDecoding ? "auto-safe" : "no");
    // Speed arrives in hundredths; e.g. 150, when inside kMinSpeed..kMaxSpeed, is passed as
    // "1.500000".
    const double speed = std::clamp(options.speed, playback::kMinSpeed, playback::kMaxSpeed) / 100.0;
    mpv_set_option_string(mpv_, "speed", std::to_string(speed).c_str());
    if (drawInto != 0) {
        int64_t wid = drawInto;
        mpv_set_option(mpv_, "wid", MPV_FORMAT_INT64, &wid);
    } else {
        // Without a window libmpv would open one of its own.
        mpv_set_option_string(mpv_, "vid", "no");
    }
    // Warnings too: the network's "Connection refused" is one.
    mpv_request_log_messages(mpv_, "warn");
    // Pause is observed with its value so that OnEvent can compare it; the others carry no value,
    // since SendTracks rereads everything.
    mpv_observe_property(mpv_, kObservePause, "pause", MPV_FORMAT_FLAG);
    for (const char* name : {"track-list", "aid", "sid", "speed"})
        mpv_observe_property(mpv_, kObserveTracks, name, MPV_FORMAT_NONE);
    // The callback gets the address of the write end inside this object, so the object must
    // outlive the core, which the destructor ensures.
    mpv_set_wakeup_callback(mpv_, Wake, &wakePipe_[1]);
    const int status = mpv_initialize(mpv_);
    if (status < 0) {
        *error = std::string("cannot start the playback core: ") + mpv_error_string(status);
        return false;
    }
    return true;
}

bool MpvSession::Load(const std::string& media, std::string* error) {
    // "replace" discards whatever is loaded; this only queues the file, and a failure to open it
    // arrives later as MPV_EVENT_END_FILE.
    const char* args[] = {"loadfile", media.c_str(), "replace", nullptr};
    const int status = mpv_command(mpv_, args);
    if (status < 0) {
        *error = std::string("cannot open ") + media + ": " + mpv_error_string(status);
        return false;
    }
    return true;
}

bool MpvSession::HandleEvents() {
    char buffer[64];
    // Emptied first: one wakeup may stand for many events, and all of them are read below.
    while (read(wakePipe_[0], buffer, sizeof buffer) > 0) {
    }
    while (true) {
        // Timeout 0 returns MPV_EVENT_NONE at once when nothing is queued, so the main loop never
        // blocks here.
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        // Returning false ends the main loop; the shutdown follows the quit command sent by Quit.
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return false;
        OnEvent(*event);
    }
    // One report for a burst of changes (a new file changes all of them).
    if (tracksChanged_ && started_ && !quitting_) {
        tracksChanged_ = false;
        SendTracks();
    }
    return true;
}

void MpvSession::OnEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* log = static_cast<const mpv_event_log_message*>(event.data);
        std::string text = log->text ? log->text : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // Only lines from before the start are kept, at most the last 16, for FailureText to read
        // when opening failed.
        if (!text.empty() && !started_) {
            if (log_.size() >= 16)
                log_.erase(log_.begin());
            log_.push_back({log->prefix ? log->prefix : "", text});
        }
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        // Remembered because a playback restart before the file is loaded must not count as the
        // start.
        loaded_ = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        OnPlaybackRestart();
        break;
    case MPV_EVENT_VIDEO_RECONFIG:
        // A change of picture size or aspect after the start is reported again; the first report
        // comes from OnPlaybackRestart.
        if (started_)
            SendStreams();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata == kObserveTracks) {
            tracksChanged_ = true;
            break;
        }
        if (std::strcmp(property->name, "pause") == 0 && property->format == MPV_FORMAT_FLAG) {
            const bool paused = *static_cast<const int*>(property->data) != 0;
            // Only real changes are reported; before the start the state is only stored, and
            // OnPlaybackRestart sends it if paused.
            if (paused != paused_) {
                paused_ = paused;
                if (started_)
                    SendPauseState();
            }
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        // Not a message event: the player takes those as the file's failure.
        if (event.reply_userdata == kLoadSubtitleReply && event.error < 0) {
            // The count travels in the next track report, which tracksChanged_ forces even if the
            // list itself did not change.
            ++failedSubtitles_;
            tracksChanged_ = true;
        }
        if (event.reply_userdata == kLoadSubtitleReply && event.error >= 0)
            RedrawSubtitles();
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata == kSubtitleChoiceReply && event.error >= 0)
            RedrawSubtitles();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        OnEndFile(end->reason, end->error);
        break;
    }
    default:
        break;
    }
}

void MpvSession::OnPlaybackRestart() {
    if (!started_) {
        if (!loaded_)
            return;
        started_ = true;
        SendStreams();
        SendStarted();
        SendTracks();
        tracksChanged_ = false;
        if (paused_)
            SendPauseState();
        nextTickMs_ = NowMs() + kPositionIntervalMs;
        return;
    }
    // The first position at the new place goes out as soon as the seek lands.
    if (seekPending_) {
        seekPending_ = false;
        SendPosition();
    }
}

void MpvSession::OnEndFile(int reason, int error) {
    // A redirect loads another entry in place of this one, so it is not treated as the end.
    if (reason == MPV_END_FILE_REASON_REDIRECT)
        return;
    if (reason == MPV_END_FILE_REASON_ERROR) {
        failed_ = true;
        endError_ = error;
    } else if (reason == MPV_END_FILE_REASON_EOF && !started_) {
        failed_ = true;
    }
    // The core hands out events before log lines: the lines that say why were
    // written before this end and would otherwise come after the shutdown.
    while (failed_) {
        // Only log lines are handled in this drain; other events taken here are discarded, since
        // Quit follows.
        mpv_event* next = mpv_wait_event(mpv_, 0);
        if (next->event_id == MPV_EVENT_NONE)
            break;
        if (next->event_id == MPV_EVENT_LOG_MESSAGE)
            OnEvent(*next);
    }
    // Every end that is not a redirect quits the core, so a session plays one file.
    Quit();
}

std::string MpvSession::FailureReason() const {
    if (!failed_)
        return {};
    // Without an error code from the end, the fallback says that the file held nothing to play.
    return FailureText(log_, endError_ != 0 ? mpv_error_string(endError_) : "nothing to play in the file");
}

double MpvSession::GetDouble(const char* name, double fallback) const {
    double value = 0;
    return mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : fallback;
}

void MpvSession::SendStreams() {
    int64_t width = 0, height = 0;
    if (mpv_get_property(mpv_, "video-params/w", MPV_FORMAT_INT64, &width) >= 0 &&
        mpv_get_property(mpv_, "video-params/h", MPV_FORMAT_INT64, &height) >= 0 && width > 0 && height > 0) {
        int64_t dw = width, dh = height;
        mpv_get_property(mpv_, "video-params/dw", MPV_FORMAT_INT64, &dw);
        mpv_get_property(mpv_, "video-params/dh", MPV_FORMAT_INT64, &dh);
        if (dw <= 0 || dh <= 0) {
            dw = width;
            dh = height;
        }
        // Reduces the display size to an aspect ratio; e.g. 1920x1080 gives gcd 120 and 16:9. g is
        // positive because dw and dh are.
        const int64_t g = std::gcd(dw, dh);
        EventBlock event = NewEvent(playback::kEventStream, playback::kStreamVideo);
        playback::WriteAt<int32_t>(event.video, playback::kVideoWidthOffset, static_cast<int32_t>(width));
        playback::WriteAt<int32_t>(event.video, playback::kVideoHeightOffset, static_cast<int32_t>(height));
        playback::WriteAt<int32_t>(event.video, playback::kVideoAspectNumOffset, static_cast<int32_t>(dw / g));
        playback::WriteAt<int32_t>(event.video, playback::kVideoAspectDenOffset, static_cast<int32_t>(dh / g));
        events_.Post(event);
    }
    int64_t sampleRate = 0, channels = 0;
    // Audio is reported only when a sample rate exists; the channel count stays 0 if it cannot be
    // read.
    if (mpv_get_property(mpv_, "audio-params/samplerate", MPV_FORMAT_INT64, &sampleRate) >= 0) {
        mpv_get_property(mpv_, "audio-params/channel-count", MPV_FORMAT_INT64, &channels);
        EventBlock event = NewEvent(playback::kEventStream, playback::kStreamAudio);
        playback::WriteAt<int32_t>(event.audio, 0, static_cast<int32_t>(sampleRate));
        playback::WriteAt<int32_t>(event.audio, 4, static_cast<int32_t>(channels));
        events_.Post(event);
    }
}

void MpvSession::SendStarted() {
    EventBlock event = NewEvent(playback::kEventStarted);
    event.toolWindow = toolWindow_;
    // Seconds to microseconds, truncated; e.g. 90.5 s gives 90500000, and a missing duration gives
    // 0.
    const auto durationUs = static_cast<int64_t>(GetDouble("duration", 0) * 1e6);
    playback::WriteAt<int64_t>(event.media, playback::kMediaDurationOffset, durationUs);
    const auto positionUs = static_cast<int64_t>(GetDouble("time-pos", 0) * 1e6);
    playback::WriteAt<int64_t>(event.time, playback::kTimePositionOffset, positionUs);
    events_.Post(event);
}

void MpvSession::SendPosition() {
    EventBlock event = NewEvent(playback::kEventPosition);
    const auto positionUs = static_cast<int64_t>(GetDouble("time-pos", 0) * 1e6);
    playback::WriteAt<int64_t>(event.time, playback::kTimePositionOffset, positionUs);
    events_.Post(event);
}

void MpvSession::SendTracks() {
    std::vector<playback::TrackRecord> tracks;
    mpv_node list;
    // If the list cannot be read, a report still goes out with no tracks, so the speed and the
    // failed-subtitle count still reach the player.
    if (mpv_get_property(mpv_, "track-list", MPV_FORMAT_NODE, &list) >= 0) {
        if (list.format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < list.u.list->num; ++i) {
                const mpv_node& node = list.u.list->values[i];
                if (node.format != MPV_FORMAT_NODE_MAP)
                    continue;
                playback::TrackRecord t;
                std::string type;
                int64_t id = 0;
                // Map entries are matched by key; only string, integer and true flag values are
                // used, so a false flag leaves its bit clear.
                for (int k = 0; k < node.u.list->num; ++k) {
                    const char* key = node.u.list->keys[k];
                    const mpv_node& value = node.u.list->values[k];
                    if (value.format == MPV_FORMAT_STRING) {
                        if (std::strcmp(key, "type") == 0)
                            type = value.u.string;
                        else if (std::strcmp(key, "lang") == 0)
                            t.language = value.u.string;
                        else if (std::strcmp(key, "title") == 0)
                            t.title = value.u.string;
                    } else if (value.format == MPV_FORMAT_INT64 && std::strcmp(key, "id") == 0) {
                        id = value.u.int64;
                    } else if (value.format == MPV_FORMAT_FLAG && value.u.flag) {
                        if (std::strcmp(key, "selected") == 0)
                            t.flags |= playback::kTrackSelected;
                        else if (std::strcmp(key, "external") == 0)
                            t.flags |= playback::kTrackExternal;
                        else if (std::strcmp(key, "default") == 0)
                            t.flags |= playback::kTrackDefault;
                    }
                }
                // Video tracks and ids outside 1..65535 are dropped, because the record holds a
                // 16-bit id.
                if (id <= 0 || id > 65535 || (type != "audio" && type != "sub"))
                    continue;
                t.kind = type == "audio" ? playback::kTrackAudio : playback::kTrackSubtitle;
                t.id = static_cast<uint16_t>(id);
                tracks.push_back(std::move(t));
            }
        }
        // Freed only in the success branch, the only case in which the node was filled.
        mpv_free_node_contents(&list);
    }
    // Speed back to rounded hundredths; e.g. 0.999 gives 100.4, cut to 100.
    const auto speed = static_cast<int32_t>(GetDouble("speed", 1.0) * 100 + 0.5);
    for (const EventBlock& event : playback::EncodeTracks(tracks, speed, failedSubtitles_))
        events_.Post(event);
}

void MpvSession::SendPauseState() { events_.Post(NewEvent(playback::kEventPauseState, paused_ ? 1 : 0)); }

int MpvSession::TickDueMs() const {
    // -1 makes poll wait without a timeout: no position ticks before the start, while paused or
    // after Quit.
    if (!started_ || paused_ || quitting_)
        return -1;
    return static_cast<int>(std::max<int64_t>(0, nextTickMs_ - NowMs()));
}

void MpvSession::Tick() {
    // Runs on every loop pass but sends only when the tick is due; a pass woken by a control 100
    // ms early does nothing.
    if (TickDueMs() != 0)
        return;
    SendPosition();
    // Counted from now, so a late pass delays the later ticks instead of sending a catch-up burst.
    nextTickMs_ = NowMs() + kPositionIntervalMs;
}

void MpvSession::TogglePause() {
    const char* args[] = {"cycle", "pause", nullptr};
    // The new state comes back through the observed pause property, not through a reply.
    mpv_command_async(mpv_, 0, args);
}

void MpvSession::Quit() {
    // Repeated requests (signal, window gone, end of file) send only one quit.
    if (quitting_)
        return;
    quitting_ = true;
    const char* args[] = {"quit", nullptr};
    mpv_command_async(mpv_, 0, args);
}

void MpvSession::Seek(int64_t amountUs, bool relative) {
    char seconds[64];
    // Microseconds as seconds with six decimals; e.g. -5000000 becomes "-5.000000".
    std::snprintf(seconds, sizeof seconds, "%.6f", static_cast<double>(amountUs) / 1e6);
    const char* args[] = {"seek", seconds, relative ? "relative+exact" : "absolute+exact", nullptr};
    if (mpv_command_async(mpv_, 0, args) >= 0)
        seekPending_ = true;
}

void MpvSession::SetVolume(int64_t volume) {
    double value = static_cast<double>(std::clamp<int64_t>(volume, 0, 100));
    mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvSession::SelectAudioTrack(int64_t id) {
    if (id <= 0)
        return;
    mpv_set_property_async(mpv_, 0, "aid", MPV_FORMAT_INT64, &id);
}

void MpvSession::SelectSubtitleTrack(int64_t id) {
    if (id <= 0) {
        // Zero or less turns subtitles off with the string "no"; MPV_FORMAT_STRING takes the
        // address of the char pointer.
        const char* none = "no";
        mpv_set_property_async(mpv_, kSubtitleChoiceReply, "sid", MPV_FORMAT_STRING, &none);
        return;
    }
    mpv_set_property_async(mpv_, kSubtitleChoiceReply, "sid", MPV_FORMAT_INT64, &id);
}

void MpvSession::RedrawSubtitles() {
    // A paused picture keeps the subtitles it was drawn with: the core has read
    // past the lines of this moment. Seeking to where it stands reads them again.
    if (!paused_ || !started_ || quitting_)
        return;
    // A relative exact seek by 0 rereads the subtitles at the current position without moving.
    const char* args[] = {"seek", "0", "relative+exact", nullptr};
    mpv_command_async(mpv_, 0, args);
}

bool MpvSession::LoadSubtitle(const std::string& path) {
    // Absolute, so that neither a leading "-" nor a "name://" is read as anything but a file.
    if (path.empty() || path[0] != '/')
        return false;
    const char* args[] = {"sub-add", path.c_str(), "select", nullptr};
    // Only queued here; success or failure comes back as a command reply tagged
    // kLoadSubtitleReply.
    mpv_command_async(mpv_, kLoadSubtitleReply, args);
    return true;
}

void MpvSession::SetSpeed(int64_t hundredths) {
    double speed = static_cast<double>(std::clamp<int64_t>(hundredths, playback::kMinSpeed, playback::kMaxSpeed)) / 100;
    mpv_set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvSession::ShowText(const std::string& text, int64_t ms) {
    // Clamped to 1..kMaxShowTextMs; e.g. 0 becomes 1.
    const std::string duration = std::to_string(std::clamp<int64_t>(ms, 1, playback::kMaxShowTextMs));
    // Level 0: shown although the core's own messages are off (osd-level 0). A
    // command from the API expands no "${...}", so a title is shown as it is.
    const char* args[] = {"show-text", text.c_str(), duration.c_str(), "0", nullptr};
    mpv_command_async(mpv_, 0, args);
}

}  // namespace quenby
