// Writing and reading the track records of event type 20 (layout in
// playback_protocol.h). Shared by the player and by Quenby; no Qt.
#pragma once

#include "common/playback_protocol/playback_protocol.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace playback {

struct TrackRecord {
    uint8_t kind = kTrackAudio;
    uint8_t flags = 0;
    uint16_t id = 0;
    std::string language;
    std::string title;

    bool selected() const { return flags & kTrackSelected; }
    bool operator==(const TrackRecord&) const = default;
};

// At most `limit` bytes of UTF-8 text, never ending inside a character.
inline std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

// The events that carry `tracks` and the speed, in the order they are to go out.
inline std::vector<EventBlock> EncodeTracks(const std::vector<TrackRecord>& tracks, int32_t speed,
                                            int32_t failedLoads = 0) {
    std::vector<EventBlock> events;
    size_t next = 0;
    do {
        EventBlock event;
        std::memset(&event, 0, sizeof event);
        event.type = kEventTracks;
        event.argument = speed;
        event.reserved[0] = static_cast<int32_t>(next);
        event.reserved[1] = static_cast<int32_t>(tracks.size());
        event.reserved[2] = failedLoads;
        size_t used = 0;
        for (; next < tracks.size(); ++next) {
            const TrackRecord& t = tracks[next];
            const std::string language = CutUtf8(t.language, kMaxTrackLanguage);
            const std::string title = CutUtf8(t.title, kMaxTrackTitle);
            const size_t size = kTrackHeaderSize + language.size() + title.size();
            if (used + size > kTrackTextSize)
                break;
            auto* out = reinterpret_cast<unsigned char*>(event.text) + used;
            out[0] = t.kind;
            out[1] = t.flags;
            out[2] = static_cast<unsigned char>(t.id & 0xff);
            out[3] = static_cast<unsigned char>(t.id >> 8);
            out[4] = static_cast<unsigned char>(language.size());
            out[5] = static_cast<unsigned char>(title.size());
            std::memcpy(out + kTrackHeaderSize, language.data(), language.size());
            std::memcpy(out + kTrackHeaderSize + language.size(), title.data(), title.size());
            used += size;
        }
        events.push_back(event);
    } while (next < tracks.size());
    return events;
}

// Puts the lists back together from the events; whatever does not add up (a
// record running past the text, a part out of order) is dropped, never read past.
class TrackRecordReader {
public:
    // True when the event completed a list: List() and Speed() then hold it.
    bool Add(const EventBlock& event) {
        const int32_t first = event.reserved[0];
        const int32_t total = event.reserved[1];
        if (first < 0 || total < 0 || total > 65535)
            return false;
        if (first == 0) {
            pending_.clear();
            collecting_ = true;
            total_ = total;
        }
        // Every part of a list names the same total and goes on where the last stopped.
        if (!collecting_ || total != total_ || static_cast<size_t>(first) != pending_.size())
            return Abandon();
        const auto* text = reinterpret_cast<const unsigned char*>(event.text);
        size_t at = 0;
        while (pending_.size() < static_cast<size_t>(total) && at + kTrackHeaderSize <= kTrackTextSize && text[at] != 0) {
            const size_t languageSize = text[at + 4];
            const size_t titleSize = text[at + 5];
            if (at + kTrackHeaderSize + languageSize + titleSize > kTrackTextSize)
                return Abandon();
            TrackRecord t;
            t.kind = text[at];
            t.flags = text[at + 1];
            t.id = static_cast<uint16_t>(text[at + 2] | (text[at + 3] << 8));
            const char* bytes = event.text + at + kTrackHeaderSize;
            t.language.assign(bytes, languageSize);
            t.title.assign(bytes + languageSize, titleSize);
            pending_.push_back(std::move(t));
            at += kTrackHeaderSize + languageSize + titleSize;
        }
        if (pending_.size() < static_cast<size_t>(total)) {
            // More to come only when this part held anything.
            return pending_.size() == static_cast<size_t>(first) ? Abandon() : false;
        }
        list_ = std::move(pending_);
        pending_.clear();
        collecting_ = false;
        speed_ = event.argument;
        failedLoads_ = event.reserved[2];
        return true;
    }

    const std::vector<TrackRecord>& List() const { return list_; }
    int32_t Speed() const { return speed_; }
    int32_t FailedLoads() const { return failedLoads_; }

private:
    bool Abandon() {
        pending_.clear();
        collecting_ = false;
        return false;
    }

    std::vector<TrackRecord> pending_;
    std::vector<TrackRecord> list_;
    bool collecting_ = false;
    int32_t total_ = 0;
    int32_t speed_ = kNormalSpeed;
    int32_t failedLoads_ = 0;
};

}  // namespace playback
