// An input file: demuxing, stream choice, seeking and the decoders of its streams.
#pragma once

#include "libav_util.h"
#include "options.h"
#include "stop_control.h"
#include "target_limits.h"

#include <memory>
#include <string>

namespace tulmek {

class Decoder {
public:
    static std::unique_ptr<Decoder> Open(AVFormatContext* format, AVStream* stream, int threads, std::string* error);

    // As avcodec_send_packet / avcodec_receive_frame; a null packet drains.
    int Send(const AVPacket* packet) { return avcodec_send_packet(context_.get(), packet); }
    int Receive(AVFrame* frame) { return avcodec_receive_frame(context_.get(), frame); }
    const AVCodecContext* context() const { return context_.get(); }

private:
    explicit Decoder(CodecContextPtr context) : context_(std::move(context)) {}
    CodecContextPtr context_;
};

class InputFile {
public:
    static std::unique_ptr<InputFile> Open(const InputSpec& request, StopControl& stop, std::string* error);

    AVFormatContext* context() const { return context_.get(); }
    AVStream* stream(int index) const { return context_->streams[index]; }
    int streamCount() const { return static_cast<int>(context_->nb_streams); }
    const std::string& path() const { return path_; }

    // The best stream of a kind, -1 when there is none. Attached pictures (cover
    // art) count as video only when `pictures` is set.
    int BestStream(AVMediaType type, bool pictures = false) const;
    // Streams that are not read are not demuxed.
    void DiscardAllBut(const std::vector<int>& used);

    // Places the input so that decoding reaches output time `startUs` soon, and fixes
    // the zero of the output timeline. Without a working seek, decoding starts at
    // the beginning and the frames before the start are dropped later.
    void SeekTo(int64_t startUs, Adjustments* notes);
    // The same for one picture of stream `index`: straight to the key frame at or
    // before `startUs` that the file's index lists, so that only the frames from
    // there are decoded. False, with nothing moved, when the file has no index
    // for the stream (then SeekTo).
    bool SeekToIndexedKeyFrame(int index, int64_t startUs);

    // Output time (µs) = stream time (µs) - zeroUs().
    int64_t zeroUs() const { return zeroUs_; }
    // Timestamp in the stream's time base of the output timeline's zero.
    int64_t ZeroIn(AVRational timeBase) const { return av_rescale_q(zeroUs_, AVRational{1, AV_TIME_BASE}, timeBase); }
    // Length of the file from its start, 0 when unknown.
    int64_t durationUs() const;

    // av_read_frame; remembers how far it got for interleaving several inputs. A
    // source file that shrank, was replaced or failed to read stops the conversion
    // (StopReason::SourceLost) rather than ending it early as if it were whole.
    int ReadPacket(AVPacket* packet);
    int64_t lastTimeUs() const { return lastTimeUs_; }
    bool ended() const { return ended_; }
    void MarkEnded() { ended_ = true; }

private:
    InputFile() = default;

    // What happened to the source file since it was opened; empty when nothing.
    std::string SourceProblem(int readResult) const;

    InputContextPtr context_;
    std::string path_;
    StopControl* stop_ = nullptr;
    int64_t openedSize_ = -1;  // -1: not a regular file (a stream, a device)
    uint64_t openedInode_ = 0;
    int64_t offsetUs_ = 0;
    int64_t startTimeUs_ = 0;
    int64_t zeroUs_ = 0;
    int64_t lastTimeUs_ = INT64_MIN;
    bool ended_ = false;
};

}  // namespace tulmek
