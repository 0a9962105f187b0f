// The output container: which muxer writes it and what it can hold.
#pragma once

#include "libav_util.h"

#include <string>
#include <vector>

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

// The MP4 muxer refuses H.263 and AMR, which the 3GPP form of the same file
// format takes: such streams go into an .mp4 through the 3gp muxer.
const AVOutputFormat* FitMuxerToCodecs(const AVOutputFormat* format, const std::vector<AVCodecID>& codecs,
                                       std::vector<std::string>* notes);

// Muxer options that a target format needs (VCD, SVCD and DVD packet sizes and rates).
OptionList MuxerDefaults(const AVOutputFormat* format);

}  // namespace tulmek
