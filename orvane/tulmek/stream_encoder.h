// One output stream's encoder, whichever library does the work.
#pragma once

#include "libav_util.h"

namespace tulmek {

class StreamEncoder {
public:
    virtual ~StreamEncoder() = default;

    // Fills the output stream's parameters (after the encoder is open).
    virtual int FillParameters(AVCodecParameters* par) const = 0;
    // Adds what the stream carries besides its parameters (rate-control side data).
    virtual void DescribeStream(AVStream*) const {}
    virtual AVRational timeBase() const = 0;
    // Samples per audio frame the encoder needs, 0 when any count will do.
    virtual int frameSize() const = 0;

    // As avcodec_send_frame / avcodec_receive_packet: a null frame starts draining,
    // Receive returns AVERROR(EAGAIN) when it needs more and AVERROR_EOF when drained.
    virtual int Send(AVFrame* frame) = 0;
    virtual int Receive(AVPacket* packet) = 0;
};

}  // namespace tulmek
