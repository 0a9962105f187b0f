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
        grab = [this](const std::string& media, const std::string& picture, int64_t timeMs, int32_t* cancel) {
            times_.push_back(timeMs);
            return encoder_(media, picture, timeMs, cancel);
        };
    }
    tools::FrameGrabber grab;

private:
    std::vector<int64_t>& times_;
    tools::FrameGrabber encoder_ =
        tools::MakeEncoderGrabber(testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets");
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
