/*
 * Keeps resume positions for media paths in a deque, most recent first, stored in milliseconds and
 * handed out in microseconds. Load reads a text file whose first line must be the header, followed
 * by one entry per line: a number, a space, and an escaped path. Remember and Clear change the
 * list and then rewrite the whole file through Save.
 */
#include "player/playback/position_store.h"

#include "common/app/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace playback {

namespace {

constexpr char kHeader[] = "Pellary positions 1";

// A path may hold any byte but NUL: newlines and backslashes are escaped.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Reverses Escape; a trailing backslash, an unknown escape or an empty path fails, and Load skips
// such lines.
bool Unescape(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': *out += '\\'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        default: return false;
        }
    }
    return !out->empty();
}

}  // namespace

void PositionStore::Load() {
    entries_.clear();
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    // A missing file, an empty one or a different first line leaves the store empty.
    if (!in || !std::getline(in, line) || line != kHeader)
        return;
    // Reading stops once kCapacity entries are accepted; later lines are ignored.
    while (std::getline(in, line) && entries_.size() < kCapacity) {
        const size_t space = line.find(' ');
        // A line with no space, or one starting with a space, has no number and is skipped.
        if (space == std::string::npos || space == 0)
            continue;
        const std::string number = line.substr(0, space);
        char* end = nullptr;
        errno = 0;
        const long long ms = std::strtoll(number.c_str(), &end, 10);
        std::string media;
        // The number must fill its whole field and be positive: "12x /a" and "0 /a" are both
        // skipped.
        if (errno != 0 || *end != '\0' || ms <= 0 || !Unescape(line.substr(space + 1), &media))
            continue;
        if (Lookup(media))
            continue;  // the first, most recent, wins
        entries_.emplace_back(std::move(media), ms);
    }
}

bool PositionStore::Save() const {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [media, ms] : entries_)
        text += std::to_string(ms) + " " + Escape(media) + "\n";
    // Entries are written in deque order, so on reload the first line read is again the most
    // recent.
    return app::WriteFileAtomically(file_, text);
}

bool PositionStore::WorthResuming(int64_t positionUs, int64_t durationUs) {
    // With these limits a 600-second file resumes only from 5 s up to, but not including, 540 s; a
    // file of 300 s or less never resumes.
    return durationUs > kMinDurationUs && positionUs >= kMinPositionUs && positionUs < durationUs - kTailUs;
}

bool PositionStore::Erase(const std::string& media) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == media) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void PositionStore::Remember(const std::string& media, int64_t positionUs, int64_t durationUs) {
    if (media.empty())
        return;
    // The old entry is removed either way, so a path appears at most once and moves to the front
    // when it is kept again.
    const bool had = Erase(media);
    if (!WorthResuming(positionUs, durationUs)) {
        // Nothing was added, so the file is rewritten only if an entry was removed.
        if (had)
            Save();
        return;
    }
    // Stored as milliseconds: 754321987 us becomes 754321 ms, which Lookup returns as 754321000
    // us.
    entries_.emplace_front(media, positionUs / 1000);
    // Beyond kCapacity, the oldest entries fall off the back.
    while (entries_.size() > kCapacity)
        entries_.pop_back();
    Save();
}

std::optional<int64_t> PositionStore::Lookup(const std::string& media) const {
    for (const auto& [path, ms] : entries_)
        if (path == media)
            return ms * 1000;
    return std::nullopt;
}

void PositionStore::Clear() {
    entries_.clear();
    Save();
}

std::string PositionStore::FormatTime(int64_t positionUs) {
    // Whole seconds, truncated: 3723500000 us is 3723 s, shown as "1:02:03"; 754000000 us is
    // "12:34".
    const int64_t total = positionUs / 1'000'000;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    return text;
}

}  // namespace playback
