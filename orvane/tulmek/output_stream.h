// One output stream: the decoder of its source stream, its filter graph and its
// encoder. It is set up from its first decoded frame, so the filters always match
// what the decoder really delivers, and rebuilt when the source changes its layout.
#pragma once

#include "encoder_names.h"
#include "filter_graph.h"
#include "input_file.h"
#include "output_file.h"
#include "preset_file.h"
#include "stream_encoder.h"
#include "target_limits.h"
#include "tool_channel.h"

#include <memory>
#include <optional>
#include <string>

namespace tulmek {

// What every stream shares with the conversion around it.
struct StreamContext {
    const Options& options;
    const AVOutputFormat* format;
    OutputFile& output;
    ToolChannel& channel;
    int threads = 0;  // for filter graphs
    std::string burnFilter;  // draws a subtitle track on the picture; empty: none
};

class OutputStream {
public:
    OutputStream(StreamContext& context, InputFile& input, int sourceIndex, EncoderChoice encoder,
                 std::optional<PresetFile> preset);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    bool OpenDecoder(std::string* error);

    AVMediaType type() const { return type_; }
    const InputFile& input() const { return input_; }
    int sourceIndex() const { return sourceIndex_; }
    int slot() const { return slot_; }
    const AVStream* source() const { return stream_; }

    // A packet of the source stream. Negative: the conversion cannot go on (*error says why).
    int Decode(const AVPacket* packet, std::string* error);
    // The source ended: drains the decoder, the filters and the encoder.
    int Finish(std::string* error);
    // Gives up on a stream that has delivered nothing; the file is written without it.
    void Drop(const std::string& why);
    // Sound that ends before endUs (output timeline) is continued with silence up to
    // there when the stream is finished.
    void PadUntil(int64_t endUs) { padUntilUs_ = endUs; }

    bool done() const { return done_; }
    bool initialized() const { return encoder_ != nullptr || dropped_; }
    bool dropped() const { return dropped_; }
    // End of the last packet written, on the output timeline.
    int64_t positionUs() const { return positionUs_; }
    int64_t packetsWritten() const { return packetsWritten_; }

private:
    int HandleFrame(AVFrame* frame, std::string* error);
    void PlaceOnTimeline(AVFrame* frame);
    int Init(const AVFrame* frame, std::string* error);
    int InitVideo(const AVFrame* frame, std::string* error);
    int InitAudio(const AVFrame* frame, std::string* error);
    int BuildGraph(const AVFrame* frame, bool first, std::string* error);
    int Filter(AVFrame* frame, std::string* error);
    int DrainGraph(bool* ended, std::string* error);
    int Encode(AVFrame* frame, std::string* error);
    int WritePackets(std::string* error);
    int FlushEncoder(std::string* error);
    int PadWithSilence(std::string* error);
    void Report(const Adjustments& notes);

    StreamContext& ctx_;
    InputFile& input_;
    AVStream* stream_;
    int sourceIndex_;
    AVMediaType type_;
    EncoderChoice choice_;
    std::optional<PresetFile> preset_;
    int slot_;

    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<FilterGraph> graph_;
    std::unique_ptr<StreamEncoder> encoder_;
    VideoInput videoInput_;
    AudioInput audioInput_;
    VideoChain videoChain_;
    AudioChain audioChain_;
    AVRational sourceRate_{25, 1};
    FramePtr filtered_;
    PacketPtr packet_;

    int64_t nextPts_ = AV_NOPTS_VALUE;  // where the next frame would start, graph time base
    int64_t framesEncoded_ = 0;
    int64_t positionUs_ = 0;
    int64_t padUntilUs_ = 0;
    int64_t packetsWritten_ = 0;
    int decodeErrors_ = 0;
    bool decoderDrained_ = false;
    bool encoderFlushed_ = false;
    bool done_ = false;
    bool dropped_ = false;
};

}  // namespace tulmek
