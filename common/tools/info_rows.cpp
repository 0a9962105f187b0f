#include "info_rows.h"

#include <algorithm>
#include <filesystem>

#include "common/tools/formatters.h"

namespace tools {

namespace {

// Whole kilobits, so that the file's and its streams' rates read alike.
std::string Kbps(int32_t bitRate) { return bitRate > 0 ? std::to_string(bitRate / 1000) + " kbps" : ""; }

}  // namespace

void AddInfoRows(std::vector<InfoRow>& rows, const MediaInfo& info, const std::string& path) {
    rows.push_back({"File Name", std::filesystem::path(path).filename().string()});
    rows.push_back({"File Size", FormatGroupedNumber(info.size)});
    rows.push_back({"Duration", info.duration > 0 ? FormatMicroseconds(info.duration, false, true, true) : ""});
    rows.push_back({"Format", info.format});
    rows.push_back({"Bit Rate", Kbps(info.bitRate)});

    const size_t count = std::min(static_cast<size_t>(std::max(info.streamCount, 0)), info.streams.size());
    for (size_t i = 0; i < count; ++i) {
        const MediaStream& s = info.streams[i];
        const std::string number = "Stream #" + std::to_string(i + 1);
        if (s.type == kStreamTypeVideo) {
            rows.push_back({number, "Video"});
            rows.push_back({"Format", s.format});
            rows.push_back({"Width x Height", FormatTwo(s.width, s.height, "%d x %d")});
            rows.push_back({"Frame Rate", FormatFrameRate(s.frameRateNum, s.frameRateDen, "%.3f", true, false)});
        } else if (s.type == kStreamTypeAudio) {
            rows.push_back({number, "Audio"});
            rows.push_back({"Format", s.format});
            rows.push_back({"Channels", FormatChannels(s.channels, true)});
            rows.push_back({"Sample Rate", std::to_string(s.sampleRate)});
        } else {
            continue;
        }
        if (s.bitRate > 0)
            rows.push_back({"Bit Rate", Kbps(s.bitRate)});
    }
}

}  // namespace tools
