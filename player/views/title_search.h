// Typing in the playlist finds entries by their titles: each key typed within
// half a second of the one before looks one position further into the titles.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace player {

class TitleSearch {
public:
    static constexpr int64_t kPauseMs = 500;

    // The index of the first of `count` titles that has `key` (letter case
    // ignored) at the current position, or -1. A key within kPauseMs of the
    // previous one moves the position on by one, a later one starts again at
    // 0; when no title matches further in, the search falls back to position 0.
    int Type(QChar key, int64_t nowMs, int count, const std::function<QString(int)>& titleAt);

    int Position() const { return position_; }

private:
    int Find(QChar key, int count, const std::function<QString(int)>& titleAt) const;

    int position_ = 0;
    int64_t lastKeyMs_ = 0;
    bool typed_ = false;
};

}  // namespace player
