/*
 * Finds the entry whose title has the typed key at the current position. Type keeps the position
 * and the last key time between calls, and Find scans the titles in order. For example, typing a
 * then b quickly returns the first title whose second character is b, whatever its first.
 */
#include "player/views/title_search.h"

namespace player {

int TitleSearch::Type(QChar key, int64_t nowMs, int count, const std::function<QString(int)>& titleAt) {
    const bool quick = typed_ && nowMs >= lastKeyMs_ && nowMs - lastKeyMs_ <= kPauseMs;
    position_ = quick ? position_ + 1 : 0;
    typed_ = true;
    lastKeyMs_ = nowMs;
    int found = Find(key, count, titleAt);
    if (found < 0 && position_ > 0) {
        position_ = 0;
        found = Find(key, count, titleAt);
    }
    return found;
}

int TitleSearch::Find(QChar key, int count, const std::function<QString(int)>& titleAt) const {
    const QChar folded = key.toCaseFolded();
    for (int i = 0; i < count; ++i) {
        const QString title = titleAt(i);
        if (position_ < title.size() && title[position_].toCaseFolded() == folded)
            return i;
    }
    return -1;
}

}  // namespace player
