// Runs the encoding tool for one EncodeParams record and passes the tool's
// messages on to a listener.
#pragma once

#include "common/tools/callback_tool_runner.h"
#include "common/tools/encode_params.h"
#include "common/tools/tool_listener.h"
#include "common/tools/tool_message.h"

#include <cstdint>
#include <string>

namespace tools {

class Encoder : public CallbackToolRunner {
public:
    // Returns 0.
    virtual int InitWithListener(const std::string& toolPath, const std::string& presetsFolder,
                                 int64_t callbackWindow, ToolListener* listener);

    // Rounds a positive odd width or height down to even, builds the command line
    // from Params() and runs it; tells the listener "finished" (kind 4) whatever
    // the outcome. Returns the run's result: 0, -1, or 1 when cancelled.
    virtual int Encode(int32_t* cancel);

    // Grabs one frame of `mediaPath` at `timeMs` into `picturePath` with a fresh
    // encoder of the same tool and presets (no callback window, no listener);
    // a null muxer means "image2". 0 when the tool succeeded and the picture
    // file exists, -1 otherwise, 1 when cancelled. (encoder_grab.cpp)
    virtual int GrabFrame(const std::string& mediaPath, const std::string& picturePath, int32_t timeMs,
                          const char* muxer, int32_t* cancel);

    // One record from the tool, on the thread of the callback window. Returns the
    // reply for the tool: the listener's answer, or -1 with no listener, no record
    // or an unknown kind.
    virtual int32_t OnToolMessage(const ToolMessage* record);

    // While a tool runs, the encoder can be found by its context (RouteToolMessage).
    int Run(const std::string& commandLine, int32_t* cancel) override;

    EncodeParams& Params() { return params_; }
    const EncodeParams& Params() const { return params_; }
    ToolListener* Listener() const { return listener_; }
    // The last ProgressBlock received; the listener keeps it up to date.
    ProgressBlock& LastProgress() { return lastProgress_; }

protected:
    EncodeParams params_;
    ToolListener* listener_ = nullptr;
    ProgressBlock lastProgress_;
};

}  // namespace tools
