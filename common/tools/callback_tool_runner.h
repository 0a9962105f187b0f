// A tool runner that tells the tool where to send its messages: the callback
// window's handle after "-callbackwindow" (left out when there is none, as for
// frame grabs) and this runner's context after "-context", which the tool
// returns in every message.
#pragma once

#include "common/tools/encode_params.h"
#include "common/tools/tool_runner.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tools {

class CallbackToolRunner : public ToolRunner {
public:
    // Turns encoding parameters into the tool's command line.
    using CommandBuilder = std::function<std::string(const std::string& toolPath, const std::string& presetsFolder,
                                                     const EncodeParams& params)>;

    CallbackToolRunner();

    // Returns 0.
    virtual int Init(const std::string& toolPath, const std::string& presetsFolder, int64_t callbackWindow);

    // Appends " -callbackwindow <handle>" (when the handle is not 0) and
    // " -context <context>", then runs. Returns 1 when a cancel flag was given
    // and is non-zero afterwards, else 0 or -1 as the plain run.
    int Run(const std::string& commandLine, int32_t* cancel) override;

    // Builds the command line from `params` and runs it.
    virtual int BuildAndRun(const EncodeParams& params, int32_t* cancel);

    const std::string& PresetsFolder() const { return presetsFolder_; }
    int64_t CallbackWindow() const { return callbackWindow_; }
    void SetCallbackWindow(int64_t handle) { callbackWindow_ = handle; }

    // The number this runner passes after "-context": unique in the process and
    // within 32 bits, because the tool's record carries only the low 32 bits.
    int64_t Context() const { return context_; }

    // The command-line builder of this runner; the default is DefaultCommandBuilder().
    void SetCommandBuilder(CommandBuilder builder) { builder_ = std::move(builder); }
    std::string BuildCommand(const EncodeParams& params) const;

    static CommandBuilder DefaultCommandBuilder();

protected:
    std::string presetsFolder_;
    int64_t callbackWindow_ = 0;

private:
    int64_t context_;
    CommandBuilder builder_;
};

}  // namespace tools
