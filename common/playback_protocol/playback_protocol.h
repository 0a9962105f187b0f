// The playback tool's wire records: control blocks from the player to the tool's
// message window (WM_COPYDATA 301, 1,048 bytes) and events from the tool to the
// player's callback window (WM_COPYDATA 300, 4,096 bytes). Little-endian, packed.
// Shared by the player and by Quenby; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace playback {

constexpr int64_t kControlId = 301;
constexpr uint32_t kControlSize = 1048;
constexpr int64_t kEventId = 300;
constexpr uint32_t kEventSize = 4096;

// Control codes.
constexpr int32_t kControlTogglePause = 1;
constexpr int32_t kControlStop = 2;
constexpr int32_t kControlSeek = 300;
constexpr int32_t kControlVideoSize = 310;
constexpr int32_t kControlVolume = 320;
// arg[0]: the audio track's id from the track list.
constexpr int32_t kControlAudioTrack = 330;
// arg[0]: the subtitle track's id from the track list, 0 for none.
constexpr int32_t kControlSubtitleTrack = 340;
// text: an absolute path, zero-terminated; any byte but NUL. The new track is chosen.
constexpr int32_t kControlLoadSubtitle = 341;
// arg[0]: the speed in hundredths, clamped to kMinSpeed..kMaxSpeed. Pitch is kept.
constexpr int32_t kControlSpeed = 350;
// text: a short UTF-8 message drawn over the picture, zero-terminated (taken as
// it is, never expanded); arg[0]: how long it stays, milliseconds (1..10,000).
constexpr int32_t kControlShowText = 360;
constexpr int32_t kMaxShowTextMs = 10000;

constexpr int32_t kMinSpeed = 50;
constexpr int32_t kNormalSpeed = 100;
constexpr int32_t kMaxSpeed = 200;

// Event types.
constexpr int32_t kEventMessage = 0;
constexpr int32_t kEventStream = 1;
constexpr int32_t kEventStarted = 2;
constexpr int32_t kEventPauseState = 3;
constexpr int32_t kEventStopped = 4;
constexpr int32_t kEventPosition = 10;
// The tool's choices (see "Track records" below): sent once playback has
// started and again whenever the tracks, the chosen ones or the speed change.
constexpr int32_t kEventTracks = 20;

// Arguments of a stream event.
constexpr int32_t kStreamVideo = 1;
constexpr int32_t kStreamAudio = 2;

// Sizes of the blocks an event carries and the engine keeps.
constexpr size_t kMediaBlockSize = 2704;
constexpr size_t kStreamBlockSize = 144;
constexpr size_t kTimeBlockSize = 48;

// The values the player reads inside the blocks.
constexpr size_t kMediaDurationOffset = 88;     // int64, microseconds
constexpr size_t kVideoWidthOffset = 116;       // int32
constexpr size_t kVideoHeightOffset = 120;      // int32
constexpr size_t kVideoAspectNumOffset = 124;   // int32, display aspect
constexpr size_t kVideoAspectDenOffset = 128;   // int32
constexpr size_t kTimePositionOffset = 16;      // int64, microseconds

#pragma pack(push, 1)
struct ControlBlock {
    uint32_t context;
    int32_t code;
    int32_t arg[4];
    char text[1024];  // zero-filled; kControlLoadSubtitle's path, kControlShowText's message
};

struct EventBlock {
    uint32_t context;
    int32_t type;
    int32_t argument;
    int32_t reserved[3];
    char text[1024];                      // type 0; type 20's track records
    // The tool's control window (type 2). Our message-window handles need 64
    // bits; the field keeps its offset and fills the gap before the media block.
    int64_t toolWindow;
    unsigned char media[kMediaBlockSize];  // type 2
    unsigned char video[kStreamBlockSize]; // type 1, argument 1
    unsigned char audio[kStreamBlockSize]; // type 1, argument 2
    unsigned char time[kTimeBlockSize];    // types 2 and 10
};
#pragma pack(pop)

static_assert(sizeof(ControlBlock) == kControlSize);
static_assert(offsetof(ControlBlock, code) == 4);
static_assert(offsetof(ControlBlock, arg) == 8);
static_assert(offsetof(ControlBlock, text) == 24);
static_assert(sizeof(EventBlock) == kEventSize);
static_assert(offsetof(EventBlock, type) == 4);
static_assert(offsetof(EventBlock, argument) == 8);
static_assert(offsetof(EventBlock, text) == 24);
static_assert(offsetof(EventBlock, toolWindow) == 1048);
static_assert(offsetof(EventBlock, media) == 1056);
static_assert(offsetof(EventBlock, video) == 3760);
static_assert(offsetof(EventBlock, audio) == 3904);
static_assert(offsetof(EventBlock, time) == 4048);

// Track records (event type 20). The list of the file's audio and subtitle
// tracks goes out in one or more events, in order:
//   argument     the speed in hundredths (100: normal)
//   reserved[0]  the index of the first record in this event (0: a new list)
//   reserved[1]  the number of records in the whole list
//   reserved[2]  how many subtitle files given with kControlLoadSubtitle could
//                not be loaded so far (a count, so that each failure shows once)
//   text         as many whole records as fit, each:
//     uint8  kind (kTrackAudio, kTrackSubtitle)
//     uint8  flags (kTrackSelected | kTrackExternal | kTrackDefault)
//     uint16 id, the number to select it with (1 and up)
//     uint8  language length, uint8 title length, then their bytes (UTF-8,
//            cut to kMaxTrackLanguage and kMaxTrackTitle bytes)
// A list is complete once reserved[1] records have arrived; an empty list is one
// event with reserved[1] == 0.
constexpr uint8_t kTrackAudio = 1;
constexpr uint8_t kTrackSubtitle = 2;
constexpr uint8_t kTrackSelected = 1;
constexpr uint8_t kTrackExternal = 2;
constexpr uint8_t kTrackDefault = 4;
constexpr size_t kTrackHeaderSize = 6;
constexpr size_t kMaxTrackLanguage = 15;
constexpr size_t kMaxTrackTitle = 120;
constexpr size_t kMaxTrackRecord = kTrackHeaderSize + kMaxTrackLanguage + kMaxTrackTitle;
constexpr size_t kTrackTextSize = sizeof(EventBlock{}.text);
static_assert(kMaxTrackLanguage <= 255 && kMaxTrackTitle <= 255, "lengths are one byte");
static_assert(kMaxTrackRecord * 7 <= kTrackTextSize, "an event holds at least seven records");
static_assert(sizeof(ControlBlock{}.text) == 1024, "a path of up to 1023 bytes");

// Unaligned little-endian access to a value inside a block.
template <typename T>
T ReadAt(const unsigned char* block, size_t offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}
template <typename T>
void WriteAt(unsigned char* block, size_t offset, T value) {
    std::memcpy(block + offset, &value, sizeof value);
}

// A signed 64-bit value carried as two 32-bit arguments, low half first.
inline void SplitInt64(int64_t value, int32_t* low, int32_t* high) {
    const auto bits = static_cast<uint64_t>(value);
    *low = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xffffffffu));
    *high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}
inline int64_t JoinInt64(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

}  // namespace playback
