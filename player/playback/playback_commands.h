// The playback commands of the display view, by their menu command numbers.
#pragma once

#include <string>

namespace playback {

enum PlaybackCommand : int {
    kCmdPlayPause = 32771,
    kCmdStop = 32773,
    kCmdForward10s = 32791,
    kCmdBackward10s = 32792,
    kCmdForward1m = 32793,
    kCmdBackward1m = 32794,
    kCmdPrevious = 32774,
    kCmdNext = 32776,
    kCmdRepeatAll = 32811,
    kCmdRepeatCurrent = 32809,
    kCmdMute = 32802,
    kCmdVolumeUp = 32800,
    kCmdVolumeDown = 32801,
    kCmdCloseAfterPlayback = 32819,
    kCmdShutdownAfterPlayback = 32786,
};

// How a command shows in menus and buttons; an empty text keeps the resource's.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::string text;
};

}  // namespace playback
