// Short words over the picture about what a key did: where a seek landed, the
// volume, the speed, the chosen audio track and subtitles, resuming, a file that
// could not be played. The tool's picture is another process's window, which
// our own painting cannot cover: while it shows, the tool draws the words
// itself (its playback library's on-screen display); otherwise (sound only,
// loading, stopped) the playback window paints them where the picture would be.
#pragma once

#include "player/playback/track_list.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

namespace playback {

class PlaybackController;
class PlaybackWindow;

// How long a message stays.
constexpr int kVideoMessageMs = 1500;

// "1:23 / 45:00"; the position alone when the length is unknown.
std::string SeekText(int64_t positionUs, int64_t durationUs);
// "Volume 40%", or "Mute".
std::string VolumeText(int volume, bool mute);
// "Audio: German", "Subtitles: English", "Subtitles: Off"; `kind` kTrackAudio or kTrackSubtitle.
std::string TrackChoiceText(uint8_t kind, const TrackList& tracks);

class VideoMessages : public QObject {
    Q_OBJECT
public:
    VideoMessages(PlaybackController& controller, PlaybackWindow& window, QObject* parent = nullptr);

    // "Show messages on the video".
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // Shows `text` for `ms` milliseconds, over the picture when there is one.
    void Show(const QString& text, int ms = kVideoMessageMs);

private:
    void OnTracks();

    PlaybackController& controller_;
    PlaybackWindow& window_;
    bool enabled_ = true;
    // The choices of the last track list of this entry; -1 before its first.
    int audioId_ = -1;
    int subtitleId_ = -1;
};

}  // namespace playback
