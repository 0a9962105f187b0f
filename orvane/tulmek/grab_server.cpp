#include "grab_server.h"

#include "common/tools/served_wire.h"
#include "container.h"
#include "frame_grab.h"
#include "library_log.h"
#include "options.h"
#include "progress.h"
#include "stop_control.h"
#include "tool_channel.h"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tulmek {
namespace {

// One grab, as main() runs it for a one-file command line.
std::string Grab(const std::vector<std::string>& args, StopControl& stop) {
    Options options;
    const ParseResult parsed = ParseCommandLine(args, &options);
    if (!parsed.ok)
        return tools::served::EncodeAnswer(2, parsed.error);
    // A served process has no window to report to and converts nothing.
    if (options.hasCallbackWindow || options.inputs.empty())
        return tools::served::EncodeAnswer(2, "only frame grabs are served");
    tools::served::ApplyFault("Tulmek", options.inputs.front().path);
    ToolChannel channel;
    std::string error;
    const AVOutputFormat* format = ResolveMuxer(options.muxer, options.output, &error);
    if (!format) {
        channel.Text(TextLevel::Error, error);
        return tools::served::EncodeAnswer(1, error);
    }
    if (!IsPictureMuxer(format))
        return tools::served::EncodeAnswer(2, "only frame grabs are served");
    Watchdog watchdog(channel, stop);
    const int code = FrameGrab(options, format, channel, stop, watchdog).Run();
    return tools::served::EncodeAnswer(code, {});
}

}  // namespace

int ServeGrabs() {
    const int answers = tools::served::TakeAnswerChannel();
    if (answers < 0)
        return 1;
    LimitLibraryLog(20);
    // SIGINT and SIGTERM keep their default: they end the process, and with it the
    // grab under way; the pool then starts another.
    signal(SIGPIPE, SIG_IGN);
    std::string request;
    std::vector<std::string> args;
    for (;;) {
        const int got = tools::served::ReadMessage(STDIN_FILENO, request);
        if (got == 0)
            return 0;
        if (got < 0 || !tools::served::DecodeArgs(request, args))
            return 2;
        StopControl stop;
        const std::string answer = Grab(args, stop);
        if (!tools::served::WriteMessage(answers, answer))
            return 1;
    }
}

}  // namespace tulmek
