// The track lists a playback tool reports (event type 20), as the player puts
// them together: never a read past an event, and a list read back is the same
// list when the player's own writer sends it again.
//
// The input is cut into events of 1,028 bytes: the first record's index and the
// number of records as two little-endian uint16, then the event's text.
#include "common/playback_protocol/track_records.h"
#include "fuzz_support.h"

#include <cstring>

namespace {

constexpr size_t kChunk = 4 + playback::kTrackTextSize;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playback::TrackRecordReader reader;
    for (size_t at = 0; at < size; at += kChunk) {
        playback::EventBlock event;
        std::memset(&event, 0, sizeof event);
        event.type = playback::kEventTracks;
        event.argument = playback::kNormalSpeed;
        const size_t n = std::min(kChunk, size - at);
        uint8_t head[4] = {};
        std::memcpy(head, data + at, std::min<size_t>(4, n));
        event.reserved[0] = head[0] | (head[1] << 8);
        event.reserved[1] = head[2] | (head[3] << 8);
        if (n > 4)
            std::memcpy(event.text, data + at + 4, n - 4);
        if (!reader.Add(event))
            continue;
        const std::vector<playback::TrackRecord>& list = reader.List();
        FUZZ_CHECK(list.size() == static_cast<size_t>(event.reserved[1]));
        // Within the writer's limits a list goes round unchanged.
        bool fits = true;
        for (const auto& t : list)
            fits = fits && t.kind != 0 && t.language.size() <= playback::kMaxTrackLanguage &&
                   t.title.size() <= playback::kMaxTrackTitle;
        if (!fits)
            continue;
        playback::TrackRecordReader again;
        bool whole = false;
        for (const playback::EventBlock& part : playback::EncodeTracks(list, reader.Speed()))
            whole = again.Add(part);
        FUZZ_CHECK(whole);
        FUZZ_CHECK(again.List() == list);
    }
    return 0;
}
