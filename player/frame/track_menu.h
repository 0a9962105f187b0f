// The "Audio Track" and "Subtitles" menus: one item per track, numbered from the
// placeholder's command, laid out each time a menu holding it opens.
#pragma once

#include <functional>

namespace player {

class CMainFrame;

// Every menu of `frame` holding the command `first` gets `count()` items there
// (the placeholder alone, greyed, when there are none), with the texts and
// marks of the frame's StateOf; a chosen item runs its command in the frame.
void KeepTrackMenus(CMainFrame& frame, int first, int last, std::function<int()> count);

}  // namespace player
