/*
 * Drives playback of the playlist. Commands arrive by number through Execute and StateOf, and the
 * playing entry's commands go on to the chapter and track helpers. The engine reports back through
 * the listener methods. When an entry's thread ends, OnThreadEnded posts kMsgEntryFinished tagged
 * with generation_; OnWindowMessage passes it to OnEntryFinished only while that generation holds.
 * OnEntryFinished then repeats, moves on or finishes, and Stop raises generation_ so that a finish
 * already posted is dropped.
 */
#include "playback_controller.h"

#include "player/playback/playback_window.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace playback {

namespace {

// Seek steps of the ten-second and one-minute commands, and the step of the volume keys on the
// engine's 0 to 100 scale.
constexpr int64_t kSeekShortUs = 10'000'000;
constexpr int64_t kSeekLongUs = 60'000'000;
constexpr int kVolumeStep = 10;

}  // namespace

// True only when stat fails with ENOENT; an empty path, an address, or a file that exists but
// cannot be read all give false and are left for the tool to try.
bool IsMissingLocalFile(const std::string& path) {
    if (path.empty() || path.find("://") != std::string::npos)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string CannotPlayText(const std::string& path, const std::string& message) {
    // A file by its name, an address as it is: the folder says little, the host a lot.
    const bool address = path.find("://") != std::string::npos;
    // Example: "/music/a.mp3" with "No such file" gives "Cannot play a.mp3: No such file"; a path
    // without a slash is used whole.
    const size_t slash = path.find_last_of('/');
    const std::string name = address || slash == std::string::npos ? path : path.substr(slash + 1);
    return "Cannot play " + name + ": " + message;
}

PlaybackController::PlaybackController(PlaybackWindow& window, PlaybackPlaylist& playlist, PlaybackHost& host,
                                       const PlaybackSettings& settings, desktop::PowerOff* powerOff,
                                       desktop::ScreenSaver* screenSaver, QObject* parent)
    : QObject(parent),
      window_(window),
      engine_(window.Engine()),
      playlist_(playlist),
      host_(host),
      powerOff_(powerOff),
      screenSaver_(screenSaver),
      disableScreenSaver_(settings.DisableScreenSaver),
      repeatMode_(settings.Repeat),
      closeAfterPlayback_(settings.AutoClose),
      shutdownAfterPlayback_(settings.AutoShutdown),
      tracks_(engine_, host_),
      chapters_(engine_) {
    // The saved volume is clamped to 0 to 100 before the engine gets it; zoom and mute are taken
    // as saved.
    engine_.Volume = std::clamp(settings.Volume, 0, 100);
    engine_.Mute = settings.Mute;
    engine_.Zoom = settings.Zoom;
    engine_.SetListener(this);
    connect(&window_, &PlaybackWindow::threadEnded, this, &PlaybackController::OnThreadEnded);
}

PlaybackController::~PlaybackController() {
    // Unregistered as the engine's listener first; an inhibition still held is released.
    engine_.SetListener(nullptr);
    if (screenSaver_)
        screenSaver_->UnInhibit();
}

PlaybackSettings PlaybackController::Settings() const {
    PlaybackSettings s;
    s.Repeat = repeatMode_;
    s.AutoClose = closeAfterPlayback_;
    s.AutoShutdown = shutdownAfterPlayback_;
    s.DisableScreenSaver = disableScreenSaver_;
    s.Zoom = engine_.Zoom;
    s.Volume = engine_.Volume;
    s.Mute = engine_.Mute;
    return s;
}

int PlaybackController::State() const { return engine_.State(); }

int64_t PlaybackController::PositionUs() const { return State() == kStateIdle ? 0 : engine_.PositionUs(); }

int64_t PlaybackController::DurationUs() const { return State() == kStateIdle ? 0 : engine_.DurationUs(); }

// The playing entry is kept as a playlist cell and turned into an index on each call; -1 when
// there is none.
int PlaybackController::CurrentIndex() const {
    return current_ == PlaybackPlaylist::kNoCell ? -1 : playlist_.IndexOfCell(current_);
}

// With no current entry (-1) the next one is entry 0. Example with 3 entries: from index 2 it is 0
// when wrapping and -1 otherwise; an empty list always gives -1.
int PlaybackController::NextIndex(bool wrap) const {
    const int n = playlist_.Count();
    if (n == 0)
        return -1;
    const int i = CurrentIndex();
    if (i + 1 < n)
        return i + 1;
    return wrap ? 0 : -1;
}

// With no current entry, or from entry 0, the previous one is the last entry when wrapping and -1
// otherwise.
int PlaybackController::PreviousIndex(bool wrap) const {
    const int n = playlist_.Count();
    if (n == 0)
        return -1;
    const int i = CurrentIndex();
    if (i - 1 >= 0)
        return i - 1;
    return wrap ? n - 1 : -1;
}

// Stops whatever plays before the index is checked, so a bad index still ends the current entry
// and returns false.
bool PlaybackController::PlayEntry(int index, int where) {
    Stop(kStoppedByProgram);
    if (index < 0 || index >= playlist_.Count())
        return false;
    const PlaybackEntry entry = playlist_.Entry(index);
    currentStarted_ = false;
    toolText_.clear();
    // A local file that is gone is reported as failed without starting the tool; true is returned
    // because the run goes on through kMsgEntryFinished.
    if (IsMissingLocalFile(entry.path)) {
        // Nothing for the tool to try: marked and passed over at once, as an
        // entry that ended without playing, so a list of them goes by quickly.
        current_ = playlist_.CellAt(index);
        // The view goes where a playing entry's would, so that keys meant for the
        // run (x in the display view) keep reaching it while it passes over these.
        if (where == kWhereDisplayView || (where == kWhereActiveView && host_.IsDisplayViewActive()))
            host_.ShowDisplayView();
        SetStopReason(kPlaying);
        toolText_ = std::strerror(ENOENT);
        // Posted first: a stop the report leads to makes it stale.
        platform::PostWindowMessage(this, kMsgEntryFinished, generation_);
        ReportFailure(entry.path);
        return true;
    }
    // If the engine does not start, current_ and the views stay as they were, though the earlier
    // entry has already been stopped.
    if (!engine_.Start(entry.path, &window_))
        return false;
    current_ = playlist_.CellAt(index);
    if (where == kWhereDisplayView || (where == kWhereActiveView && host_.IsDisplayViewActive())) {
        host_.PlaceInDisplayView();
        host_.ShowDisplayView();
    } else {
        // Otherwise the picture is laid over the entry's cell in the playlist view.
        host_.PlaceOverCell(index);
        host_.ShowPlaylistView();
    }
    window_.ShowSurface(true);
    window_.LayoutVideo();
    host_.SetTitle(TitleOf(index));
    SetStopReason(kPlaying);
    return true;
}

std::string PlaybackController::TitleOf(int index) const {
    char count[64];
    std::snprintf(count, sizeof count, " - %d/%d", index + 1, playlist_.Count());
    return playlist_.Entry(index).title + count;
}

void PlaybackController::RefreshTitle() {
    const int index = CurrentIndex();
    // Only while a tool runs for an entry that is still meant to play, so a stopped or ended entry
    // keeps the title that OnThreadEnded set.
    if (engine_.HasThread() && stopReason_ == kPlaying && index >= 0)
        host_.SetTitle(TitleOf(index));
}

void PlaybackController::Stop(int reason) {
    // Taken before the stop reason changes: busy with no tool thread means the run is between two
    // entries.
    const bool betweenEntries = Busy() && !engine_.HasThread();
    // A position is remembered only for an entry that actually started and whose tool still runs.
    if (currentStarted_ && engine_.HasThread())
        tracks_.RememberPosition();
    SetStopReason(reason);
    ++generation_;  // an end already on its way leads nowhere now
    engine_.Stop(kLastStop);
    SetCurrentMark(kMarkNone);
    // No tool runs between two entries, so no end of one shows the playlist: the stop does.
    if (reason == kStoppedByUser && betweenEntries)
        host_.ShowPlaylistView();
}

void PlaybackController::SetStopReason(int reason) {
    // busyChanged fires only when Busy() flips, not on every change of reason.
    const bool wasBusy = Busy();
    stopReason_ = reason;
    if (wasBusy != Busy())
        emit busyChanged(Busy());
}

void PlaybackController::TogglePause() { engine_.TogglePause(); }

void PlaybackController::Seek(int64_t amountUs, bool relative) {
    engine_.Seek(amountUs, relative);
    if (State() == kStateIdle)
        return;
    // The target sent with seekRequested is worked out here and held between 0 and the duration
    // when one is known: at 5 s, a 10 s step back gives 0.
    int64_t target = relative ? engine_.PositionUs() + amountUs : amountUs;
    target = std::max<int64_t>(0, engine_.DurationUs() > 0 ? std::min(target, engine_.DurationUs()) : target);
    emit seekRequested(target);
}

void PlaybackController::SetVolume(int volume) {
    engine_.SetVolume(volume);
    emit volumeChanged(engine_.Volume, engine_.Mute);
}

void PlaybackController::SetMute(bool mute) {
    engine_.SetMute(mute);
    emit volumeChanged(engine_.Volume, engine_.Mute);
}

void PlaybackController::SetZoom(int zoom) {
    engine_.Zoom = zoom;
    window_.LayoutVideo();
}

bool PlaybackController::Execute(int command) {
    const int state = State();
    const bool active = state == kStatePlaying || state == kStatePaused;
    switch (command) {
    case kCmdPlayPause:
        // With an empty list, Play asks the host to open files; while idle it plays the first
        // selected entry, or entry 0, in the display view.
        if (playlist_.Count() == 0)
            host_.OpenFiles();
        else if (active)
            TogglePause();
        else
            PlayEntry(playlist_.FirstSelected() >= 0 ? playlist_.FirstSelected() : 0, kWhereDisplayView);
        return true;
    case kCmdStop:
        // Also while an entry is being started or the next one is on its way: a
        // list of entries that never start would otherwise go on past the user.
        if (active || Busy())
            Stop(kStoppedByUser);
        return true;
    case kCmdForward10s:
    case kCmdBackward10s:
    case kCmdForward1m:
    case kCmdBackward1m:
        if (active) {
            const int64_t amount =
                (command == kCmdForward10s || command == kCmdBackward10s) ? kSeekShortUs : kSeekLongUs;
            Seek((command == kCmdForward10s || command == kCmdForward1m) ? amount : -amount, true);
        }
        return true;
    case kCmdPrevious:
    case kCmdNext: {
        const int index = command == kCmdNext ? NextIndex(true) : PreviousIndex(true);
        if (index >= 0)
            PlayEntry(index, kWhereActiveView);
        return true;
    }
    case kCmdRepeatAll:
        // Each repeat command switches its own mode on or back to off; choosing one while the
        // other is on replaces it.
        repeatMode_ = repeatMode_ == kRepeatAll ? kRepeatOff : kRepeatAll;
        emit repeatModeChanged(repeatMode_);
        return true;
    case kCmdRepeatCurrent:
        repeatMode_ = repeatMode_ != kRepeatCurrent ? kRepeatCurrent : kRepeatOff;
        emit repeatModeChanged(repeatMode_);
        return true;
    case kCmdVolumeUp:
        // No bound here: at 100 this passes 110 to the engine. StateOf greys Volume Up at 100 and
        // Volume Down at 0.
        SetVolume(engine_.Volume + kVolumeStep);
        return true;
    case kCmdVolumeDown:
        SetVolume(engine_.Volume - kVolumeStep);
        return true;
    case kCmdMute:
        SetMute(!engine_.Mute);
        return true;
    case kCmdCloseAfterPlayback:
        closeAfterPlayback_ = !closeAfterPlayback_;
        return true;
    case kCmdShutdownAfterPlayback:
        shutdownAfterPlayback_ = !shutdownAfterPlayback_;
        return true;
    default:
        // Commands outside this switch go to the chapter helper and then the track helper; false
        // means neither handles the number.
        if (chapters_.Handles(command)) {
            chapters_.Execute(command, active);
            return true;
        }
        if (!tracks_.Handles(command))
            return false;
        tracks_.Execute(command, active);
        return true;
    }
}

CommandState PlaybackController::StateOf(int command) const {
    const int state = State();
    const bool active = state == kStatePlaying || state == kStatePaused;
    CommandState s;
    switch (command) {
    case kCmdPlayPause:
        // Offers Pause only while playing; a paused or idle engine offers Play.
        s.text = state == kStatePlaying ? "Pause\tCtrl+P" : "Play\tCtrl+P";
        break;
    case kCmdStop:
        s.enabled = active || Busy();
        break;
    case kCmdForward10s:
    case kCmdBackward10s:
    case kCmdForward1m:
    case kCmdBackward1m:
        s.enabled = active;
        break;
    case kCmdPrevious:
        s.enabled = PreviousIndex(true) != -1;
        break;
    case kCmdNext:
        s.enabled = NextIndex(true) != -1;
        break;
    case kCmdRepeatAll:
        s.checked = repeatMode_ == kRepeatAll;
        break;
    case kCmdRepeatCurrent:
        s.checked = repeatMode_ == kRepeatCurrent;
        break;
    case kCmdVolumeUp:
        s.enabled = engine_.Volume < 100;
        break;
    case kCmdVolumeDown:
        s.enabled = engine_.Volume > 0;
        break;
    case kCmdMute:
        s.checked = engine_.Mute;
        break;
    case kCmdCloseAfterPlayback:
        s.checked = closeAfterPlayback_;
        break;
    case kCmdShutdownAfterPlayback:
        s.checked = shutdownAfterPlayback_;
        break;
    default:
        if (tracks_.Handles(command))
            return tracks_.StateOf(command, active);
        if (chapters_.Handles(command))
            return chapters_.StateOf(command, active);
        // Any command that neither helper handles stays disabled.
        s.enabled = false;
        break;
    }
    return s;
}

int64_t PlaybackController::OnWindowMessage(uint32_t message, int64_t wParam, int64_t) {
    // A finish posted before a later Stop or PlayEntry carries an older generation and is ignored,
    // as is one that arrives while a tool runs again.
    if (message == kMsgEntryFinished && wParam == generation_ && !engine_.HasThread())
        OnEntryFinished();
    return 0;
}

void PlaybackController::OnThreadEnded() {
    host_.SetTitle(kApplicationName);
    // kPlaying here means the tool ended by itself. A failure is reported if the entry never
    // started or the tool left text, and the run moves on through a posted finish; a user stop
    // shows the playlist.
    if (stopReason_ == kPlaying) {
        if (!currentStarted_ || !toolText_.empty())
            ReportFailure(engine_.Path());
        platform::PostWindowMessage(this, kMsgEntryFinished, generation_);
    } else if (stopReason_ == kStoppedByUser) {
        host_.ShowPlaylistView();
    }
}

void PlaybackController::ReportFailure(const std::string& path) {
    std::string message = toolText_;
    // Without the tool's words, the message depends on whether the tool file exists and can be
    // run.
    if (message.empty()) {
        // The tool said nothing: it could not be run, or it died before a word.
        const QFileInfo tool(QString::fromStdString(engine_.ToolPath));
        message = tool.isFile() && tool.isExecutable() ? "the playback tool ended without playing it"
                                                       : "the playback tool is missing: " + engine_.ToolPath;
    }
    const int index = CurrentIndex();
    // The failed mark is set only for a current entry; otherwise entryFailed is sent with -1.
    if (index >= 0)
        playlist_.SetFailedMark(index, true);
    emit entryFailed(index, QString::fromStdString(path), QString::fromStdString(message));
}

void PlaybackController::OnEntryFinished() {
    // An entry that never started would be repeated for ever: a repeat ends once
    // it has gone over every entry it repeats without one starting.
    unstartedRun_ = currentStarted_ ? 0 : unstartedRun_ + 1;
    // unstartedRun_ counts entries that finished without starting since the last start. Repeat
    // current stops at the first such entry. Repeat all stops once the count reaches the list's
    // size, so three missing files in a three-entry list stop after the third.
    switch (repeatMode_) {
    case kRepeatCurrent:
        if (unstartedRun_ > 0 || !PlayEntry(CurrentIndex(), kWhereActiveView)) {
            SetStopReason(kStoppedByProgram);
            host_.ShowPlaylistView();
        }
        break;
    case kRepeatAll:
        if (unstartedRun_ >= playlist_.Count()) {
            unstartedRun_ = 0;
            SetStopReason(kStoppedByProgram);
            host_.ShowPlaylistView();
        } else if (!PlayEntry(NextIndex(true), kWhereActiveView)) {
            host_.ShowPlaylistView();
        }
        break;
    default:
        // Without repeat, the next entry starts from a queued call that checks the generation
        // again; the run ends after the last entry.
        if (NextIndex(false) != -1) {
            // Posted, as a command is; anything played or stopped meanwhile wins.
            QMetaObject::invokeMethod(
                this,
                [this, generation = generation_] {
                    if (generation != generation_ || engine_.HasThread())
                        return;
                    if (!PlayEntry(NextIndex(true), kWhereActiveView)) {
                        SetStopReason(kStoppedByProgram);  // the list changed under the run
                        host_.ShowPlaylistView();
                    }
                },
                Qt::QueuedConnection);
        }
        else
            AfterLastEntry();
        break;
    }
}

void PlaybackController::AfterLastEntry() {
    SetStopReason(kStoppedByProgram);
    // Shutdown is checked before closing, so with both set only the power-off request is made; the
    // playlist is shown only when neither is set.
    if (shutdownAfterPlayback_) {
        // A refusal (an inhibitor, the administrator's policy) is left as it is.
        if (powerOff_)
            powerOff_->Request();
    } else if (closeAfterPlayback_) {
        host_.CloseMainFrame();
    } else {
        host_.ShowPlaylistView();
    }
}

void PlaybackController::SetCurrentMark(int mark) {
    const int index = CurrentIndex();
    if (index >= 0)
        playlist_.SetPlayMark(index, mark);
}

void PlaybackController::UpdateScreenSaver() {
    if (!screenSaver_)
        return;
    // Inhibits only while playing, not while paused, and inhibits or releases only when the
    // current state differs.
    const bool block = disableScreenSaver_ && State() == kStatePlaying;
    if (block && !screenSaver_->IsInhibited())
        screenSaver_->Inhibit(kApplicationName, "Playing media");
    else if (!block && screenSaver_->IsInhibited())
        screenSaver_->UnInhibit();
}

void PlaybackController::OnToolText(const std::string& text) {
    // Kept until the next entry starts, for the message in ReportFailure.
    toolText_ = text;
    emit toolText(QString::fromStdString(text));
}

void PlaybackController::OnLoading(bool loading) {
    window_.SetLoading(loading);
    emit loadingChanged(loading);
}

void PlaybackController::OnStream(int kind) {
    // An odd video width or height resets zoom to 100 before the layout.
    if (kind == kStreamVideo && (engine_.VideoWidth() % 2 != 0 || engine_.VideoHeight() % 2 != 0))
        engine_.Zoom = 100;
    window_.LayoutVideo();
}

void PlaybackController::OnStarted() {
    currentStarted_ = true;
    // A start ends any run of unstarted entries, and the entry's failed mark is cleared below.
    unstartedRun_ = 0;
    emit stateChanged(State());
    window_.LayoutVideo();
    // Duration and position go out in milliseconds: 90,500,000 microseconds become 90,500.
    emit durationChanged(engine_.DurationUs() / 1000);
    emit positionChanged(0);
    SetCurrentMark(kMarkPlaying);
    if (CurrentIndex() >= 0)
        playlist_.SetFailedMark(CurrentIndex(), false);
    host_.AddRecentFile(engine_.Path());
    UpdateScreenSaver();
    tracks_.OnStarted();
    chapters_.OnStarted();
}

void PlaybackController::OnPauseState() {
    emit stateChanged(State());
    SetCurrentMark(State() == kStatePaused ? kMarkPaused : kMarkPlaying);
    UpdateScreenSaver();
}

void PlaybackController::OnStopped() {
    if (currentStarted_)
        tracks_.RememberPosition();
    emit stateChanged(State());
    emit positionChanged(0);
    SetCurrentMark(kMarkNone);
    chapters_.OnStopped();
    window_.ShowSurface(false);
    // A picture placed over a playlist cell is moved back into the display view once playback
    // stops.
    if (host_.IsPlacedOverCell())
        host_.PlaceInDisplayView();
    UpdateScreenSaver();
}

void PlaybackController::OnPosition(int64_t positionUs) { emit positionChanged(positionUs / 1000); }

void PlaybackController::OnTracks() { tracks_.OnTracks(); }

}  // namespace playback
