/*
 * Wraps the opencore AMR-NB and vo-amrwbenc encoders behind a send/receive pair shaped like
 * libavcodec's. Open picks the mode whose rate is nearest the request. FillParameters describes
 * the mono S16 output stream. Send encodes each frame at once into a queued packet, and Receive
 * hands those packets out in order, with timestamps counted in samples.
 */
#include "amr_encoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <opencore-amrnb/interf_enc.h>
#include <vo-amrwbenc/enc_if.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tulmek {
namespace {

// Bit rates of the modes, in mode order.
constexpr int kNarrowRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
constexpr int kWideRates[] = {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};

constexpr size_t kMaxFrameBytes = 64;  // NB frames are at most 32 bytes, WB 61

template <size_t N>
int NearestMode(const int (&rates)[N], int64_t bitRate) {
    // A non-positive request picks the last, highest mode: 12200 for narrow band, 23850 for wide
    // band.
    if (bitRate <= 0)
        return static_cast<int>(N) - 1;
    int best = 0;
    // The comparison is strict, so a tie keeps the lower mode. For example, 8000 on narrow band is
    // 50 from 7950 and 2200 from 10200, so mode 5 is chosen.
    for (int i = 1; i < static_cast<int>(N); ++i)
        if (std::llabs(rates[i] - bitRate) < std::llabs(rates[best] - bitRate))
            best = i;
    return best;
}

}  // namespace

std::unique_ptr<AmrEncoder> AmrEncoder::Open(EncoderKind kind, int64_t bitRate, Adjustments* notes) {
    std::unique_ptr<AmrEncoder> enc(new AmrEncoder);
    enc->wide_ = kind == EncoderKind::AmrWb;
    if (enc->wide_) {
        enc->mode_ = NearestMode(kWideRates, bitRate);
        enc->bitRate_ = kWideRates[enc->mode_];
        enc->sampleRate_ = 16000;
        enc->frameSize_ = 320;
        enc->state_ = E_IF_init();
    } else {
        enc->mode_ = NearestMode(kNarrowRates, bitRate);
        enc->bitRate_ = kNarrowRates[enc->mode_];
        enc->state_ = Encoder_Interface_init(0);
    }
    // On a failed init, the destructor runs with a null state_ and calls no exit function.
    if (!enc->state_)
        return nullptr;
    // notes is dereferenced only when a positive request differs from the chosen rate.
    if (bitRate > 0 && bitRate != enc->bitRate_)
        notes->push_back("audio bit rate " + std::to_string(bitRate) + " changed to " + std::to_string(enc->bitRate_) +
                         ": the nearest AMR mode");
    return enc;
}

AmrEncoder::~AmrEncoder() {
    if (!state_)
        return;
    if (wide_)
        E_IF_exit(state_);
    else
        Encoder_Interface_exit(state_);
}

int AmrEncoder::FillParameters(AVCodecParameters* par) const {
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = wide_ ? AV_CODEC_ID_AMR_WB : AV_CODEC_ID_AMR_NB;
    par->sample_rate = sampleRate_;
    par->frame_size = frameSize_;
    par->bit_rate = bitRate_;
    par->format = AV_SAMPLE_FMT_S16;
    // The old layout is released before the default is written, so it is not leaked.
    av_channel_layout_uninit(&par->ch_layout);
    av_channel_layout_default(&par->ch_layout, 1);
    return 0;
}

int AmrEncoder::Send(AVFrame* frame) {
    if (draining_)
        return AVERROR_EOF;
    if (!frame) {
        draining_ = true;
        return 0;
    }
    // The filter graph delivers whole frames; only the last one may be short.
    pcm_.assign(static_cast<size_t>(frameSize_), 0);
    const int n = std::min(frame->nb_samples, frameSize_);
    std::memcpy(pcm_.data(), frame->data[0], static_cast<size_t>(n) * sizeof(int16_t));
    uint8_t out[kMaxFrameBytes];
    int bytes = wide_ ? E_IF_encode(state_, mode_, pcm_.data(), out, 0)
                      : Encoder_Interface_Encode(state_, static_cast<Mode>(mode_), pcm_.data(), out, 0);
    // Each accepted frame queues exactly one packet for Receive.
    if (bytes <= 0)
        return AVERROR_EXTERNAL;
    packets_.emplace_back(out, out + bytes);
    return 0;
}

int AmrEncoder::Receive(AVPacket* packet) {
    if (packets_.empty())
        return draining_ ? AVERROR_EOF : AVERROR(EAGAIN);
    const std::vector<uint8_t>& data = packets_.front();
    int ret = av_new_packet(packet, static_cast<int>(data.size()));
    if (ret < 0)
        return ret;
    std::memcpy(packet->data, data.data(), data.size());
    // Timestamps advance by frameSize_, so wide-band packets get 0, 320, 640, and so on.
    packet->pts = packet->dts = nextPts_;
    packet->duration = frameSize_;
    packet->flags |= AV_PKT_FLAG_KEY;
    nextPts_ += frameSize_;
    packets_.pop_front();
    return 0;
}

}  // namespace tulmek
