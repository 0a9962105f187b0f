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
    kCmdAudioTrackNext = 33001,
    kCmdSubtitleNext = 33002,
    kCmdSubtitleOff = 33003,
    kCmdLoadSubtitle = 33004,
    kCmdSpeedUp = 33005,
    kCmdSpeedDown = 33006,
    kCmdSpeedNormal = 33007,
    kCmdPlayFromStart = 33008,
    kCmdPreviousChapter = 33009,
    kCmdNextChapter = 33010,
    // One number per track of the menus, in the order of the track list.
    kCmdAudioTrackFirst = 42001,
    kCmdAudioTrackLast = 42099,
    kCmdSubtitleTrackFirst = 42101,
    kCmdSubtitleTrackLast = 42199,
    kCmdChapterFirst = 42201,
    kCmdChapterLast = 42299,
};

// How a command shows in menus and buttons; an empty text keeps the resource's.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::string text;
    bool checkable = false;  // shown with a mark even when not checked
};

}  // namespace playback
