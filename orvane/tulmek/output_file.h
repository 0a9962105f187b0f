// The output container: streams declared up front, their parameters filled in as
// each encoder opens, the header written once all are known, interleaved writing.
#pragma once

#include "libav_util.h"
#include "options.h"
#include "stream_encoder.h"
#include "target_limits.h"

#include <memory>
#include <string>
#include <vector>

namespace tulmek {

class OutputFile {
public:
    // Prepares the muxer; nothing is written until Start. Refuses an existing file without -y.
    static std::unique_ptr<OutputFile> Create(const AVOutputFormat* format, const Options& options,
                                              std::string* error);
    ~OutputFile();  // a file that was not finished is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const AVOutputFormat* format() const { return context_->oformat; }
    const std::string& path() const { return path_; }
    bool needsGlobalHeader() const { return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

    // A stream slot, in output order.
    int ReserveStream();
    // The slot's parameters, once its encoder is open. The encoder must live until Start.
    int SetStream(int slot, const StreamEncoder& encoder);
    // A slot that will get no data; it is left out of the file.
    void DropStream(int slot);
    // A stream whose packets are copied as they are (cover art, subtitles); ready at once.
    int AddCopiedStream(const AVCodecParameters* parameters, AVRational timeBase, int disposition);
    // A file attached to the container (Matroska cover art).
    void AddAttachment(const uint8_t* data, int size, const std::string& mimeType, const std::string& fileName);
    // Language, title and default/forced marks of a slot's stream.
    void DescribeTrack(int slot, const AVDictionary* tags, int disposition);
    // Container tags; later ones replace earlier ones with the same key.
    void SetTags(const AVDictionary* tags);
    void AddChapter(int64_t startUs, int64_t endUs, const AVDictionary* tags);
    bool allStreamsKnown() const;
    bool hasStreams() const;

    // Opens the file and writes the header. Muxer options it did not use end up in *notes.
    int Start(Adjustments* notes, std::string* error);
    bool started() const { return started_; }

    // A packet in the encoder's time base; held back until the header is written.
    int Write(int slot, AVPacket* packet, AVRational timeBase);
    size_t heldPackets() const { return held_.size(); }

    int Finish(std::string* error);  // trailer and close
    void Abandon();                  // close and remove the partial file

    int64_t bytesWritten() const;

private:
    struct Slot {
        enum class State { Pending, Ready, Dropped } state = State::Pending;
        AVCodecParameters* parameters = nullptr;
        AVRational timeBase{1, 1};
        const StreamEncoder* encoder = nullptr;  // outlives the header
        AVStream* stream = nullptr;
        AVDictionary* tags = nullptr;
        int disposition = 0;
        std::string attachmentMime, attachmentName;  // an attachment: no packets
    };
    struct HeldPacket {
        int slot;
        PacketPtr packet;
        AVRational timeBase;
    };

    OutputFile() = default;
    int WriteNow(int slot, AVPacket* packet, AVRational timeBase);

    AVFormatContext* context_ = nullptr;
    std::string path_;
    OptionList muxerOptions_;
    std::vector<Slot> slots_;
    std::vector<HeldPacket> held_;
    bool opened_ = false;    // the file exists because of us
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace tulmek
