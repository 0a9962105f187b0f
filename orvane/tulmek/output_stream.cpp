/*
 * Turns one source stream's packets into packets written to its OutputFile slot. Decode feeds the
 * decoder; HandleFrame places each frame on the output timeline and, on the first frame, plans the
 * chain, builds the filter graph and opens the encoder. Filter pushes frames into the graph,
 * DrainGraph pulls filtered frames into Encode, and WritePackets hands encoder packets to the slot
 * reserved at construction. Finish drains the decoder, may pad audio with silence, then closes the
 * graph and flushes the encoder. done_ is set by encoder end of stream or by Drop, and each stage
 * stops early once it is set.
 */
#include "output_stream.h"

#include "amr_encoder.h"
#include "encoder_setup.h"
#include "libav_encoder.h"
#include "source_carry.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

namespace tulmek {

// The output slot is reserved while the members are initialised, so slot order follows the order
// in which streams are constructed.
OutputStream::OutputStream(StreamContext& context, InputFile& input, int sourceIndex, EncoderChoice encoder,
                           std::optional<PresetFile> preset)
    : ctx_(context),
      input_(input),
      stream_(input.stream(sourceIndex)),
      sourceIndex_(sourceIndex),
      type_(input.stream(sourceIndex)->codecpar->codec_type),
      choice_(std::move(encoder)),
      preset_(std::move(preset)),
      slot_(context.output.ReserveStream()),
      filtered_(MakeFrame()),
      packet_(MakePacket()) {
    // Only video uses sourceRate_, to step timestamps of frames without a duration and to describe
    // the graph input; audio keeps the 25/1 default, which it never reads.
    if (type_ == AVMEDIA_TYPE_VIDEO)
        sourceRate_ = SaneFrameRate(av_guess_frame_rate(input.context(), stream_, nullptr), stream_->avg_frame_rate);
}

OutputStream::~OutputStream() = default;

bool OutputStream::OpenDecoder(std::string* error) {
    decoder_ = Decoder::Open(input_.context(), stream_, ctx_.threads, error);
    return decoder_ != nullptr;
}

void OutputStream::Report(const Adjustments& notes) {
    for (const std::string& note : notes)
        ctx_.channel.Text(TextLevel::Info, note);
}

void OutputStream::Drop(const std::string& why) {
    // A stream whose encoder is open, or one already dropped, is left alone, so a described slot
    // is never removed and the warning is not given twice.
    if (initialized())
        return;
    ctx_.channel.Text(TextLevel::Warning, why);
    ctx_.output.DropStream(slot_);
    dropped_ = done_ = true;
}

// ---------------------------------------------------------------- decoding

int OutputStream::Decode(const AVPacket* packet, std::string* error) {
    // After decoder end of stream no more input is accepted; finished streams ignore packets.
    if (done_ || decoderDrained_)
        return 0;
    int ret = decoder_->Send(packet);
    // EAGAIN and EOF fall through to the receive loop. Any other error is counted, gives a warning
    // only on the first one, and returns 0 so the conversion goes on.
    if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        // Damaged data: skip it and keep what decodes.
        if (decodeErrors_++ == 0)
            ctx_.channel.Text(TextLevel::Warning, std::string("damaged ") + av_get_media_type_string(type_) +
                                                      " data in '" + input_.path() + "' is skipped (" + AvError(ret) +
                                                      ")");
        return 0;
    }
    // One frame is reused for every receive; it is unreferenced after HandleFrame so the next
    // receive can fill it.
    FramePtr frame = MakeFrame();
    while (!done_) {
        ret = decoder_->Receive(frame.get());
        if (ret == AVERROR(EAGAIN))
            break;
        if (ret == AVERROR_EOF) {
            decoderDrained_ = true;
            break;
        }
        // Receive errors are counted silently, and receiving is tried again.
        if (ret < 0) {
            ++decodeErrors_;
            continue;
        }
        ret = HandleFrame(frame.get(), error);
        av_frame_unref(frame.get());
        if (ret < 0)
            return ret;
    }
    return 0;
}

int OutputStream::Finish(std::string* error) {
    if (done_)
        return 0;
    if (!decoderDrained_) {
        // A null packet puts the decoder into drain mode, and the receive loop then collects its
        // remaining frames.
        int ret = Decode(nullptr, error);
        if (ret < 0)
            return ret;
        decoderDrained_ = true;
    }
    // Draining may have ended the encoder, for example through the video frame limit.
    if (done_)
        return 0;
    // With no graph, no frame ever arrived and no encoder exists, so the slot is dropped and the
    // header can be written without it.
    if (!graph_) {
        Drop(std::string("no ") + av_get_media_type_string(type_) + " could be decoded from '" + input_.path() +
             "'; the output has none");
        return 0;
    }
    // Padding applies only to audio, and only after PadUntil was given a positive end.
    if (type_ == AVMEDIA_TYPE_AUDIO && padUntilUs_ > 0) {
        int ret = PadWithSilence(error);
        if (ret < 0)
            return ret;
        if (done_)
            return 0;
    }
    // The graph input is closed at nextPts_, where the last frame ended. Filter(nullptr) then
    // drains the graph and flushes the encoder once the graph reports EOF.
    int ret = graph_->Close(nextPts_);
    if (ret < 0) {
        *error = "filtering failed: " + AvError(ret);
        return ret;
    }
    return Filter(nullptr, error);
}

int OutputStream::PadWithSilence(std::string* error) {
    const int rate = audioInput_.sampleRate;
    // Converts the end from microseconds to samples, the unit PlaceOnTimeline gives nextPts_. For
    // example, 2,000,000 µs at 48000 Hz gives 96000; from nextPts_ 90000 that means chunks of 4096
    // and 1904 samples.
    const int64_t end = av_rescale(padUntilUs_, rate, AV_TIME_BASE);
    // NOPTS means no frame was ever placed, so there is no point to continue from.
    if (nextPts_ == AV_NOPTS_VALUE || nextPts_ >= end)
        return 0;
    AVChannelLayout layout{};
    // The layout comes from the channel mask, or from the default order for the channel count when
    // the mask is zero or rejected.
    if (audioInput_.channelMask == 0 || av_channel_layout_from_mask(&layout, audioInput_.channelMask) < 0)
        av_channel_layout_default(&layout, audioInput_.channels);
    FramePtr silence = MakeFrame();
    int ret = silence ? 0 : AVERROR(ENOMEM);
    while (ret >= 0 && nextPts_ < end && !done_) {
        const int count = static_cast<int>(std::min<int64_t>(end - nextPts_, 4096));
        silence->format = audioInput_.sampleFormat;
        silence->sample_rate = rate;
        silence->nb_samples = count;
        // The frame is unreferenced each round, so its layout and buffer must be set up again
        // every time.
        ret = av_channel_layout_copy(&silence->ch_layout, &layout);
        if (ret >= 0)
            ret = av_frame_get_buffer(silence.get(), 0);
        if (ret < 0) {
            *error = "out of memory";
            break;
        }
        av_samples_set_silence(silence->extended_data, 0, count, audioInput_.channels, audioInput_.sampleFormat);
        silence->pts = nextPts_;
        nextPts_ += count;
        ret = Filter(silence.get(), error);  // takes the frame's data
        av_frame_unref(silence.get());
    }
    // The layout is released after the loop on every path.
    av_channel_layout_uninit(&layout);
    return ret;
}

// The frame's time on the output timeline, in the filter graph's input time base.
void OutputStream::PlaceOnTimeline(AVFrame* frame) {
    int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (type_ == AVMEDIA_TYPE_VIDEO) {
        ts = ts != AV_NOPTS_VALUE ? ts - input_.ZeroIn(stream_->time_base) : nextPts_;
        if (ts == AV_NOPTS_VALUE)
            ts = 0;
        int64_t step = frame->pkt_duration > 0 ? frame->pkt_duration
                                               : av_rescale_q(1, av_inv_q(sourceRate_), stream_->time_base);
        nextPts_ = ts + std::max<int64_t>(step, 1);
    } else {
        const AVRational audioBase{1, frame->sample_rate};
        ts = ts != AV_NOPTS_VALUE ? av_rescale_q(ts - input_.ZeroIn(stream_->time_base), stream_->time_base, audioBase)
                                  : nextPts_;
        if (ts == AV_NOPTS_VALUE)
            ts = 0;
        nextPts_ = ts + frame->nb_samples;
    }
    frame->pts = ts;
}

int OutputStream::HandleFrame(AVFrame* frame, std::string* error) {
    // A frame without a sample rate would produce a time base with a zero denominator, so it is
    // skipped.
    if (type_ == AVMEDIA_TYPE_AUDIO && frame->sample_rate <= 0)
        return 0;
    PlaceOnTimeline(frame);
    if (!encoder_) {
        int ret = Init(frame, error);
        if (ret < 0)
            return ret;
    } else if (type_ == AVMEDIA_TYPE_VIDEO ? !videoInput_.Matches(frame) : !audioInput_.Matches(frame)) {
        // The source changed its picture size or sound layout: flush what the old
        // filters hold and continue with new ones into the same encoder.
        bool ended = false;
        // The old graph is closed at the new frame's time, so its output ends where the new input
        // begins.
        int ret = graph_->Close(frame->pts);
        if (ret >= 0)
            ret = DrainGraph(&ended, error);
        if (ret < 0)
            return ret;
        // Draining the old graph may have ended the encoder.
        if (done_)
            return 0;
        // first=false keeps the rebuilt chain from restarting the output at zero; the encoder
        // stays open.
        ret = BuildGraph(frame, false, error);
        if (ret < 0)
            return ret;
    }
    return Filter(frame, error);
}

// ---------------------------------------------------------------- set-up

int OutputStream::Init(const AVFrame* frame, std::string* error) {
    int ret = type_ == AVMEDIA_TYPE_VIDEO ? InitVideo(frame, error) : InitAudio(frame, error);
    if (ret < 0)
        return ret;
    // The slot is described only after the encoder opens, because its parameters come from the
    // encoder.
    ret = ctx_.output.SetStream(slot_, *encoder_);
    if (ret < 0)
        *error = "cannot describe the output stream: " + AvError(ret);
    return ret;
}

int OutputStream::InitVideo(const AVFrame* frame, std::string* error) {
    VideoSource source;
    source.width = frame->width;
    source.height = frame->height;
    source.pixelFormat = static_cast<AVPixelFormat>(frame->format);
    source.sampleAspect = av_guess_sample_aspect_ratio(input_.context(), stream_, const_cast<AVFrame*>(frame));
    // A picture marked as rotated is turned first; everything after sees it upright.
    const Orientation orientation = OrientationOf(stream_);
    // For sideways rotations, width and height swap and the aspect ratio inverts. For example,
    // 1920x1080 at 4:3 becomes 1080x1920 at 3:4.
    if (orientation.swapsSides) {
        std::swap(source.width, source.height);
        if (IsValidRational(source.sampleAspect))
            source.sampleAspect = av_inv_q(source.sampleAspect);
    }
    videoChain_.upright = orientation.filters;
    videoChain_.drawOn = ctx_.burnFilter;
    source.frameRate = sourceRate_;
    VideoPlan plan;
    Adjustments notes;
    if (!PlanVideo(ctx_.options, source, choice_, ctx_.format, &plan, &notes, error))
        return AVERROR(EINVAL);
    // The note about the encoder choice is reported before the planning notes.
    if (!choice_.note.empty())
        notes.insert(notes.begin(), choice_.note);
    videoChain_.endUs = ctx_.options.durationUs;
    videoChain_.crop = plan.crop;
    videoChain_.frameRate = plan.frameRate;
    videoChain_.width = plan.width;
    videoChain_.height = plan.height;
    videoChain_.displayAspect = plan.displayAspect;
    videoChain_.pixelFormat = plan.pixelFormat;
    videoChain_.palette = plan.palette;
    int ret = BuildGraph(frame, true, error);
    if (ret < 0)
        return ret;
    VideoLayout layout;
    // The encoder is sized from what the built graph actually outputs, so it matches the filtered
    // frames; only the frame rate comes from the plan.
    layout.width = graph_->width();
    layout.height = graph_->height();
    layout.pixelFormat = graph_->pixelFormat();
    layout.sampleAspect = graph_->sampleAspect();
    layout.frameRate = plan.frameRate;
    EncoderSetup setup = SetUpVideoEncoder(ctx_.options, choice_, ctx_.format, plan,
                                           preset_ ? &*preset_ : nullptr, &notes);
    encoder_ = LibavEncoder::OpenVideo(choice_.codec, layout, setup, ctx_.output.needsGlobalHeader(), &notes, error);
    // Notes are reported even when the encoder failed to open.
    Report(notes);
    return encoder_ ? 0 : AVERROR(EINVAL);
}

int OutputStream::InitAudio(const AVFrame* frame, std::string* error) {
    AudioSource source;
    source.sampleRate = frame->sample_rate;
    source.channels = frame->ch_layout.nb_channels;
    source.sampleFormat = static_cast<AVSampleFormat>(frame->format);
    AudioPlan plan;
    Adjustments notes;
    PlanAudio(ctx_.options.audio, source, choice_, ctx_.format, &plan, &notes);
    if (!choice_.note.empty())
        notes.insert(notes.begin(), choice_.note);
    audioChain_.endUs = ctx_.options.durationUs;
    // The volume option is scaled so that 256 means unchanged: 512 gives 2.0.
    audioChain_.volume = ctx_.options.audio.volume / 256.0;
    audioChain_.sampleRate = plan.sampleRate;
    audioChain_.sampleFormat = plan.sampleFormat;
    audioChain_.channels = plan.channels;
    int ret = BuildGraph(frame, true, error);
    if (ret < 0)
        return ret;
    EncoderSetup setup = SetUpAudioEncoder(ctx_.options, choice_, plan, preset_ ? &*preset_ : nullptr, &notes);
    // Libav encoders use the graph's output layout; the other kinds open AmrEncoder with only the
    // bit rate.
    if (choice_.kind == EncoderKind::Libav) {
        AudioLayout layout{graph_->sampleRate(), graph_->sampleFormat(), graph_->channels()};
        encoder_ = LibavEncoder::OpenAudio(choice_.codec, layout, setup, ctx_.output.needsGlobalHeader(), &notes, error);
    } else {
        encoder_ = AmrEncoder::Open(choice_.kind, setup.bitRate, &notes);
        if (!encoder_)
            *error = "cannot start the " + choice_.name + " encoder";
    }
    Report(notes);
    if (!encoder_)
        return AVERROR(EINVAL);
    // An encoder with a fixed frame size gets graph output of exactly that many samples. The first
    // graph is built before the encoder exists, so the size is set here; BuildGraph sets it again
    // on rebuilt graphs.
    if (encoder_->frameSize() > 0)
        graph_->SetFrameSize(encoder_->frameSize());
    return 0;
}

int OutputStream::BuildGraph(const AVFrame* frame, bool first, std::string* error) {
    // Only the first graph starts the output at zero; later ones continue where it stopped.
    std::string chain;
    if (type_ == AVMEDIA_TYPE_VIDEO) {
        videoChain_.rateFromZero = first;
        // The input description is kept so HandleFrame can test later frames with Matches.
        videoInput_ = VideoInputOf(frame, stream_->time_base, sourceRate_);
        chain = DescribeVideoChain(videoChain_);
        graph_ = FilterGraph::CreateVideo(videoInput_, chain, ctx_.threads, error);
    } else {
        audioChain_.padFromZero = first;
        audioInput_ = AudioInputOf(frame);
        chain = DescribeAudioChain(audioChain_);
        graph_ = FilterGraph::CreateAudio(audioInput_, chain, ctx_.threads, error);
        if (graph_ && encoder_ && encoder_->frameSize() > 0)
            graph_->SetFrameSize(encoder_->frameSize());
    }
    return graph_ ? 0 : AVERROR(EINVAL);
}

// ---------------------------------------------------------------- filtering and encoding

int OutputStream::Filter(AVFrame* frame, std::string* error) {
    // A null frame only drains the graph. EOF from Push is accepted because the graph may have
    // ended already.
    int ret = frame ? graph_->Push(frame) : 0;
    if (ret < 0 && ret != AVERROR_EOF) {
        *error = "filtering failed: " + AvError(ret);
        return ret;
    }
    bool ended = false;
    ret = DrainGraph(&ended, error);
    if (ret < 0)
        return ret;
    // Graph end of stream means no more frames can come, so the encoder is flushed.
    if (ended)
        return FlushEncoder(error);
    return 0;
}

int OutputStream::DrainGraph(bool* ended, std::string* error) {
    *ended = false;
    // filtered_ is reused for every pull; the loop stops as soon as the encoder has ended.
    while (!done_) {
        int ret = graph_->Pull(filtered_.get());
        if (ret == AVERROR(EAGAIN))
            return 0;
        if (ret == AVERROR_EOF) {
            *ended = true;
            return 0;
        }
        if (ret < 0) {
            *error = "filtering failed: " + AvError(ret);
            return ret;
        }
        ret = Encode(filtered_.get(), error);
        av_frame_unref(filtered_.get());
        if (ret < 0)
            return ret;
    }
    return 0;
}

int OutputStream::Encode(AVFrame* frame, std::string* error) {
    // After a flush, the encoder takes no frames, so later frames are discarded.
    if (encoderFlushed_)
        return 0;
    // Filtered frames carry graph time, while the encoder expects its own time base.
    frame->pts = av_rescale_q(frame->pts, graph_->timeBase(), encoder_->timeBase());
    int ret = encoder_->Send(frame);
    if (ret < 0) {
        *error = std::string("encoding failed: ") + AvError(ret);
        return ret;
    }
    ++framesEncoded_;
    ret = WritePackets(error);
    if (ret < 0)
        return ret;
    const int64_t maxFrames = ctx_.options.video.maxFrames;
    // When the video frame limit is reached, the encoder is flushed; its later EOF sets done_, and
    // extra frames are discarded by encoderFlushed_.
    if (type_ == AVMEDIA_TYPE_VIDEO && maxFrames > 0 && framesEncoded_ >= maxFrames)
        return FlushEncoder(error);
    return 0;
}

int OutputStream::WritePackets(std::string* error) {
    const AVRational tb = encoder_->timeBase();
    for (;;) {
        int ret = encoder_->Receive(packet_.get());
        if (ret == AVERROR(EAGAIN))
            return 0;
        if (ret == AVERROR_EOF) {
            // Encoder end of stream finishes this stream; every loop checks done_.
            done_ = true;
            return 0;
        }
        if (ret < 0) {
            *error = std::string("encoding failed: ") + AvError(ret);
            return ret;
        }
        if (type_ == AVMEDIA_TYPE_VIDEO && packet_->duration <= 0)
            packet_->duration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(videoChain_.frameRate), tb));
        if (packet_->pts != AV_NOPTS_VALUE)
            positionUs_ = std::max(positionUs_, av_rescale_q(packet_->pts + packet_->duration, tb,
                                                             AVRational{1, AV_TIME_BASE}));
        // OutputFile may hold the packet back until the header is written; packet_ is then
        // unreferenced for reuse.
        ret = ctx_.output.Write(slot_, packet_.get(), tb);
        av_packet_unref(packet_.get());
        ++packetsWritten_;
        if (ret < 0) {
            *error = "cannot write the output file: " + AvError(ret);
            return ret;
        }
    }
}

int OutputStream::FlushEncoder(std::string* error) {
    if (encoderFlushed_)
        return 0;
    // The flag is set before sending, so a failed flush is not tried again. EOF from Send means
    // the encoder was already draining.
    encoderFlushed_ = true;
    int ret = encoder_->Send(nullptr);
    if (ret < 0 && ret != AVERROR_EOF) {
        *error = std::string("encoding failed: ") + AvError(ret);
        return ret;
    }
    return WritePackets(error);
}

}  // namespace tulmek
