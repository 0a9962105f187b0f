/*
 * Opens libavcodec encoders and passes frames and packets through them. OpenVideo and OpenAudio
 * give Open a callback that writes the picture or sound layout into a new codec context. Open
 * applies the common setup and opens the encoder, trying an audio encoder once more without the
 * requested bit rate. FillParameters and DescribeStream then carry the encoder's properties to the
 * muxer's stream, while Send and Receive wrap the codec's send and receive pair.
 */
#include "libav_encoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstring>
#include <functional>

namespace tulmek {
namespace {

// The MPEG family codes the pixel aspect in 8-bit fields.
bool HasByteAspect(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_H263: case AV_CODEC_ID_H263P: case AV_CODEC_ID_FLV1: case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V2: case AV_CODEC_ID_MSMPEG4V3: case AV_CODEC_ID_WMV1: case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_MPEG1VIDEO: case AV_CODEC_ID_MPEG2VIDEO: case AV_CODEC_ID_MJPEG:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::unique_ptr<LibavEncoder> LibavEncoder::Open(const AVCodec* codec, const EncoderSetup& setup,
                                                 const std::function<void(AVCodecContext*)>& layout,
                                                 bool globalHeader, Adjustments* notes, std::string* error) {
    // A bit rate outside what an audio encoder takes (libvorbis, wmav1) is the one value
    // we cannot predict from the encoder's description: try again with its default.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts from a new context; the one from a failed attempt is released at the
        // end of the loop body.
        CodecContextPtr ctx(avcodec_alloc_context3(codec));
        if (!ctx) {
            *error = "out of memory";
            return nullptr;
        }
        layout(ctx.get());
        // On the second attempt bit_rate is left at the context's default.
        const bool dropRate = attempt == 1;
        if (setup.bitRate > 0 && !dropRate)
            ctx->bit_rate = setup.bitRate;
        ctx->rc_max_rate = setup.maxRate;
        ctx->rc_min_rate = setup.minRate;
        // The buffer size is clamped to the int field: 3 000 000 000 becomes INT32_MAX.
        ctx->rc_buffer_size = static_cast<int>(std::min<int64_t>(setup.bufferSize, INT32_MAX));
        if (setup.quantiser >= 0) {
            ctx->flags |= AV_CODEC_FLAG_QSCALE;
            // The quantiser is scaled to lambda units: 2 × FF_QP2LAMBDA (118) gives 236.
            ctx->global_quality = static_cast<int>(std::lround(setup.quantiser * FF_QP2LAMBDA));
        }
        ctx->thread_count = setup.threads;
        ctx->codec_tag = setup.codecTag;
        if (globalHeader)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Options the encoder did not consume stay in the dictionary and are reported as notes
        // after a successful open.
        Dictionary dict(setup.options);
        int ret = avcodec_open2(ctx.get(), codec, dict.address());
        if (ret >= 0) {
            for (const std::string& key : dict.Keys())
                notes->push_back("option " + key + " was not used by the " + codec->name + " encoder");
            if (dropRate)
                notes->push_back("bit rate " + std::to_string(setup.bitRate) + " is refused by the " + codec->name +
                                 " encoder; its default rate is used");
            return std::unique_ptr<LibavEncoder>(new LibavEncoder(std::move(ctx)));
        }
        *error = std::string("cannot open the ") + codec->name + " encoder: " + AvError(ret);
        // Only an audio encoder with a requested bit rate gets the second attempt; otherwise the
        // first error is kept and null returned.
        if (codec->type != AVMEDIA_TYPE_AUDIO || setup.bitRate <= 0)
            break;
    }
    return nullptr;
}

std::unique_ptr<LibavEncoder> LibavEncoder::OpenVideo(const AVCodec* codec, const VideoLayout& layout,
                                                      const EncoderSetup& setup, bool globalHeader, Adjustments* notes,
                                                      std::string* error) {
    return Open(codec, setup, [&](AVCodecContext* ctx) {
        ctx->width = layout.width;
        ctx->height = layout.height;
        ctx->pix_fmt = layout.pixelFormat;
        // An invalid sample aspect becomes 1:1; for the codecs listed above, both terms are then
        // reduced to at most 255, so 4:3 stays as it is.
        AVRational sar = IsValidRational(layout.sampleAspect) ? layout.sampleAspect : AVRational{1, 1};
        if (HasByteAspect(codec->id))
            av_reduce(&sar.num, &sar.den, sar.num, sar.den, 255);
        ctx->sample_aspect_ratio = sar;
        ctx->framerate = layout.frameRate;
        // The time base is one frame: 25/1 gives 1/25.
        ctx->time_base = av_inv_q(layout.frameRate);
    }, globalHeader, notes, error);
}

std::unique_ptr<LibavEncoder> LibavEncoder::OpenAudio(const AVCodec* codec, const AudioLayout& layout,
                                                      const EncoderSetup& setup, bool globalHeader, Adjustments* notes,
                                                      std::string* error) {
    return Open(codec, setup, [&](AVCodecContext* ctx) {
        ctx->sample_rate = layout.sampleRate;
        ctx->sample_fmt = layout.sampleFormat;
        // The layout is libavcodec's default for the channel count alone.
        av_channel_layout_default(&ctx->ch_layout, layout.channels);
        // The time base is one sample: 48000 Hz gives 1/48000.
        ctx->time_base = AVRational{1, layout.sampleRate};
    }, globalHeader, notes, error);
}

int LibavEncoder::FillParameters(AVCodecParameters* par) const {
    return avcodec_parameters_from_context(par, context_.get());
}

void LibavEncoder::DescribeStream(AVStream* stream) const {
    // The MPEG muxers size their buffers from the encoder's rate-control properties.
    for (int i = 0; i < context_->nb_coded_side_data; ++i) {
        const AVPacketSideData& sd = context_->coded_side_data[i];
        if (uint8_t* dst = av_stream_new_side_data(stream, sd.type, sd.size))
            memcpy(dst, sd.data, sd.size);
    }
    if (context_->codec_type == AVMEDIA_TYPE_VIDEO)
        stream->avg_frame_rate = context_->framerate;
}

// 0 means any frame size: video and audio encoders with variable frame sizes give 0, the others
// their fixed frame_size.
int LibavEncoder::frameSize() const {
    if (context_->codec_type != AVMEDIA_TYPE_AUDIO)
        return 0;
    if (context_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
        return 0;
    return context_->frame_size;
}

int LibavEncoder::Send(AVFrame* frame) {
    if (frame && context_->codec_type == AVMEDIA_TYPE_VIDEO) {
        frame->pict_type = AV_PICTURE_TYPE_NONE;  // let the encoder place key frames
        if (context_->flags & AV_CODEC_FLAG_QSCALE)
            frame->quality = context_->global_quality;  // libxvid takes its quantiser from here
    }
    return avcodec_send_frame(context_.get(), frame);
}

int LibavEncoder::Receive(AVPacket* packet) { return avcodec_receive_packet(context_.get(), packet); }

}  // namespace tulmek
