/*
 * Builds an output container in stages: Create sets up the format context and refuses an existing
 * path without -y, streams are added as slots that can be reserved before their encoder exists,
 * and Start turns each ready slot into an AVStream, opens the file and writes the header. Packets
 * given to Write before Start are held and written once the header is out, each rescaled from its
 * own time base to its stream's. Finish writes the trailer and closes the file; an OutputFile
 * destroyed without a successful Finish or an Abandon call deletes the partly written file.
 */
#include "output_file.h"

#include "container.h"

#include <sys/stat.h>
#include <cstring>
#include <unistd.h>

namespace tulmek {

std::unique_ptr<OutputFile> OutputFile::Create(const AVOutputFormat* format, const Options& options,
                                               std::string* error) {
    struct stat st{};
    // A successful stat means something exists at the path; without -y that is an error, so
    // nothing is overwritten.
    if (!options.overwrite && stat(options.output.c_str(), &st) == 0) {
        *error = "the output file '" + options.output + "' exists (give -y to replace it)";
        return nullptr;
    }
    std::unique_ptr<OutputFile> out(new OutputFile);
    out->path_ = options.output;
    // The path also becomes the context's url; the file itself is opened only in Start.
    int ret = avformat_alloc_output_context2(&out->context_, format, nullptr, options.output.c_str());
    if (ret < 0 || !out->context_) {
        *error = "cannot set up the " + std::string(format->name) + " format: " + AvError(ret);
        return nullptr;
    }
    // As the ffmpeg program does: MPEG program streams need room to interleave.
    out->context_->max_delay = 700000;
    // Tags are set in command-line order, so a repeated key keeps its last value.
    for (const auto& [key, value] : options.metadata)
        av_dict_set(&out->context_->metadata, key.c_str(), value.c_str(), 0);
    // The format's defaults come first and the user's options after, so the later-wins rule of
    // Dictionary lets the command line override them.
    out->muxerOptions_ = MuxerDefaults(format);
    for (const auto& kv : options.muxerOptions)
        out->muxerOptions_.push_back(kv);
    return out;
}

OutputFile::~OutputFile() {
    if (!finished_)
        Abandon();
    // Slots own their parameters and tags; the AVStreams built in Start belong to context_.
    for (Slot& slot : slots_) {
        avcodec_parameters_free(&slot.parameters);
        av_dict_free(&slot.tags);
    }
    if (context_)
        avformat_free_context(context_);
}

// Returns the new slot's index; the slot keeps its default state until SetStream or DropStream
// settles it.
int OutputFile::ReserveStream() {
    slots_.emplace_back();
    return static_cast<int>(slots_.size()) - 1;
}

int OutputFile::SetStream(int slot, const StreamEncoder& encoder) {
    // at throws std::out_of_range for an index that ReserveStream never returned.
    Slot& s = slots_.at(static_cast<size_t>(slot));
    s.parameters = avcodec_parameters_alloc();
    if (!s.parameters)
        return AVERROR(ENOMEM);
    // Only a pointer to the encoder is kept, and Start calls DescribeStream on it, so the encoder
    // must still exist when Start runs.
    int ret = encoder.FillParameters(s.parameters);
    if (ret < 0)
        return ret;
    s.timeBase = encoder.timeBase();
    s.encoder = &encoder;
    s.state = Slot::State::Ready;
    return 0;
}

void OutputFile::DropStream(int slot) { slots_.at(static_cast<size_t>(slot)).state = Slot::State::Dropped; }

int OutputFile::AddCopiedStream(const AVCodecParameters* parameters, AVRational timeBase, int disposition) {
    const int slot = ReserveStream();
    Slot& s = slots_.back();
    s.parameters = avcodec_parameters_alloc();
    // A copy that cannot be made drops the track instead of failing the output; the slot index is
    // still returned.
    if (!s.parameters || avcodec_parameters_copy(s.parameters, parameters) < 0) {
        s.state = Slot::State::Dropped;
        return slot;
    }
    // A source container's codec tag may not be valid in the target, so it is cleared and the
    // muxer chooses.
    s.parameters->codec_tag = 0;  // the target's own
    s.timeBase = timeBase;
    s.disposition = disposition;
    s.state = Slot::State::Ready;
    return slot;
}

void OutputFile::AddAttachment(const uint8_t* data, int size, const std::string& mimeType,
                               const std::string& fileName) {
    ReserveStream();
    Slot& s = slots_.back();
    s.parameters = avcodec_parameters_alloc();
    // An empty attachment is dropped.
    if (!s.parameters || size <= 0) {
        s.state = Slot::State::Dropped;
        return;
    }
    s.parameters->codec_type = AVMEDIA_TYPE_ATTACHMENT;
    // The padding is zeroed, as libavcodec expects after extradata.
    s.parameters->extradata = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!s.parameters->extradata) {
        s.state = Slot::State::Dropped;
        return;
    }
    memcpy(s.parameters->extradata, data, static_cast<size_t>(size));
    s.parameters->extradata_size = size;
    s.attachmentMime = mimeType;
    s.attachmentName = fileName;
    s.state = Slot::State::Ready;
}

void OutputFile::DescribeTrack(int slot, const AVDictionary* tags, int disposition) {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    // av_dict_copy adds to tags already there and disposition bits are ORed in, so repeated calls
    // accumulate.
    av_dict_copy(&s.tags, tags, 0);
    s.disposition |= disposition;
}

void OutputFile::SetTags(const AVDictionary* tags) { av_dict_copy(&context_->metadata, tags, 0); }

void OutputFile::AddChapter(int64_t startUs, int64_t endUs, const AVDictionary* tags) {
    // If allocation or growing the chapter array fails, the chapter is skipped without an error.
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (!chapter)
        return;
    if (av_dynarray_add_nofree(&context_->chapters, reinterpret_cast<int*>(&context_->nb_chapters), chapter) < 0) {
        av_free(chapter);
        return;
    }
    // The id is the new count, so chapters are numbered from 1 in the order added.
    chapter->id = context_->nb_chapters;
    // Times are microseconds, matching startUs and endUs.
    chapter->time_base = AVRational{1, AV_TIME_BASE};
    chapter->start = startUs;
    chapter->end = endUs;
    av_dict_copy(&chapter->metadata, tags, 0);
}

// True once no slot is still Pending; a Dropped slot counts as known.
bool OutputFile::allStreamsKnown() const {
    for (const Slot& s : slots_)
        if (s.state == Slot::State::Pending)
            return false;
    return true;
}

bool OutputFile::hasStreams() const {
    for (const Slot& s : slots_)
        if (s.state == Slot::State::Ready)
            return true;
    return false;
}

int OutputFile::Start(Adjustments* notes, std::string* error) {
    for (Slot& s : slots_) {
        // Dropped and Pending slots get no AVStream, so WriteNow discards packets sent to them.
        if (s.state != Slot::State::Ready)
            continue;
        s.stream = avformat_new_stream(context_, nullptr);
        if (!s.stream) {
            *error = "out of memory";
            return AVERROR(ENOMEM);
        }
        avcodec_parameters_copy(s.stream->codecpar, s.parameters);
        s.stream->time_base = s.timeBase;  // a hint; the muxer picks its own in the header
        if (s.parameters->codec_type == AVMEDIA_TYPE_VIDEO)
            s.stream->sample_aspect_ratio = s.parameters->sample_aspect_ratio;
        if (s.encoder)
            s.encoder->DescribeStream(s.stream);
        av_dict_copy(&s.stream->metadata, s.tags, 0);
        s.stream->disposition = s.disposition;
        // A non-empty MIME type marks an attachment slot; its type and name become stream tags.
        if (!s.attachmentMime.empty()) {
            av_dict_set(&s.stream->metadata, "mimetype", s.attachmentMime.c_str(), 0);
            av_dict_set(&s.stream->metadata, "filename", s.attachmentName.c_str(), 0);
        }
    }
    // Formats flagged AVFMT_NOFILE do their own I/O, so no file is opened for them.
    if (!(context_->oformat->flags & AVFMT_NOFILE)) {
        int ret = avio_open(&context_->pb, path_.c_str(), AVIO_FLAG_WRITE);
        if (ret < 0) {
            *error = "cannot write '" + path_ + "': " + AvError(ret);
            return ret;
        }
    }
    // Set before the header so that a refused header still lets Abandon delete the file already
    // created.
    opened_ = true;
    Dictionary options(muxerOptions_);
    int ret = avformat_write_header(context_, options.address());
    if (ret < 0) {
        *error = std::string("the ") + context_->oformat->name + " format refuses these streams: " + AvError(ret);
        return ret;
    }
    // Options the muxer left unused stay in the dictionary and become notes, not errors.
    for (const std::string& key : options.Keys())
        notes->push_back("format option " + key + " was not used by the " + context_->oformat->name + " format");
    started_ = true;
    // Held packets go out in arrival order; a write error stops the flush and leaves the rest in
    // held_.
    for (HeldPacket& held : held_) {
        ret = WriteNow(held.slot, held.packet.get(), held.timeBase);
        if (ret < 0)
            return ret;
    }
    held_.clear();
    return 0;
}

int OutputFile::WriteNow(int slot, AVPacket* packet, AVRational timeBase) {
    const Slot& s = slots_.at(static_cast<size_t>(slot));
    if (!s.stream) {
        av_packet_unref(packet);
        return 0;
    }
    // Example: pts 1 in a 1/25 time base written to a 1/90000 stream becomes pts 3600.
    av_packet_rescale_ts(packet, timeBase, s.stream->time_base);
    packet->stream_index = s.stream->index;
    return av_interleaved_write_frame(context_, packet);
}

int OutputFile::Write(int slot, AVPacket* packet, AVRational timeBase) {
    if (started_)
        return WriteNow(slot, packet, timeBase);
    PacketPtr copy = MakePacket();
    if (!copy)
        return AVERROR(ENOMEM);
    // The caller's packet is emptied; its data now lives in the held copy.
    av_packet_move_ref(copy.get(), packet);
    held_.push_back({slot, std::move(copy), timeBase});
    return 0;
}

int OutputFile::Finish(std::string* error) {
    int ret = 0;
    // Without a header there is no trailer to write.
    if (started_) {
        ret = av_write_trailer(context_);
        if (ret < 0)
            *error = "cannot finish the output file: " + AvError(ret);
    }
    if (context_->pb && !(context_->oformat->flags & AVFMT_NOFILE)) {
        int closeRet = avio_closep(&context_->pb);
        // A close error is reported only if the trailer succeeded, so the first failure's message
        // is kept.
        if (closeRet < 0 && ret >= 0) {
            ret = closeRet;
            *error = "cannot write the output file: " + AvError(closeRet);
        }
    }
    // On failure finished_ stays false, so the destructor later abandons and deletes the file.
    if (ret >= 0)
        finished_ = true;
    return ret;
}

void OutputFile::Abandon() {
    if (context_ && context_->pb && !(context_->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context_->pb);
    // Deletes the file only if Start reached the step that opens it.
    if (opened_)
        unlink(path_.c_str());
    opened_ = false;
    // Marks the file finished so the destructor does not abandon it a second time.
    finished_ = true;
}

int64_t OutputFile::bytesWritten() const {
    // While the file is open its I/O position gives the size; once Finish has closed it, the size
    // comes from the file system.
    if (context_->pb)
        return avio_tell(context_->pb);
    struct stat st{};
    if (opened_ && stat(path_.c_str(), &st) == 0)
        return st.st_size;
    return 0;
}

}  // namespace tulmek
