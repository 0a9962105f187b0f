/*
 * Turns a file's own job settings into encoding parameters, and finds the muxer libavformat picks
 * for an output extension.
 */
#include "convert_job.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace converter {

std::string MuxerForExtension(const std::string& extension) {
    if (extension.empty())
        return {};
    // av_guess_format matches on a file name, so the extension goes onto a dummy name.
    const std::string name = "output" + extension;
    const AVOutputFormat* format = av_guess_format(nullptr, name.c_str(), nullptr);
    return format && format->name ? format->name : std::string();
}

void ApplyJobToParams(tools::EncodeParams& params, const std::string& tempPath, ConvertItem& item) {
    params.inputPath = item.sourcePath;
    params.outputPath = tempPath;
    params.start = item.cutStart < 0 ? 0 : item.cutStart;
    if (item.cutEnd > 0 && item.cutEnd <= item.cutStart)
        item.cutEnd = -1;
    if (item.cutEnd > 0)
        params.duration = item.cutEnd - params.start + 1;
    params.volume = item.volume;
}

}  // namespace converter
