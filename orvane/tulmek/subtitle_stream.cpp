/*
 * Writes one subtitle track into the output, either by copying its packets or by decoding and
 * re-encoding them into another subtitle codec. Open picks the mode and adds the output stream.
 * Write then hands each packet of the source stream to Copy or Convert, depending on whether a
 * decoder was set up. Both move timestamps onto the output timeline by subtracting the input's
 * zeroUs and pass them through Place, which clips to the requested duration; copied packets are
 * written in microseconds, converted ones in milliseconds.
 */
#include "subtitle_stream.h"

#include <algorithm>
#include <cstring>

namespace tulmek {
namespace {

constexpr AVRational kMicroseconds{1, AV_TIME_BASE};
constexpr AVRational kMilliseconds{1, 1000};

}  // namespace

SubtitleStream::~SubtitleStream() = default;

std::unique_ptr<SubtitleStream> SubtitleStream::Open(OutputFile& output, InputFile& input, int sourceIndex,
                                                     AVCodecID target, int64_t durationUs, std::string* error) {
    std::unique_ptr<SubtitleStream> s(new SubtitleStream(output, input, sourceIndex, durationUs));
    const AVStream* st = input.stream(sourceIndex);
    // When the codec already matches, the packets are copied, not re-encoded.
    if (st->codecpar->codec_id == target) {
        s->slot_ = output.AddCopiedStream(st->codecpar, st->time_base, 0);
        return s;
    }
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    const AVCodec* encoder = avcodec_find_encoder(target);
    if (!decoder || !encoder) {
        *error = std::string("cannot turn ") + avcodec_get_name(st->codecpar->codec_id) + " subtitles into " +
                 avcodec_get_name(target);
        return nullptr;
    }
    s->decoder_.reset(avcodec_alloc_context3(decoder));
    s->encoder_.reset(avcodec_alloc_context3(encoder));
    if (!s->decoder_ || !s->encoder_ || avcodec_parameters_to_context(s->decoder_.get(), st->codecpar) < 0) {
        *error = "out of memory";
        return nullptr;
    }
    s->decoder_->pkt_timebase = st->time_base;
    int ret = avcodec_open2(s->decoder_.get(), decoder, nullptr);
    if (ret < 0) {
        *error = std::string("cannot open the ") + decoder->name + " decoder: " + AvError(ret);
        return nullptr;
    }
    // The text encoders take their styles from the decoder's ASS header.
    AVCodecContext* enc = s->encoder_.get();
    enc->time_base = kMilliseconds;
    if (s->decoder_->subtitle_header_size > 0) {
        // The copy gets one extra zeroed byte so the ASS header text is zero-terminated. It must
        // be in place before avcodec_open2 reads it.
        enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(s->decoder_->subtitle_header_size + 1));
        if (!enc->subtitle_header) {
            *error = "out of memory";
            return nullptr;
        }
        memcpy(enc->subtitle_header, s->decoder_->subtitle_header, s->decoder_->subtitle_header_size);
        enc->subtitle_header_size = s->decoder_->subtitle_header_size;
    }
    ret = avcodec_open2(enc, encoder, nullptr);
    if (ret < 0) {
        *error = std::string("cannot open the ") + encoder->name + " encoder: " + AvError(ret);
        return nullptr;
    }
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (!par || avcodec_parameters_from_context(par, enc) < 0) {
        avcodec_parameters_free(&par);
        *error = "out of memory";
        return nullptr;
    }
    s->slot_ = output.AddCopiedStream(par, kMilliseconds, 0);
    avcodec_parameters_free(&par);
    return s;
}

bool SubtitleStream::Place(int64_t* startUs, int64_t* lengthUs) const {
    // A length of 0 means no known end and stays 0. With durationUs 6 s, start 5 s and length 2 s
    // give length 1 s; start -1 s and length 3 s give start 0 and length 2 s; any start of 6 s or
    // later is dropped.
    int64_t end = *lengthUs > 0 ? *startUs + *lengthUs : *startUs;
    if (durationUs_ > 0)
        end = std::min(end, durationUs_);
    const int64_t start = std::max<int64_t>(*startUs, 0);
    if (end < start || (*lengthUs > 0 && end == start) || (durationUs_ > 0 && start >= durationUs_))
        return false;
    *startUs = start;
    *lengthUs = *lengthUs > 0 ? end - start : 0;
    return true;
}

int SubtitleStream::Write(const AVPacket* packet, std::string* error) {
    return decoder_ ? Convert(packet, error) : Copy(packet, error);
}

int SubtitleStream::Copy(const AVPacket* packet, std::string* error) {
    const AVRational tb = input_.stream(sourceIndex_)->time_base;
    // Falls back to dts; a packet with neither is dropped and 0 is returned.
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (ts == AV_NOPTS_VALUE)
        return 0;
    int64_t start = av_rescale_q(ts, tb, kMicroseconds) - input_.zeroUs();
    int64_t length = av_rescale_q(packet->duration, tb, kMicroseconds);
    if (!Place(&start, &length))
        return 0;
    // packet_ is reused: it is referenced here and unreferenced after the write.
    if (av_packet_ref(packet_.get(), packet) < 0)
        return 0;
    packet_->pts = packet_->dts = start;
    packet_->duration = length;
    packet_->pos = -1;
    int ret = output_.Write(slot_, packet_.get(), kMicroseconds);
    av_packet_unref(packet_.get());
    // The return value is negative only when writing fails; every dropped packet returns 0.
    if (ret < 0)
        *error = "cannot write the output file: " + AvError(ret);
    return ret;
}

int SubtitleStream::Convert(const AVPacket* packet, std::string* error) {
    AVSubtitle sub{};
    int got = 0;
    // The decoder takes a non-const packet and this one is const, hence the clone.
    AVPacket* in = av_packet_clone(packet);
    if (!in)
        return 0;
    int ret = avcodec_decode_subtitle2(decoder_.get(), &sub, &got, in);
    av_packet_free(&in);
    if (ret < 0 || !got)
        return 0;  // damaged text is left out
    // sub.pts is in microseconds and the display times are milliseconds after it. With pts 12 s,
    // zeroUs 2 s, start 500 ms and end 3500 ms, start is 10.5 s and length 3 s, later written as
    // pts 10500 and duration 3000 ms.
    int64_t start = (sub.pts != AV_NOPTS_VALUE ? sub.pts : 0) - input_.zeroUs() +
                    av_rescale_q(sub.start_display_time, kMilliseconds, kMicroseconds);
    int64_t length = sub.end_display_time > sub.start_display_time
                         ? av_rescale_q(sub.end_display_time - sub.start_display_time, kMilliseconds, kMicroseconds)
                         : av_rescale_q(packet->duration, input_.stream(sourceIndex_)->time_base, kMicroseconds);
    if (sub.num_rects == 0 || !Place(&start, &length)) {
        avsubtitle_free(&sub);
        return 0;
    }
    sub.pts = start;
    sub.start_display_time = 0;
    sub.end_display_time = static_cast<uint32_t>(av_rescale_q(length, kMicroseconds, kMilliseconds));
    encoded_.resize(1 << 20);
    const int size = avcodec_encode_subtitle(encoder_.get(), encoded_.data(), static_cast<int>(encoded_.size()), &sub);
    avsubtitle_free(&sub);
    // A failed or empty encode drops the cue and returns 0.
    if (size <= 0)
        return 0;
    if (av_new_packet(packet_.get(), size) < 0)
        return 0;
    memcpy(packet_->data, encoded_.data(), static_cast<size_t>(size));
    packet_->pts = packet_->dts = av_rescale_q(start, kMicroseconds, kMilliseconds);
    packet_->duration = av_rescale_q(length, kMicroseconds, kMilliseconds);
    // Each subtitle packet stands alone, so each is marked a keyframe.
    packet_->flags |= AV_PKT_FLAG_KEY;
    ret = output_.Write(slot_, packet_.get(), kMilliseconds);
    av_packet_unref(packet_.get());
    if (ret < 0)
        *error = "cannot write the output file: " + AvError(ret);
    return ret;
}

}  // namespace tulmek
