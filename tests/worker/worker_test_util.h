// Helpers shared by the worker tests.
#pragma once

#include "common/tools/thumbnail.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Grabs frames with the encoding tool and records the times asked for.
struct RecordingGrabber {
    explicit RecordingGrabber(std::vector<int64_t>& times) : times_(times) {
        grab = [this](const std::string& media, const std::string& picture, int64_t timeMs, int32_t*) {
            times_.push_back(timeMs);
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(timeMs) / 1000.0);
            const auto r = testsupport::Run({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-ss",
                                             seconds, "-i", media, "-frames:v", "1", "-f", "image2", "-c:v",
                                             "mjpeg", "-y", picture});
            return r.exitCode == 0 && std::filesystem::exists(picture) ? 0 : -1;
        };
    }
    tools::FrameGrabber grab;

private:
    std::vector<int64_t>& times_;
};

// The scratch pictures ("~CR...") in the temporary folder.
inline std::set<std::string> TempScratchFiles() {
    const char* tmp = std::getenv("TMPDIR");
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(tmp && *tmp ? tmp : "/tmp", ec))
        if (e.path().filename().string().rfind("~CR", 0) == 0)
            names.insert(e.path().filename().string());
    return names;
}
