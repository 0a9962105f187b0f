// The playlist's status text at the right end of the menu bar: how many
// entries and how long they play together.
#pragma once

#include <string>

namespace playlist {

class PlaylistModel;

// "" without entries; "1 File" or "%d Files", followed by ", " and the total
// duration (as an entry's duration text) of the entries whose media
// information has been read, when that total is above 0.
std::string PlaylistStatusText(const PlaylistModel& model);

}  // namespace playlist
