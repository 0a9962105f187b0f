// The player settings the playback engine and its controller read at start and
// hand back at the end, named as in the player's settings record.
#pragma once

namespace playback {

enum RepeatMode : int { kRepeatOff = 0, kRepeatCurrent = 1, kRepeatAll = 2 };

struct PlaybackSettings {
    int Repeat = kRepeatOff;
    bool AutoClose = false;         // close the window after the last entry
    bool AutoShutdown = false;      // switch the computer off after the last entry
    bool DisableScreenSaver = true; // no screen saver while playing
    int Zoom = 100;                 // 0 fit the window, 50, 100, 200
    int Volume = 100;               // 0..100
    bool Mute = false;
};

}  // namespace playback
