// What the output streams will be: the requested values, filled from the source
// where none was asked for, and moved only where the encoder or the container
// would refuse them. Every such move is described in the adjustment list.
#pragma once

#include "encoder_names.h"
#include "libav_util.h"
#include "options.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <string>
#include <string_view>
#include <vector>

namespace tulmek {

using Adjustments = std::vector<std::string>;

// Video CD, Super Video CD and DVD: fixed sizes, rates and rate control.
struct DiscStandard {
    std::string_view label;
    int palWidth, palHeight, ntscWidth, ntscHeight;
    int64_t bitRate;   // used when none is given
    int64_t maxRate;   // 0: same as the bit rate (constant rate)
    int64_t bufferSize;
    int gopPal, gopNtsc;
    int audioRate;
    bool wideAllowed;  // 16:9 besides 4:3
};
const DiscStandard* FindDiscStandard(const AVOutputFormat* format);

struct VideoSource {
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational sampleAspect{0, 1};
    AVRational frameRate{25, 1};
};

struct VideoPlan {
    CropEdges crop;
    int width = 0, height = 0;           // after crop and scale
    AVRational frameRate{25, 1};
    AVRational displayAspect{0, 1};      // {0,1}: keep the source's
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    bool palette = false;                // GIF: an optimised palette per frame
};

struct AudioSource {
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
};

struct AudioPlan {
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
};

// Returns false with *error set when no usable picture remains (crop larger than the frame).
bool PlanVideo(const Options& options, const VideoSource& source, const EncoderChoice& encoder,
               const AVOutputFormat* format, VideoPlan* plan, Adjustments* adjustments, std::string* error);

void PlanAudio(const AudioOptions& options, const AudioSource& source, const EncoderChoice& encoder,
               const AVOutputFormat* format, AudioPlan* plan, Adjustments* adjustments);

// A frame rate that the stream's own timing suggests, sane for an output.
AVRational SaneFrameRate(AVRational guessed, AVRational average);

}  // namespace tulmek
