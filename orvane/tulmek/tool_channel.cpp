/*
 * Sends ToolMessage records to a callback window through a CopyDataClient, with one mutex
 * serialising sends from the progress and main threads and each record stamped with the context
 * given to Connect. The first failed send marks the channel lost and runs the lost callback once,
 * after the lock is released.
 */
#include "tool_channel.h"

#include <cstdio>
#include <cstring>

namespace tulmek {

bool ToolChannel::Connect(int64_t window, int64_t context) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the low 32 bits of the context are kept for the record's context field.
    context_ = static_cast<uint32_t>(static_cast<uint64_t>(context) & 0xffffffffu);
    return client_.Connect(window);
}

bool ToolChannel::connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return client_.IsConnected();
}

bool ToolChannel::Send(tools::ToolMessage& message, int64_t* reply) {
    bool notify = false;
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Not being connected fails quietly and does not count as losing the window.
        if (!client_.IsConnected())
            return false;
        message.context = context_;
        int64_t answer = 0;
        ok = client_.SendCopyData(tools::kToolMessageId, &message, tools::kToolMessageSize, &answer);
        if (ok && reply)
            *reply = answer;
        if (!ok && !lost_) {
            lost_ = true;
            notify = true;
        }
    }
    // Called outside the lock so the callback may send or query again without blocking on the same
    // mutex.
    if (notify && onLost_)
        onLost_();
    return ok;
}

void ToolChannel::Text(TextLevel level, const std::string& line) {
    std::fprintf(stderr, "Tulmek: %s\n", line.c_str());
    std::fflush(stderr);
    tools::ToolMessage message{};
    message.kind = tools::kToolText;
    message.integer1 = static_cast<int32_t>(level);
    // The record is zero-filled, so copying one byte less than the field keeps a terminator;
    // longer lines are cut.
    std::strncpy(message.text, line.c_str(), sizeof message.text - 1);
    Send(message, nullptr);
}

bool ToolChannel::Started(int64_t totalUs) {
    tools::ToolMessage message{};
    message.kind = tools::kToolStarted;
    message.progress.value[tools::kProgressTotal] = totalUs;
    return Send(message, nullptr);
}

bool ToolChannel::Progress(const tools::ProgressBlock& block, int64_t* reply) {
    tools::ToolMessage message{};
    message.kind = tools::kToolProgress;
    message.progress = block;
    return Send(message, reply);
}

bool ToolChannel::Finished() {
    tools::ToolMessage message{};
    message.kind = tools::kToolFinished;
    return Send(message, nullptr);
}

}  // namespace tulmek
