// AMR narrow-band (opencore-amrnb) and wide-band (vo-amrwbenc): 20 ms frames of
// mono 16-bit samples at 8000 or 16000 Hz, one packet per frame in the storage
// form that the amr, 3gp, 3g2 and mov muxers expect.
#pragma once

#include "encoder_names.h"
#include "stream_encoder.h"
#include "target_limits.h"

#include <deque>
#include <memory>
#include <vector>

namespace tulmek {

class AmrEncoder : public StreamEncoder {
public:
    // The bit rate selects the nearest AMR mode; 0 takes the highest.
    static std::unique_ptr<AmrEncoder> Open(EncoderKind kind, int64_t bitRate, Adjustments* notes);
    ~AmrEncoder() override;

    int FillParameters(AVCodecParameters* par) const override;
    AVRational timeBase() const override { return AVRational{1, sampleRate_}; }
    int frameSize() const override { return frameSize_; }
    int Send(AVFrame* frame) override;
    int Receive(AVPacket* packet) override;

private:
    AmrEncoder() = default;

    bool wide_ = false;
    void* state_ = nullptr;
    int mode_ = 0;
    int sampleRate_ = 8000;
    int frameSize_ = 160;
    int64_t bitRate_ = 0;
    int64_t nextPts_ = 0;
    bool draining_ = false;
    std::vector<int16_t> pcm_;
    std::deque<std::vector<uint8_t>> packets_;
};

}  // namespace tulmek
