// The tool's side of the callback channel: ToolMessage records to the window named
// by "-callbackwindow", and text lines that also go to standard error.
#pragma once

#include "common/tools/tool_message.h"
#include "platform/copydata_client.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tulmek {

enum class TextLevel : int32_t { Info = 0, Warning = 1, Error = 2 };

class ToolChannel {
public:
    // Called once, from whichever thread saw the window go away.
    void SetOnLost(std::function<void()> onLost) { onLost_ = std::move(onLost); }

    // Connects to the window; false when it does not exist.
    bool Connect(int64_t window, int64_t context);
    bool connected() const;

    // One line to standard error and, with a window, as a kind-0 record
    // (integer 1 carries the level).
    void Text(TextLevel level, const std::string& line);

    bool Started(int64_t totalUs);
    // The window's reply is stored in *reply.
    bool Progress(const tools::ProgressBlock& block, int64_t* reply);
    bool Finished();

private:
    bool Send(tools::ToolMessage& message, int64_t* reply);

    mutable std::mutex mutex_;  // the progress thread and the main thread both send
    platform::CopyDataClient client_;
    uint32_t context_ = 0;
    bool lost_ = false;
    std::function<void()> onLost_;
};

}  // namespace tulmek
