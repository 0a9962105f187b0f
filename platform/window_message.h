// Numbered messages to a window inside the process, from any thread: the
// PostMessage / SendMessage pair on top of Qt's queued invocations. The message
// numbers (WM_CONVERT_DONE 0x0590, ...) stay visible at both ends.
#pragma once

#include <QObject>

#include <cstdint>

namespace platform {

// Implemented by a window (or any QObject) that takes numbered messages.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    // Runs on the thread that owns the object; the result is what SendWindowMessage returns.
    virtual int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) = 0;
};

// Queues the message for the target's thread and returns at once. False when
// `target` is null or is not a MessageTarget. A target destroyed before the
// message is delivered never sees it.
bool PostWindowMessage(QObject* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

// Delivers the message on the target's thread and waits for its result; called
// on that thread it is a direct call. Returns 0 when the target is null, not a
// MessageTarget, or destroyed before the message was handled.
// The target's thread must not be waiting for the caller meanwhile.
int64_t SendWindowMessage(QObject* target, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

}  // namespace platform
