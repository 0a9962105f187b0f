// Stand-ins for the typed-title search and the status text until their own
// headers arrive; this file goes once they do.
#pragma once

#include "player/playlist/playlist_model.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace player {

// Type-ahead search over titles, in which quick successive keys match later and later characters
// of a title.
class TitleSearch {
public:
    int Type(QChar key, int64_t nowMs, int count, const std::function<QString(int)>& titleAt) {
        // Keys less than 500 ms apart move the compared position on by one; anything else restarts
        // at 0. For example, keys at 1000 and 1300 ms compare character 1, and a key at 1900 ms
        // compares character 0 again. The very first key always starts at 0.
        position_ = last_ >= 0 && nowMs - last_ <= 500 ? position_ + 1 : 0;
        last_ = nowMs;
        // The search first looks for a title with the key at the current position,
        // case-insensitively, then falls back to the first character. When the position is already
        // 0 it makes only one pass, and it returns -1 when nothing matches.
        for (int k : {position_, 0}) {
            for (int i = 0; i < count; ++i) {
                const QString title = titleAt(i);
                if (k < title.size() && title.at(k).toCaseFolded() == key.toCaseFolded())
                    return i;
            }
            if (k == 0)
                break;
        }
        return -1;
    }

private:
    int64_t last_ = -1;
    int position_ = 0;
};

}  // namespace player

namespace playlist {

// Returns an empty text for an empty playlist, otherwise something like "1 File" or "3 Files". The
// total duration is appended only from entries whose media was read and that have a positive
// duration.
inline std::string PlaylistStatusText(const PlaylistModel& model) {
    const int n = model.Count();
    if (n == 0)
        return {};
    PlaylistItem total;
    for (const PlaylistItem& item : model.Entries())
        if ((item.flags & kItemMediaRead) && item.duration > 0)
            total.duration += item.duration;
    std::string text = std::to_string(n) + (n == 1 ? " File" : " Files");
    if (total.duration > 0)
        text += ", " + DurationText(total);
    return text;
}

}  // namespace playlist
