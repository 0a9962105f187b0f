// Delivery of the encoding tool's records to the Encoder that started the tool.
// The window that receives the tool's messages calls RouteToolMessage for every
// WM_COPYDATA; Encoder::Run keeps itself findable while its tool runs.
#pragma once

#include <cstdint>

namespace tools {

class Encoder;

// For dwData 200 with exactly 1096 bytes whose context belongs to a running
// Encoder of this process: calls its OnToolMessage, stores the reply in *result
// and returns true. Anything else is not handled (false; the window's default
// processing applies). Thread-safe; the Encoder stays alive until the call returns.
bool RouteToolMessage(int64_t dwData, const void* data, uint32_t size, int64_t* result);

// Nothing stands between the tool and the callback window here: returns 1.
int AllowToolMessages();

// Makes an Encoder findable by its context for the lifetime of the scope.
// Leaving the scope waits for a record being delivered to it to finish.
class RunningEncoderScope {
public:
    explicit RunningEncoderScope(Encoder& encoder);
    ~RunningEncoderScope();
    RunningEncoderScope(const RunningEncoderScope&) = delete;
    RunningEncoderScope& operator=(const RunningEncoderScope&) = delete;

private:
    Encoder& encoder_;
};

}  // namespace tools
