// One libavfilter graph per output stream: a buffer source fed with decoded frames,
// a chain described as text, and a sink that hands frames to the encoder.
#pragma once

#include "libav_util.h"
#include "options.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <memory>
#include <string>

namespace tulmek {

// What the chains do.
struct VideoChain {
    int64_t endUs = 0;            // drop frames from here on; 0: no end
    std::string upright;          // filters that turn a rotated picture upright
    CropEdges crop;
    AVRational frameRate{0, 1};   // constant output rate
    bool rateFromZero = true;     // the first frame is at 0 (fills a late start)
    int width = 0, height = 0;
    AVRational displayAspect{0, 1};
    std::string drawOn;           // filters that draw on the scaled picture (subtitles)
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    bool palette = false;         // an optimised palette per frame (GIF)
};
struct AudioChain {
    int64_t endUs = 0;
    bool padFromZero = true;      // silence before a late first sample
    double volume = 1.0;
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int channels = 0;
};

// The text form of the chains (filters in the order they run).
std::string DescribeVideoChain(const VideoChain& chain);
std::string DescribeAudioChain(const AudioChain& chain);

// What the buffer source receives.
struct VideoInput {
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational timeBase{1, 25};
    AVRational sampleAspect{0, 1};
    AVRational frameRate{0, 1};
    bool Matches(const AVFrame* frame) const;
};
struct AudioInput {
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    uint64_t channelMask = 0;    // for native layouts
    std::string layoutName;      // as abuffer reads it
    AVRational timeBase{1, 1};
    bool Matches(const AVFrame* frame) const;
};

VideoInput VideoInputOf(const AVFrame* frame, AVRational timeBase, AVRational frameRate);
AudioInput AudioInputOf(const AVFrame* frame);  // time base 1/sample rate

class FilterGraph {
public:
    static std::unique_ptr<FilterGraph> CreateVideo(const VideoInput& input, const std::string& chain, int threads,
                                                    std::string* error);
    static std::unique_ptr<FilterGraph> CreateAudio(const AudioInput& input, const std::string& chain, int threads,
                                                    std::string* error);

    // The frame's reference is taken over.
    int Push(AVFrame* frame);
    // Ends the input at `endPts` (input time base), where the last frame stops.
    int Close(int64_t endPts);
    // AVERROR(EAGAIN) when it needs more input, AVERROR_EOF when it is done.
    int Pull(AVFrame* frame);
    // Whole frames of n samples for encoders with a fixed frame size.
    void SetFrameSize(int samples);

    AVRational timeBase() const;
    int width() const;
    int height() const;
    AVPixelFormat pixelFormat() const;
    AVRational sampleAspect() const;
    AVRational frameRate() const;
    int sampleRate() const;
    AVSampleFormat sampleFormat() const;
    int channels() const;

private:
    static std::unique_ptr<FilterGraph> Create(const char* sourceName, const std::string& sourceArgs,
                                               const char* sinkName, const std::string& chain, int threads,
                                               std::string* error);
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace tulmek
