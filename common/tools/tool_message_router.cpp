/*
 * Keeps a process-wide registry of running Encoders keyed by their tool context and hands each
 * incoming tool record to the matching one. A per-entry busy count, raised while a record is being
 * delivered, lets RunningEncoderScope's destructor wait on g_idle until no delivery is in progress
 * before removing the entry.
 */
#include "tool_message_router.h"

#include "common/tools/encoder.h"
#include "common/tools/tool_message.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace tools {

namespace {

struct Entry {
    uint32_t context;
    Encoder* encoder;
    // This is raised and lowered only under g_mutex; while it is non-zero the entry must not be
    // erased.
    int busy;  // records being delivered right now
};

std::mutex g_mutex;
std::condition_variable g_idle;
std::vector<Entry> g_running;

}  // namespace

RunningEncoderScope::RunningEncoderScope(Encoder& encoder) : encoder_(encoder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The context is cut to 32 bits to match ToolMessage::context; when two entries share a
    // context, the first one registered receives the record.
    g_running.push_back({static_cast<uint32_t>(encoder.Context()), &encoder, 0});
}

RunningEncoderScope::~RunningEncoderScope() {
    std::unique_lock<std::mutex> lock(g_mutex);
    while (true) {
        auto it = g_running.begin();
        while (it != g_running.end() && it->encoder != &encoder_)
            ++it;
        if (it == g_running.end())
            return;
        if (it->busy == 0) {
            g_running.erase(it);
            return;
        }
        // The wait releases g_mutex so RouteToolMessage can lower busy, then rescans because the
        // vector may have changed meanwhile.
        g_idle.wait(lock);
    }
}

bool RouteToolMessage(int64_t dwData, const void* data, uint32_t size, int64_t* result) {
    if (dwData != kToolMessageId || size != kToolMessageSize || !data)
        return false;
    alignas(8) ToolMessage record;
    // Copying into an aligned local lets the packed fields be read whatever the alignment of the
    // sender's buffer, and the terminator below is written to the copy, not the sender's data.
    std::memcpy(&record, data, sizeof record);
    // Listeners are promised a zero-terminated text; a peer need not send one.
    record.text[sizeof record.text - 1] = '\0';

    Encoder* encoder = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& e : g_running) {
            if (e.context == record.context) {
                encoder = e.encoder;
                ++e.busy;
                break;
            }
        }
    }
    if (!encoder)
        return false;
    // The call runs outside the lock, so records for other Encoders are not blocked; the raised
    // busy count keeps the Encoder registered and alive meanwhile.
    const int32_t reply = encoder->OnToolMessage(&record);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& e : g_running)
            if (e.encoder == encoder)
                --e.busy;
    }
    g_idle.notify_all();
    if (result)
        *result = reply;
    return true;
}

int AllowToolMessages() { return 1; }

}  // namespace tools
