// The frame grab behind thumbnails: one picture at a time through the encoder.
#include "encoder.h"

#include "common/tools/served_tools.h"
#include "platform/command_line.h"
#include "platform/process_runner.h"

#include <filesystem>

namespace tools {

int Encoder::GrabFrame(const std::string& mediaPath, const std::string& picturePath, int32_t timeMs,
                       const char* muxer, int32_t* cancel) {
    // A separate Encoder keeps this object's params_ and listener untouched; because it has no
    // listener, its Encode reports to nobody.
    Encoder grabber;
    grabber.InitWithListener(ToolPath(), PresetsFolder(), 0, nullptr);
    EncodeParams& params = grabber.Params();
    Reset(params);
    params.inputPath = mediaPath;
    params.outputPath = picturePath;
    params.start = timeMs;
    params.muxer = muxer ? muxer : "image2";
    params.frameCount = 1;
    int result;
    // When a served pool exists for this tool path, the command goes to it rather than to a new
    // tool process.
    if (ServedPool* pool = GrabberPool(ToolPath())) {
        // The one-file command line's arguments, handed to a served grabber.
        std::vector<std::string> args = platform::SplitCommandLine(grabber.BuildCommand(params) + " -context " +
                                                                   std::to_string(grabber.Context()));
        // The first word of the split command line is dropped before the remaining words go to the
        // pool.
        if (!args.empty())
            args.erase(args.begin());
        const ServedAnswer answer = pool->Call(args, ServedTimeLimitMs(mediaPath, ServedTimeFloorMs()), cancel);
        // Success needs an answer with exit code 0; no answer or any other code gives -1, and a
        // set cancel flag then overrides either outcome with 1.
        result = answer.answered() && answer.exitCode == 0 ? 0 : -1;
        if (cancel && platform::ReadCancelFlag(cancel) != 0)
            result = 1;
    } else {
        result = grabber.Encode(cancel);
    }
    // Even a successful run counts only if the picture file now exists; a filesystem error while
    // checking also gives -1.
    if (result != 0)
        return result;
    std::error_code ec;
    return std::filesystem::exists(picturePath, ec) ? 0 : -1;
}

}  // namespace tools
