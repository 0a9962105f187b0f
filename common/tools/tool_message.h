// The record the encoding tool sends to its callback window (WM_COPYDATA,
// dwData 200, 1096 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tools {

constexpr int64_t kToolMessageId = 200;   // dwData of a ToolMessage
constexpr uint32_t kToolMessageSize = 1096;

// Kinds of ToolMessage.
constexpr int32_t kToolText = 0;
constexpr int32_t kToolStarted = 2;
constexpr int32_t kToolFinished = 4;
constexpr int32_t kToolProgress = 10;

// Six signed 64-bit counters: [1] total duration (µs), [2] position reached (µs),
// [4] bytes written so far; [0], [3] and [5] are not read.
struct ProgressBlock {
    int64_t value[6] = {0, 0, 0, 0, 0, 0};
};
constexpr int kProgressTotal = 1;
constexpr int kProgressPosition = 2;
constexpr int kProgressBytes = 4;

#pragma pack(push, 1)
struct ToolMessage {
    uint32_t context;     // low 32 bits of the "-context" value
    int32_t kind;
    int32_t integer1;     // passed on with kind 0
    int32_t integer2;
    int32_t integer3;
    int32_t integer4;
    char text[1024];      // zero-terminated, kind 0
    ProgressBlock progress;
};
#pragma pack(pop)

static_assert(sizeof(ProgressBlock) == 48);
static_assert(sizeof(ToolMessage) == kToolMessageSize);
static_assert(offsetof(ToolMessage, kind) == 4);
static_assert(offsetof(ToolMessage, integer1) == 8);
static_assert(offsetof(ToolMessage, text) == 24);
static_assert(offsetof(ToolMessage, progress) == 1048);

}  // namespace tools
