// One soft subtitle track of the output: packets copied when the target takes the
// source's form, otherwise decoded and written again in the target's text form.
// Times move onto the output timeline; what lies outside the converted range goes.
#pragma once

#include "input_file.h"
#include "output_file.h"

#include <memory>
#include <string>
#include <vector>

namespace tulmek {

class SubtitleStream {
public:
    // `target` is the codec written; the source's own codec means a copy.
    static std::unique_ptr<SubtitleStream> Open(OutputFile& output, InputFile& input, int sourceIndex,
                                                AVCodecID target, int64_t durationUs, std::string* error);
    ~SubtitleStream();
    SubtitleStream(const SubtitleStream&) = delete;
    SubtitleStream& operator=(const SubtitleStream&) = delete;

    const InputFile& input() const { return input_; }
    int sourceIndex() const { return sourceIndex_; }
    int slot() const { return slot_; }

    // Negative only when the output cannot be written.
    int Write(const AVPacket* packet, std::string* error);

private:
    SubtitleStream(OutputFile& output, InputFile& input, int sourceIndex, int64_t durationUs)
        : output_(output), input_(input), sourceIndex_(sourceIndex), durationUs_(durationUs) {}
    int Copy(const AVPacket* packet, std::string* error);
    int Convert(const AVPacket* packet, std::string* error);
    // Cuts [startUs, startUs + lengthUs) on the output timeline to the converted range.
    bool Place(int64_t* startUs, int64_t* lengthUs) const;

    OutputFile& output_;
    InputFile& input_;
    int sourceIndex_;
    int64_t durationUs_;
    int slot_ = -1;
    CodecContextPtr decoder_;  // both null: a copy
    CodecContextPtr encoder_;
    PacketPtr packet_ = MakePacket();
    std::vector<uint8_t> encoded_;  // what the text encoder writes
};

}  // namespace tulmek
