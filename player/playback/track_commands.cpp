/*
 * Carries out and describes the track and speed commands. Handles claims a command id, Execute
 * acts on it, and StateOf gives its menu item's enabled, checked and text state from the engine's
 * track list. Speed is held twice: wantedSpeed_ is what was asked (also the engine's StartSpeed),
 * and reportedSpeed_ is what the tool last reported, or the asked speed while idle. OnStarted
 * loads a subtitle file kept for the new entry and seeks to its stored place. OnTracks turns
 * engine reports into signals, and RememberPosition stores the place.
 */
#include "player/playback/track_commands.h"

#include "player/playback/position_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace playback {

namespace {

std::string MenuText(std::string text) {
    // Doubles each '&' so the menu shows it literally; stepping by 2 passes the pair just made:
    // "A&B" becomes "A&&B".
    for (size_t at = 0; (at = text.find('&', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '&');
    return text;
}

bool InRange(int command, int first, int last) { return command >= first && command <= last; }

}  // namespace

std::string SpeedText(int hundredths) {
    // Hundredths: 150 gives "Speed 1.5x" and 50 gives "Speed 0.5x"; normal speed and non-positive
    // values give empty text.
    if (hundredths == kNormalSpeed || hundredths <= 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "Speed %g", hundredths / 100.0);
    return std::string(text) + "x";
}

TrackCommands::TrackCommands(PlaybackEngine& engine, PlaybackHost& host, QObject* parent)
    : QObject(parent), engine_(engine), host_(host) {}

bool TrackCommands::Handles(int command) const {
    // The named commands from kCmdAudioTrackNext to kCmdPlayFromStart, plus one id per audio or
    // subtitle track slot.
    return InRange(command, kCmdAudioTrackNext, kCmdPlayFromStart) ||
           InRange(command, kCmdAudioTrackFirst, kCmdAudioTrackLast) ||
           InRange(command, kCmdSubtitleTrackFirst, kCmdSubtitleTrackLast);
}

void TrackCommands::Execute(int command, bool active) {
    const TrackList& tracks = engine_.Tracks();
    switch (command) {
    case kCmdAudioTrackNext:
        // NextAudioId is 0 when there are no audio tracks, and then nothing is selected.
        if (active && tracks.NextAudioId() != 0)
            engine_.SelectAudioTrack(tracks.NextAudioId());
        return;
    case kCmdSubtitleNext:
        // NextSubtitleId gives 0 after the last track, which turns subtitles off.
        if (active && !tracks.Of(kTrackSubtitle).empty())
            engine_.SelectSubtitleTrack(tracks.NextSubtitleId());
        return;
    case kCmdSubtitleOff:
        if (active)
            engine_.SelectSubtitleTrack(0);
        return;
    case kCmdLoadSubtitle:
        if (active)
            LoadSubtitleFile();
        return;
    // Speed commands ignore `active`: the choice is kept for the next entry.
    case kCmdSpeedUp: RequestSpeed(wantedSpeed_ + kSpeedStep); return;
    case kCmdSpeedDown: RequestSpeed(wantedSpeed_ - kSpeedStep); return;
    case kCmdSpeedNormal: RequestSpeed(kNormalSpeed); return;
    case kCmdPlayFromStart:
        if (active)
            engine_.Seek(0, false);
        return;
    default:
        break;
    }
    // Per-track commands act only on a playing or paused entry.
    if (!active)
        return;
    if (InRange(command, kCmdAudioTrackFirst, kCmdAudioTrackLast)) {
        const auto audio = tracks.Of(kTrackAudio);
        // A slot past the file's tracks does nothing: with two audio tracks, kCmdAudioTrackFirst +
        // 2 is ignored.
        const size_t index = static_cast<size_t>(command - kCmdAudioTrackFirst);
        if (index < audio.size())
            engine_.SelectAudioTrack(audio[index].id);
    } else if (InRange(command, kCmdSubtitleTrackFirst, kCmdSubtitleTrackLast)) {
        const auto subtitles = tracks.Of(kTrackSubtitle);
        const size_t index = static_cast<size_t>(command - kCmdSubtitleTrackFirst);
        if (index < subtitles.size())
            engine_.SelectSubtitleTrack(subtitles[index].id);
    }
}

CommandState TrackCommands::StateOf(int command, bool active) const {
    CommandState s;
    const TrackList& tracks = engine_.Tracks();
    switch (command) {
    case kCmdAudioTrackNext:
        s.enabled = active && tracks.Of(kTrackAudio).size() > 1;
        return s;
    case kCmdSubtitleNext:
        s.enabled = active && !tracks.Of(kTrackSubtitle).empty();
        return s;
    case kCmdSubtitleOff:
        s.enabled = active;
        s.checkable = true;
        s.checked = active && tracks.SelectedId(kTrackSubtitle) == 0;
        return s;
    case kCmdLoadSubtitle:
    case kCmdPlayFromStart:
        s.enabled = active;
        return s;
    case kCmdSpeedUp: s.enabled = wantedSpeed_ < kMaxSpeed; return s;
    case kCmdSpeedDown: s.enabled = wantedSpeed_ > kMinSpeed; return s;
    case kCmdSpeedNormal:
        s.checkable = true;
        s.checked = wantedSpeed_ == kNormalSpeed;
        return s;
    default:
        break;
    }
    // Any other id is read as a track slot: audio inside the audio range, otherwise subtitle.
    const bool audio = InRange(command, kCmdAudioTrackFirst, kCmdAudioTrackLast);
    const uint8_t kind = audio ? kTrackAudio : kTrackSubtitle;
    const auto list = tracks.Of(kind);
    const size_t index = static_cast<size_t>(command - (audio ? kCmdAudioTrackFirst : kCmdSubtitleTrackFirst));
    if (!active || index >= list.size()) {
        // The placeholder of an empty list keeps the menu's own words, greyed.
        s.enabled = false;
        return s;
    }
    s.checkable = true;
    s.checked = list[index].selected();
    // Tracks are numbered from 1 within their kind and '&' is escaped for the menu; a track from
    // an external file is marked "(file)".
    s.text = MenuText(TrackList::Label(list[index], static_cast<int>(index) + 1));
    if (list[index].flags & kTrackExternal)
        s.text += " (file)";
    return s;
}

void TrackCommands::LoadSubtitleFile() {
    // The path is read before the dialog opens, so a change of entry while it is open can be
    // detected afterwards.
    const std::string media = engine_.Path();
    const std::string chosen = host_.ChooseSubtitleFile(media);
    if (chosen.empty())
        return;
    // As bytes: a name need not be UTF-8.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(chosen, error);
    // Only the file name is kept for notices, including the one OnTracks shows if the tool later
    // fails to load the file.
    lastSubtitle_ = std::filesystem::path(chosen).filename().string();
    // A path that cannot be made absolute, is not a regular file, or is not readable is reported
    // and not passed on.
    if (error || !std::filesystem::is_regular_file(file, error) || access(file.c_str(), R_OK) != 0) {
        emit notice(QString::fromStdString("Cannot load subtitle file " + lastSubtitle_));
        return;
    }
    // The entry ended (or another began) while the dialog was open: the file
    // is kept for its entry and loaded when that plays again.
    if (engine_.State() == kStateIdle || engine_.Path() != media) {
        // Only one file is kept; a later choice replaces it.
        keptSubtitle_ = {media, file.lexically_normal().string()};
        emit notice(QString::fromStdString("Subtitle file " + lastSubtitle_ + " is kept for " +
                                           std::filesystem::path(media).filename().string()));
        return;
    }
    // A false result from LoadSubtitle is reported as a path that is too long.
    if (!engine_.LoadSubtitle(file.lexically_normal().string()))
        emit notice(QString::fromStdString("Cannot load subtitle file " + lastSubtitle_ + ": the path is too long"));
}

void TrackCommands::RequestSpeed(int hundredths) {
    // Clamped, so stepping up from kMaxSpeed stays at kMaxSpeed.
    wantedSpeed_ = std::clamp(hundredths, kMinSpeed, kMaxSpeed);
    // The next entry starts at it from its first picture.
    engine_.StartSpeed = wantedSpeed_;
    // While an entry plays, reportedSpeed_ is left for OnTracks to update from the tool's report.
    if (engine_.State() != kStateIdle) {
        engine_.SetSpeed(wantedSpeed_);
    } else if (wantedSpeed_ != reportedSpeed_) {
        // Nothing plays to report it: shown as chosen.
        reportedSpeed_ = wantedSpeed_;
        emit speedChanged(reportedSpeed_);
    }
}

void TrackCommands::OnStarted() {
    // Counted afresh for each entry; OnTracks shows a notice whenever the engine's failure count
    // rises above this.
    failedSeen_ = 0;
    if (!keptSubtitle_.first.empty() && keptSubtitle_.first == engine_.Path()) {
        engine_.LoadSubtitle(keptSubtitle_.second);
        keptSubtitle_ = {};
    }
    if (!resume_ || !store_)
        return;
    const auto at = store_->Lookup(engine_.Path());
    // The stored place must still be worth resuming for the duration the engine gives now.
    if (at && PositionStore::WorthResuming(*at, engine_.DurationUs())) {
        engine_.Seek(*at, false);
        emit notice(QString::fromStdString("Resuming at " + PositionStore::FormatTime(*at)));
    }
}

void TrackCommands::OnTracks() {
    if (engine_.Speed() != reportedSpeed_) {
        reportedSpeed_ = engine_.Speed();
        emit speedChanged(reportedSpeed_);
    }
    if (engine_.FailedSubtitleLoads() > failedSeen_) {
        failedSeen_ = engine_.FailedSubtitleLoads();
        emit notice(QString::fromStdString("Cannot load subtitle file " + lastSubtitle_));
    }
    emit tracksChanged();
}

void TrackCommands::RememberPosition() {
    // A known duration is required: with 0, Remember would find nothing worth resuming and forget
    // the path, so an unknown length leaves the stored place as it was.
    if (resume_ && store_ && !engine_.Path().empty() && engine_.DurationUs() > 0)
        store_->Remember(engine_.Path(), engine_.PositionUs(), engine_.DurationUs());
}

}  // namespace playback
