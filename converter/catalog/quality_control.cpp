#include "converter/catalog/quality_control.h"

namespace catalog {
namespace {

// x264 and x265 share their preset names.
constexpr std::string_view kX26xSpeeds[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                            "medium", "slow", "slower", "veryslow"};
// SVT-AV1 numbers its presets, 13 the fastest.
constexpr std::string_view kSvtAv1Speeds[] = {"13", "12", "11", "10", "9", "8", "7",
                                              "6", "5", "4", "3", "2", "1", "0"};
// libvpx: the "cpu-used" levels of its good-quality mode, 8 the fastest.
constexpr std::string_view kVpxSpeeds[] = {"8", "7", "6", "5", "4", "3", "2", "1", "0"};

constexpr QualityControl kControls[] = {
    {"libx264", 0, 51, 23, kX26xSpeeds, "medium"},
    {"libx265", 0, 51, 28, kX26xSpeeds, "medium"},
    {"libsvtav1", 1, 63, 35, kSvtAv1Speeds, "10"},
    {"libvpx-vp9", 0, 63, 31, kVpxSpeeds, "1"},
};

}  // namespace

const QualityControl* FindQualityControl(std::string_view encoderName) {
    for (const QualityControl& control : kControls)
        if (control.encoderName == encoderName)
            return &control;
    return nullptr;
}

}  // namespace catalog
