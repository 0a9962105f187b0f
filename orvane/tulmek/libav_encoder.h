// An encoder of libavcodec.
#pragma once

#include "encoder_setup.h"
#include "stream_encoder.h"

#include <functional>
#include <memory>
#include <string>

namespace tulmek {

// The picture or the sound that reaches the encoder (the filter graph's output).
struct VideoLayout {
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    // Defaults are square pixels and 25 frames per second.
    AVRational sampleAspect{1, 1};
    AVRational frameRate{25, 1};
};
struct AudioLayout {
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int channels = 0;
};

// Owns one AVCodecContext and answers the StreamEncoder calls from it; the constructor is private,
// so instances come only from OpenVideo and OpenAudio.
class LibavEncoder : public StreamEncoder {
public:
    // The result is null when no encoder could be opened; error and notes are out-parameters.
    static std::unique_ptr<LibavEncoder> OpenVideo(const AVCodec* codec, const VideoLayout& layout,
                                                   const EncoderSetup& setup, bool globalHeader, Adjustments* notes,
                                                   std::string* error);
    static std::unique_ptr<LibavEncoder> OpenAudio(const AVCodec* codec, const AudioLayout& layout,
                                                   const EncoderSetup& setup, bool globalHeader, Adjustments* notes,
                                                   std::string* error);

    int FillParameters(AVCodecParameters* par) const override;
    void DescribeStream(AVStream* stream) const override;
    AVRational timeBase() const override { return context_->time_base; }
    int frameSize() const override;
    int Send(AVFrame* frame) override;
    int Receive(AVPacket* packet) override;

private:
    explicit LibavEncoder(CodecContextPtr context) : context_(std::move(context)) {}
    // The layout function is handed the context, so each public opener can write its own picture
    // or sound fields into it.
    static std::unique_ptr<LibavEncoder> Open(const AVCodec* codec, const EncoderSetup& setup,
                                              const std::function<void(AVCodecContext*)>& layout, bool globalHeader,
                                              Adjustments* notes, std::string* error);

    // Freed through avcodec_free_context when the encoder is destroyed.
    CodecContextPtr context_;
};

}  // namespace tulmek
