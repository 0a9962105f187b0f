// A stand-in for a program's message window: listens on the socket of a window
// handle on a thread of its own, records every ToolMessage an encoding tool sends
// and answers progress records with a scripted reply.
#pragma once

#include "common/tools/tool_message.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

struct ReceivedMessage {
    tools::ToolMessage message;
    int64_t receivedMs;  // steady clock
};

class ToolMessageReceiver {
public:
    ToolMessageReceiver();  // a handle unique to this process and object
    ~ToolMessageReceiver();
    ToolMessageReceiver(const ToolMessageReceiver&) = delete;
    ToolMessageReceiver& operator=(const ToolMessageReceiver&) = delete;

    int64_t handle() const { return handle_; }

    // Progress records (kind 10) are answered 0 until `after` of them have been
    // answered, then `reply`.
    void ReplyToProgress(int64_t reply, int after = 0);
    // Closes the connection instead of answering the n-th progress record (1-based).
    void DisconnectAtProgress(int n);

    std::vector<ReceivedMessage> Messages() const;
    std::vector<ReceivedMessage> MessagesOfKind(int32_t kind) const;
    // Waits until a record of this kind arrived; false on timeout.
    bool WaitForKind(int32_t kind, int timeoutMs) const;

private:
    void Serve();

    int64_t handle_;
    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::atomic<bool> quit_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<ReceivedMessage> messages_;
    int64_t reply_ = 0;
    int replyAfter_ = 0;
    int disconnectAt_ = 0;
    int progressCount_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
