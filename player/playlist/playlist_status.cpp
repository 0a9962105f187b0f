#include "player/playlist/playlist_status.h"

#include "common/tools/formatters.h"
#include "player/playlist/playlist_model.h"

#include <cstdio>

namespace playlist {

std::string PlaylistStatusText(const PlaylistModel& model) {
    const int count = model.Count();
    if (count == 0)
        return {};
    int64_t total = 0;
    for (const PlaylistItem& item : model.Entries())
        // A negative duration means "no length" and takes nothing off the total;
        // one its playlist file gave counts until the entry is probed.
        if (item.duration > 0)
            total += item.duration;
    char text[64];
    std::snprintf(text, sizeof text, count == 1 ? "%d File" : "%d Files", count);
    std::string status = text;
    if (total > 0)
        status += ", " + tools::FormatMicroseconds(total);
    return status;
}

}  // namespace playlist
