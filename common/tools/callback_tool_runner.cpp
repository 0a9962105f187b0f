/*
 * Adds the callback window and this runner's context to a command line and runs it. The run goes
 * through a served pool when one is found for the tool path, else through the base runner as a
 * plain process. Init must set the tool path before Run or BuildAndRun. BuildAndRun turns
 * parameters into a line with the replaceable builder and hands it to Run.
 */
#include "callback_tool_runner.h"

#include "common/tools/encode_command.h"
#include "common/tools/served_tools.h"
#include "platform/command_line.h"
#include "platform/process_runner.h"

#include <atomic>
#include <cstdint>

namespace tools {

namespace {

// A shared atomic counter makes each call return a different value. The mask keeps 31 bits, and a
// masked 0 (counter 0 or 0x80000000) is skipped, so the context is never 0.
int64_t NextContext() {
    static std::atomic<uint32_t> counter{0};
    uint32_t n;
    do {
        n = counter.fetch_add(1) & 0x7FFFFFFF;  // positive, so it prints the same signed or not
    } while (n == 0);
    return n;
}

}  // namespace

CallbackToolRunner::CallbackToolRunner() : context_(NextContext()), builder_(DefaultCommandBuilder()) {}

CallbackToolRunner::CommandBuilder CallbackToolRunner::DefaultCommandBuilder() {
    return [](const std::string& toolPath, const std::string& presetsFolder, const EncodeParams& params) {
        return BuildEncodeCommand(toolPath, presetsFolder, params);
    };
}

int CallbackToolRunner::Init(const std::string& toolPath, const std::string& presetsFolder, int64_t callbackWindow) {
    SetToolPath(toolPath);
    presetsFolder_ = presetsFolder;
    callbackWindow_ = callbackWindow;
    return 0;
}

int CallbackToolRunner::Run(const std::string& commandLine, int32_t* cancel) {
    std::string line = commandLine;
    if (callbackWindow_ != 0)
        line += " -callbackwindow " + std::to_string(callbackWindow_);
    line += " -context " + std::to_string(context_);
    int result;
    if (ServedPool* pool = ConverterPool(toolPath_)) {
        // The same arguments to a served Tulmek; its own stall watchdog ends a run that hangs.
        std::vector<std::string> args = platform::SplitCommandLine(line);
        // The served pool takes the arguments without the program, so the first token, the quoted
        // tool path, is removed.
        if (!args.empty())
            args.erase(args.begin());
        const ServedAnswer answer = pool->Call(args, INT64_MAX / 4, cancel);
        lastExitCode_ = answer.exitCode;
        result = answer.answered() && answer.exitCode == 0 ? 0 : -1;
    } else {
        result = ToolRunner::Run(line, cancel);
    }
    // A set cancel flag wins over the run's own result, even a success.
    if (cancel && platform::ReadCancelFlag(cancel) != 0)
        return 1;
    return result;
}

std::string CallbackToolRunner::BuildCommand(const EncodeParams& params) const {
    return builder_ ? builder_(toolPath_, presetsFolder_, params) : std::string();
}

int CallbackToolRunner::BuildAndRun(const EncodeParams& params, int32_t* cancel) {
    return Run(BuildCommand(params), cancel);
}

}  // namespace tools
