/*
 * Turns playback events into short on-screen messages: seeks, volume, speed, track-command notices
 * and changes of the chosen audio or subtitle track. Show uses the engine's on-picture text when
 * the surface is visible, something plays and the engine accepts it; otherwise it uses the
 * window's own notice. audioId_ and subtitleId_ hold the last seen selections, and -1 marks an
 * entry's first track report, which is recorded silently as the file's own choice.
 */
#include "player/playback/video_messages.h"

#include "player/playback/playback_controller.h"
#include "player/playback/playback_window.h"
#include "player/playback/position_store.h"

#include <algorithm>

namespace playback {

std::string SeekText(int64_t positionUs, int64_t durationUs) {
    // A negative target shows as 0:00; the duration is appended when known, as in "1:05 / 42:10".
    std::string text = PositionStore::FormatTime(std::max<int64_t>(0, positionUs));
    if (durationUs > 0)
        text += " / " + PositionStore::FormatTime(durationUs);
    return text;
}

std::string VolumeText(int volume, bool mute) { return mute ? "Mute" : "Volume " + std::to_string(volume) + "%"; }

std::string TrackChoiceText(uint8_t kind, const TrackList& tracks) {
    const std::string what = kind == kTrackAudio ? "Audio: " : "Subtitles: ";
    const int id = tracks.SelectedId(kind);
    const auto list = tracks.Of(kind);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return what + TrackList::Label(list[i], static_cast<int>(i) + 1);
    // If no listed track has the selected id, the choice reads "Off".
    return what + "Off";
}

VideoMessages::VideoMessages(PlaybackController& controller, PlaybackWindow& window, QObject* parent)
    : QObject(parent), controller_(controller), window_(window) {
    PlaybackEngine& engine = window_.Engine();
    connect(&controller_, &PlaybackController::seekRequested, this, [this, &engine](int64_t targetUs) {
        Show(QString::fromStdString(SeekText(targetUs, engine.DurationUs())));
    });
    connect(&controller_, &PlaybackController::volumeChanged, this,
            [this](int volume, bool mute) { Show(QString::fromStdString(VolumeText(volume, mute))); });
    TrackCommands& tracks = controller_.Tracks();
    connect(&tracks, &TrackCommands::notice, this, [this](const QString& text) { Show(text); });
    connect(&tracks, &TrackCommands::speedChanged, this, [this](int speed) {
        const std::string text = SpeedText(speed);
        // At normal speed SpeedText is empty, so "Normal speed" is shown instead.
        Show(text.empty() ? QStringLiteral("Normal speed") : QString::fromStdString(text));
    });
    connect(&tracks, &TrackCommands::tracksChanged, this, &VideoMessages::OnTracks);
    // A new entry's first list is what the file chose, not a change.
    connect(&controller_, &PlaybackController::stateChanged, this, [this](int state) {
        if (state == kStateIdle)
            audioId_ = subtitleId_ = -1;
    });
}

void VideoMessages::OnTracks() {
    const TrackList& tracks = window_.Engine().Tracks();
    const int audio = tracks.SelectedId(kTrackAudio);
    const int subtitle = tracks.SelectedId(kTrackSubtitle);
    const bool first = audioId_ < 0;
    const bool audioChanged = audio != audioId_;
    const bool subtitleChanged = subtitle != subtitleId_;
    audioId_ = audio;
    subtitleId_ = subtitle;
    // Both ids are recorded before this return, so the next report is compared against this one.
    if (first || controller_.State() == kStateIdle)
        return;
    // When both changed in one report, only the subtitle change is shown.
    if (subtitleChanged)
        Show(QString::fromStdString(TrackChoiceText(kTrackSubtitle, tracks)));
    else if (audioChanged)
        Show(QString::fromStdString(TrackChoiceText(kTrackAudio, tracks)));
}

void VideoMessages::Show(const QString& text, int ms) {
    if (!enabled_ || text.isEmpty())
        return;
    // When the engine does not take the text, or the picture is hidden or idle, the window's
    // notice shows it instead.
    const bool picture = window_.Surface()->isVisible() && controller_.State() != kStateIdle;
    if (picture && window_.Engine().ShowText(text.toStdString(), ms))
        return;
    window_.ShowNotice(text, ms);
}

}  // namespace playback
