// Tulmek: converts one media file (or grabs one picture of it) in-process with
// FFmpeg's libraries, reporting to the program that started it.
//
// Exit codes: 0 the output is complete; 1 the conversion failed or was stopped;
// 2 the command line is wrong.
// Tulmek --serve-grab, --serve: grabs (and conversions) one after another over a pipe (grab_server.h).

#include "container.h"
#include "frame_grab.h"
#include "grab_server.h"
#include "library_log.h"
#include "options.h"
#include "progress.h"
#include "stop_control.h"
#include "tool_channel.h"
#include "transcoder.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tulmek;

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--serve-grab" || std::string(argv[1]) == "--serve"))
        return ServeRequests(std::string(argv[1]) == "--serve");
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    ParseResult parsed = ParseCommandLine(args, &options);
    if (!parsed.ok) {
        std::fprintf(stderr, "Tulmek: %s\n", parsed.error.c_str());
        return 2;
    }
    // Our own messages say what went wrong; the libraries' only on errors.
    LimitLibraryLog(20);

    StopControl stop;
    stop.InstallSignalHandlers();
    ToolChannel channel;
    channel.SetOnLost([&stop] { stop.Abort(StopReason::ConnectionLost); });
    if (options.hasCallbackWindow && !channel.Connect(options.callbackWindow, options.context)) {
        channel.Text(TextLevel::Error, "cannot reach the callback window " + std::to_string(options.callbackWindow));
        return 1;
    }
    std::string error;
    const AVOutputFormat* format = ResolveMuxer(options.muxer, options.output, &error);
    if (!format) {
        channel.Text(TextLevel::Error, error);
        return 1;
    }
    Watchdog watchdog(channel, stop);
    if (IsPictureMuxer(format))
        return FrameGrab(options, format, channel, stop, watchdog).Run();
    return Transcoder(options, format, channel, stop, watchdog).Run();
}
