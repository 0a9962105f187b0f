/*
 * Sends event blocks to the player's window from one background thread, in queue order. Post
 * copies each block under the mutex and stamps the context; Run pops one block at a time and sends
 * it with the mutex released, setting sending_ so that Finish can tell whether a send is in
 * flight. The first failed send marks the window lost, drops the queue and calls onLost once.
 * Finish waits for the queue to drain, then sets finishing_ so that Run returns.
 */
#include "event_sender.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace quenby {

EventSender::~EventSender() {
    if (thread_.joinable())
        Finish(0);
}

bool EventSender::Start(int64_t window, int64_t context, std::function<void()> onLost) {
    // Only the low 32 bits of the context are kept and stamped into every event; e.g. 0x100000002
    // becomes 2.
    context_ = static_cast<uint32_t>(static_cast<uint64_t>(context) & 0xffffffffu);
    onLost_ = std::move(onLost);
    // With no window no thread starts, so Post finds the thread not joinable and drops every
    // event.
    if (window == 0)
        return true;
    if (!client_.Connect(window))
        return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void EventSender::Post(const playback::EventBlock& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable() || lost_ || finishing_)
        return;
    auto copy = std::make_unique<playback::EventBlock>(event);
    copy->context = context_;
    queue_.push_back(std::move(copy));
    changed_.notify_all();
}

void EventSender::Message(const std::string& text) {
    std::fprintf(stderr, "Quenby: %s\n", text.c_str());
    std::fflush(stderr);
    auto event = std::make_unique<playback::EventBlock>();
    std::memset(event.get(), 0, sizeof *event);
    event->type = playback::kEventMessage;
    std::strncpy(event->text, text.c_str(), sizeof event->text - 1);
    Post(*event);
}

bool EventSender::Finish(int timeoutMs) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            return true;
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return lost_ || (queue_.empty() && !sending_); });
        finishing_ = true;
        queue_.clear();
        changed_.notify_all();
        // A send still blocked after the wait cannot be interrupted, so the thread is detached;
        // joining it here could hang the process.
        if (sending_) {
            thread_.detach();
            return false;
        }
    }
    thread_.join();
    return true;
}

void EventSender::Run() {
    while (true) {
        std::unique_ptr<playback::EventBlock> event;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
            if (finishing_)
                return;
            event = std::move(queue_.front());
            queue_.pop_front();
            sending_ = true;
        }
        const bool ok = client_.SendCopyData(playback::kEventId, event.get(), playback::kEventSize, nullptr);
        bool notify = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sending_ = false;
            // A failure while finishing does not count as a lost window, so onLost does not run
            // then.
            if (!ok && !finishing_) {
                lost_ = true;
                queue_.clear();
                notify = true;
            }
            changed_.notify_all();
        }
        if (notify) {
            if (onLost_)
                onLost_();
            return;
        }
    }
}

}  // namespace quenby
