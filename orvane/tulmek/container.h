// The output container: which muxer writes it and what it can hold.
#pragma once

#include "libav_util.h"

#include <string>

namespace tulmek {

// The muxer named by "-f", or the one the output file's extension implies.
// Returns null with *error set when there is none.
const AVOutputFormat* ResolveMuxer(const std::string& muxerName, const std::string& outputPath, std::string* error);

// Whether the container gets a video or an audio stream at all. mp3, flac and aiff
// name a picture codec as their default video codec, which means cover art.
bool MuxerTakesVideo(const AVOutputFormat* format);
bool MuxerTakesAudio(const AVOutputFormat* format);

// image2: the output is one picture file.
bool IsPictureMuxer(const AVOutputFormat* format);

// Muxer options that a target format needs (VCD, SVCD and DVD packet sizes and rates).
OptionList MuxerDefaults(const AVOutputFormat* format);

}  // namespace tulmek
