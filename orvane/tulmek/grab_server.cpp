/*
 * Serves frame grabs, and conversions when allowed, one request after another over the answer
 * channel. ServeRequests takes the channel, limits library logging and gives each request's
 * arguments to RunOne with its own StopControl. RunOne parses the arguments like a one-file
 * command line, answers code 2 for what this process does not serve, resolves the muxer and runs
 * FrameGrab or Transcoder. The answer it encodes carries that run's exit code.
 */
#include "grab_server.h"

#include "common/tools/served_wire.h"
#include "container.h"
#include "frame_grab.h"
#include "library_log.h"
#include "options.h"
#include "progress.h"
#include "stop_control.h"
#include "tool_channel.h"
#include "transcoder.h"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tulmek {
namespace {

// One run, as main() does it for a one-file command line. Conversions only when
// the process serves them.
std::string RunOne(const std::vector<std::string>& args, StopControl& stop, bool conversions) {
    Options options;
    const ParseResult parsed = ParseCommandLine(args, &options);
    if (!parsed.ok)
        return tools::served::EncodeAnswer(2, parsed.error);
    // Code 2 goes back, as for a bad command line, when there is no input, or when a callback
    // window is given and conversions are not served.
    if (options.inputs.empty() || (options.hasCallbackWindow && !conversions))
        return tools::served::EncodeAnswer(2, "only frame grabs are served");
    tools::served::ApplyFault("Tulmek", options.inputs.front().path);
    ToolChannel channel;
    // Losing the callback connection aborts the run under way through its stop control.
    channel.SetOnLost([&stop] { stop.Abort(StopReason::ConnectionLost); });
    if (options.hasCallbackWindow && !channel.Connect(options.callbackWindow, options.context)) {
        const std::string error = "cannot reach the callback window " + std::to_string(options.callbackWindow);
        channel.Text(TextLevel::Error, error);
        return tools::served::EncodeAnswer(1, error);
    }
    std::string error;
    const AVOutputFormat* format = ResolveMuxer(options.muxer, options.output, &error);
    if (!format) {
        channel.Text(TextLevel::Error, error);
        return tools::served::EncodeAnswer(1, error);
    }
    // A picture muxer makes the request a frame grab; anything else is a conversion and needs
    // conversions to be served.
    const bool grab = IsPictureMuxer(format);
    if (!grab && !conversions)
        return tools::served::EncodeAnswer(2, "only frame grabs are served");
    Watchdog watchdog(channel, stop);
    const int code = grab ? FrameGrab(options, format, channel, stop, watchdog).Run()
                          : Transcoder(options, format, channel, stop, watchdog).Run();
    // Only the exit code goes back here; the run's messages went out through its channel.
    return tools::served::EncodeAnswer(code, {});
}

}  // namespace

int ServeRequests(bool conversions) {
    const int answers = tools::served::TakeAnswerChannel();
    if (answers < 0)
        return 1;
    LimitLibraryLog(20);
    // SIGINT and SIGTERM keep their default: they end the process, and with it the
    // grab under way; the pool then starts another.
    signal(SIGPIPE, SIG_IGN);
    return tools::served::AnswerRequests(answers, [conversions](const std::vector<std::string>& args) {
        // A fresh StopControl per request keeps one request's abort from stopping the next.
        StopControl stop;
        return RunOne(args, stop, conversions);
    });
}

}  // namespace tulmek
