// Events to the player's callback window. The player answers each event before
// the next can go, and it may at the same moment be waiting for us to answer one
// of its control blocks; so events leave from a thread of their own, in order,
// and the main loop stays free to serve the controls.
#pragma once

#include "common/playback_protocol/playback_protocol.h"
#include "platform/copydata_client.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quenby {

class EventSender {
public:
    EventSender() = default;
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Connects to the window (0: no window, events are dropped); false when it
    // does not exist. `onLost` runs once, on the sending thread, if the window
    // goes away later.
    bool Start(int64_t window, int64_t context, std::function<void()> onLost);

    // Queues an event; the context is filled in here.
    void Post(const playback::EventBlock& event);
    // A message event (type 0) with the text, also written to standard error.
    void Message(const std::string& text);

    // Sends what is queued (for at most `timeoutMs`), then stops the thread.
    // False when a send is still blocked on a window that does not answer: the
    // thread is then left behind, and the caller must end the process with
    // _exit rather than return.
    bool Finish(int timeoutMs);

private:
    void Run();

    platform::CopyDataClient client_;
    uint32_t context_ = 0;
    std::function<void()> onLost_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<playback::EventBlock>> queue_;
    bool sending_ = false;
    bool finishing_ = false;
    bool lost_ = false;
    std::thread thread_;
};

}  // namespace quenby
