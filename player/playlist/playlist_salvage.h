// A default playlist that no longer reads whole (cut short by a crash or a
// full disk, saved in another encoding, unreadable): every entry that still
// reads is taken back, and the damaged file is kept as it was.
#pragma once

#include "common/playlist/playlist_data.h"

#include <string>
#include <string_view>

namespace playlist {

struct PlaylistRecovery {
    bool damaged = false;  // a file with content that did not read whole
    int recovered = 0;     // entries taken back from it
    std::string keptAs;    // where the damaged file is kept; empty when it could not be kept
    std::string notice;    // what the user is told; empty when all is well
};

// Every "Play" element of a ".play" document that reads on its own, in order,
// appended to `data` (a document in UTF-16 is read as such); their number.
int SalvagePlayEntries(std::string_view bytes, PlaylistData& data);

// Checks the ".play" file at `path`. A missing, empty or whole file is left
// as it is. A damaged one is kept under a dated name, and what was salvaged
// from it is written in its place, so that it is found and told of once.
PlaylistRecovery RecoverPlaylistFile(const std::string& path);

}  // namespace playlist
