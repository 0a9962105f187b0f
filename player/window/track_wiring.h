// The tracks, the speed and the resume positions in Pellary's window: the
// track menus, the words in the status text and over the picture, the position
// file in the data folder, and the settings that steer them.
#pragma once

#include "player/app/player_settings.h"
#include "player/playback/position_store.h"
#include "player/playback/video_messages.h"

#include <QObject>

#include <string>

class QWidget;

namespace playback {
class PlaybackController;
class PlaybackWindow;
}  // namespace playback

namespace player {

class CMainFrame;

// The file of the resume positions in the data folder.
std::string PositionsFile(const std::string& dataFolder);

// "Load Subtitle File...": a file chosen beside the media, or empty.
std::string ChooseSubtitleFile(QWidget* parent, const std::string& mediaPath);

class TrackWiring : public QObject {
    Q_OBJECT
public:
    TrackWiring(CMainFrame& frame, playback::PlaybackController& controller, playback::PlaybackWindow& video,
                PlayerSettings& settings, const std::string& dataFolder);

    // The settings as they are now: resuming on or off, hardware decoding for the next file.
    void ApplySettings();
    void ClearPositions() { store_.Clear(); }
    playback::PositionStore& Store() { return store_; }
    playback::VideoMessages& Messages() { return messages_; }

private:
    playback::PlaybackController& controller_;
    playback::PlaybackWindow& video_;
    PlayerSettings& settings_;
    playback::PositionStore store_;
    playback::VideoMessages messages_;
};

}  // namespace player
