// The playback commands around the tracks of the playing file: audio track and
// subtitle choices, subtitle files, speed, and starting a long file again where
// it was left. Part of the playback controller, which routes the commands and
// the engine's reports here.
#pragma once

#include "player/playback/playback_commands.h"
#include "player/playback/playback_engine.h"
#include "player/playback/playback_host.h"

#include <QObject>
#include <QString>

#include <string>
#include <utility>

namespace playback {

class PositionStore;

class TrackCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kSpeedStep = 10;

    TrackCommands(PlaybackEngine& engine, PlaybackHost& host, QObject* parent = nullptr);

    // Where positions are kept (may be null: nothing is kept), and whether files resume.
    void SetPositionStore(PositionStore* store) { store_ = store; }
    void SetResumeEnabled(bool on) { resume_ = on; }
    bool ResumeEnabled() const { return resume_; }
    int WantedSpeed() const { return wantedSpeed_; }
    // The speed the tool plays at (as chosen while nothing plays), in hundredths.
    int ReportedSpeed() const { return reportedSpeed_; }
    // Asks for a speed, as the speed keys do; clamped to kMinSpeed..kMaxSpeed.
    void SetSpeed(int hundredths) { RequestSpeed(hundredths); }

    bool Handles(int command) const;
    // `active`: an entry plays or is paused.
    void Execute(int command, bool active);
    CommandState StateOf(int command, bool active) const;

    // The entry started: back to where it was left, at the chosen speed.
    void OnStarted();
    void OnTracks();
    // The entry stops (or another replaces it): keeps or forgets its place.
    void RememberPosition();

signals:
    // A short word for the status text: "Resuming at 12:34", a subtitle file that failed.
    void notice(const QString& text);
    void speedChanged(int hundredths);  // as the tool reports it
    void tracksChanged();

private:
    void LoadSubtitleFile();
    void RequestSpeed(int hundredths);

    PlaybackEngine& engine_;
    PlaybackHost& host_;
    PositionStore* store_ = nullptr;
    bool resume_ = true;
    int wantedSpeed_ = kNormalSpeed;
    int reportedSpeed_ = kNormalSpeed;
    int failedSeen_ = 0;
    std::string lastSubtitle_;
    std::pair<std::string, std::string> keptSubtitle_;  // media path, subtitle file
};

// "Speed 1.5x"; empty at normal speed.
std::string SpeedText(int hundredths);

}  // namespace playback
