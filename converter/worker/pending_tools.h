// Stand-ins for the encoder, temporary-file guard, prober and catalogue calls
// until their branches land. They fail every conversion.
#pragma once

#include "common/tools/encode_params.h"
#include "common/tools/media_info.h"
#include "common/tools/tool_message.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace catalog {
class FormatPreset;
}

namespace converter::pending {

class ToolListener {
public:
    virtual ~ToolListener() = default;
    virtual int32_t OnToolEvent(void* sender, int32_t kind, int32_t count, const intptr_t* data) = 0;
};

class Encoder {
public:
    int InitWithListener(const std::string&, const std::string&, int64_t, ToolListener*) { return 0; }
    tools::EncodeParams& Params() { return params_; }
    int Encode(int32_t*) { return -1; }

private:
    tools::EncodeParams params_;
};

class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    ~TempFileGuard() {
        std::error_code ec;
        for (int i = 0; i < 10000 && std::filesystem::exists(path_, ec); ++i) {
            if (std::filesystem::remove(path_, ec))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

private:
    std::string path_;
};

inline int ProbeMediaFile(const std::string&, tools::MediaInfo&, int32_t*) { return -1; }

inline bool HasOnlyAudio(const tools::MediaInfo& info) {
    return info.videoStreams.empty() && !info.audioStreams.empty();
}
inline bool IsSingleStillPicture(const tools::MediaInfo&) { return false; }

}  // namespace converter::pending
