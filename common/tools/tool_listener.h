// Receives the events of a running tool (and of the HTTP download).
#pragma once

#include <cstdint>

namespace tools {

class ToolListener {
public:
    virtual ~ToolListener() = default;

    // `data` holds `count` words. For the encoding tool the sender is null and:
    //   kind 0 (text):     [address of the zero-terminated text, integer 1]
    //   kind 2 (started):  [address of the ProgressBlock]
    //   kind 10 (progress):[address of the ProgressBlock]; reply non-zero (2) to stop
    //   kind 4 (finished): no data
    // The reply goes back to the tool.
    virtual int32_t OnToolEvent(void* sender, int32_t kind, int32_t count, const intptr_t* data) = 0;
};

}  // namespace tools
