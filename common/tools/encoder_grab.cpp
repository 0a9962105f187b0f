// The frame grab behind thumbnails: one picture at a time through the encoder.
#include "encoder.h"

#include <filesystem>

namespace tools {

int Encoder::GrabFrame(const std::string& mediaPath, const std::string& picturePath, int32_t timeMs,
                       const char* muxer, int32_t* cancel) {
    Encoder grabber;
    grabber.InitWithListener(ToolPath(), PresetsFolder(), 0, nullptr);
    EncodeParams& params = grabber.Params();
    Reset(params);
    params.inputPath = mediaPath;
    params.outputPath = picturePath;
    params.start = timeMs;
    params.muxer = muxer ? muxer : "image2";
    params.frameCount = 1;
    const int result = grabber.Encode(cancel);
    if (result != 0)
        return result;
    std::error_code ec;
    return std::filesystem::exists(picturePath, ec) ? 0 : -1;
}

}  // namespace tools
