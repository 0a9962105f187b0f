// The playback side of the display view: plays playlist entries through the
// PlaybackWindow's engine, carries out the playback commands, follows the tool's
// events and decides what comes after an entry (next, repeat, close, power off).
// The display view and the main frame present it; it needs neither.
#pragma once

#include "common/desktop/power_off.h"
#include "common/desktop/screen_saver.h"
#include "player/playback/chapter_commands.h"
#include "player/playback/playback_commands.h"
#include "player/playback/playback_engine.h"
#include "player/playback/playback_host.h"
#include "player/playback/playback_playlist.h"
#include "player/playback/playback_settings.h"
#include "player/playback/track_commands.h"
#include "platform/window_message.h"

#include <QObject>

#include <cstdint>
#include <string>

namespace playback {

class PlaybackWindow;

// Where PlayEntry shows the picture.
enum PlayWhere : int { kWhereActiveView = 0, kWhereDisplayView = 1, kWherePlaylistView = 2 };

// A local path (no "scheme://") that names nothing: not worth starting the tool for.
bool IsMissingLocalFile(const std::string& path);

// "Cannot play <file name or address>: <message>", the words for an entry that did not play.
std::string CannotPlayText(const std::string& path, const std::string& message);

// Why playback stopped: decides what the end of the tool leads to.
enum StopReason : int { kStoppedByProgram = 0, kPlaying = 1, kStoppedByUser = 2 };

class PlaybackController : public QObject, public platform::MessageTarget, private PlaybackEngineListener {
    Q_OBJECT
public:
    // `powerOff` and `screenSaver` may be null (nothing is asked then).
    PlaybackController(PlaybackWindow& window, PlaybackPlaylist& playlist, PlaybackHost& host,
                       const PlaybackSettings& settings, desktop::PowerOff* powerOff,
                       desktop::ScreenSaver* screenSaver, QObject* parent = nullptr);
    ~PlaybackController() override;

    static constexpr const char* kApplicationName = "Pellary";

    // The operations of the display view.
    bool PlayEntry(int index, int where);
    void Stop(int reason);
    void TogglePause();
    void Seek(int64_t amountUs, bool relative);
    void SetVolume(int volume);
    void SetMute(bool mute);
    void SetZoom(int zoom);

    // Next and previous index, -1 when there is none.
    int NextIndex(bool wrap) const;
    int PreviousIndex(bool wrap) const;
    int CurrentIndex() const;
    // The window's title again, while an entry plays: its place and the count
    // follow the list, its title the entry's once it is probed.
    void RefreshTitle();

    // Commands by number; false for a number that is not a playback command.
    bool Execute(int command);
    CommandState StateOf(int command) const;

    // The values written back to the settings when the view goes.
    PlaybackSettings Settings() const;
    int RepeatMode() const { return repeatMode_; }
    // Where the playing entry is and how long it is, as the tool last reported.
    int64_t PositionUs() const;
    int64_t DurationUs() const;
    int State() const;
    int StopReasonValue() const { return stopReason_; }
    // An entry plays, is paused, is being started, or the next one is on its way:
    // Stop has something to end.
    bool Busy() const { return stopReason_ == kPlaying; }

    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

    // Tracks, speed and resuming; their commands go through Execute and StateOf too.
    TrackCommands& Tracks() { return tracks_; }
    ChapterCommands& Chapters() { return chapters_; }

signals:
    void stateChanged(int state);
    void durationChanged(int64_t durationMs);
    void positionChanged(int64_t positionMs);
    void volumeChanged(int volume, bool mute);
    void repeatModeChanged(int mode);
    void loadingChanged(bool loading);
    void toolText(const QString& text);
    // A seek was asked for while an entry plays: where it lands, in microseconds.
    void seekRequested(int64_t targetUs);
    // Busy() changed; the state alone does not show a run of entries that never start.
    void busyChanged(bool busy);
    // The entry at `index` ended without playing (or the tool reported an error):
    // `message` is what the tool said, or why it could not be asked.
    void entryFailed(int index, const QString& path, const QString& message);

private:
    // PlaybackEngineListener
    void OnToolText(const std::string& text) override;
    void OnLoading(bool loading) override;
    void OnStream(int kind) override;
    void OnStarted() override;
    void OnPauseState() override;
    void OnStopped() override;
    void OnPosition(int64_t positionUs) override;
    void OnTracks() override;

    void OnThreadEnded();
    void OnEntryFinished();
    void SetStopReason(int reason);
    void ReportFailure(const std::string& path);
    std::string TitleOf(int index) const;  // "Title - 1/3"
    void AfterLastEntry();
    void SetCurrentMark(int mark);
    void UpdateScreenSaver();

    PlaybackWindow& window_;
    PlaybackEngine& engine_;
    PlaybackPlaylist& playlist_;
    PlaybackHost& host_;
    desktop::PowerOff* powerOff_;
    desktop::ScreenSaver* screenSaver_;
    bool disableScreenSaver_;
    PlaybackPlaylist::CellId current_ = PlaybackPlaylist::kNoCell;
    int repeatMode_;
    bool closeAfterPlayback_;
    bool shutdownAfterPlayback_;
    int stopReason_ = kStoppedByProgram;
    // Tells a finished entry's message 1026 from one that a later start made stale.
    int64_t generation_ = 0;
    bool currentStarted_ = false;
    // The tool's last word for the current entry; it only speaks when something is wrong.
    std::string toolText_;
    // Entries in a row that ended without starting: a repeat over them stops.
    int unstartedRun_ = 0;
    TrackCommands tracks_;
    ChapterCommands chapters_;
};

}  // namespace playback
