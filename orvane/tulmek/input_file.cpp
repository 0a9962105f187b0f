/*
 * Opens an input file through libavformat, opens decoders for its streams, and reads its packets.
 * Open records a regular file's size and inode for later checks. It opens the demuxer with the
 * stop control's interrupt callback and sets the output zero to the file's start time minus the
 * requested offset. SeekTo and SeekToIndexedKeyFrame add the start time to that zero. ReadPacket
 * turns a read failure on a changed or unreadable source into a SourceLost stop and tracks the
 * last packet time on the output timeline.
 */
#include "input_file.h"

#include <sys/stat.h>

#include <algorithm>

namespace tulmek {
namespace {

// Seeking lands on an earlier key frame; some demuxers (VBR MP3 without a table of
// contents) only estimate, so aim a little early and trim to the exact time after decoding.
constexpr int64_t kSeekMarginUs = 1000000;

}  // namespace

std::unique_ptr<Decoder> Decoder::Open(AVFormatContext* format, AVStream* stream, int threads, std::string* error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        *error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
        *error = "cannot set up the decoder";
        return nullptr;
    }
    // Decoded timestamps stay in the stream's time base; video also gets a guessed frame rate.
    ctx->pkt_timebase = stream->time_base;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        ctx->framerate = av_guess_frame_rate(format, stream, nullptr);
    ctx->thread_count = threads;
    int ret = avcodec_open2(ctx.get(), codec, nullptr);
    if (ret < 0) {
        *error = std::string("cannot open the ") + codec->name + " decoder: " + AvError(ret);
        return nullptr;
    }
    return std::unique_ptr<Decoder>(new Decoder(std::move(ctx)));
}

std::unique_ptr<InputFile> InputFile::Open(const InputSpec& request, StopControl& stop, std::string* error) {
    std::unique_ptr<InputFile> in(new InputFile);
    in->path_ = request.path;
    in->stop_ = &stop;
    struct stat st{};
    // Only regular files record size and inode; the others keep openedSize_ at -1, and
    // SourceProblem then skips the file checks.
    if (::stat(request.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        in->openedSize_ = st.st_size;
        in->openedInode_ = st.st_ino;
    }
    in->offsetUs_ = request.offsetUs;
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx) {
        *error = "out of memory";
        return nullptr;
    }
    ctx->interrupt_callback = stop.InterruptCallback();
    int ret = avformat_open_input(&ctx, request.path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        *error = "cannot open '" + request.path + "': " + AvError(ret);
        return nullptr;  // avformat_open_input freed the context
    }
    in->context_.reset(ctx);
    ret = avformat_find_stream_info(ctx, nullptr);
    // A failure to read stream info ends the open only when the stop control aborted it; otherwise
    // the file is used with what was found.
    if (ret < 0 && stop.aborted()) {
        *error = stop.ReasonText();
        return nullptr;
    }
    // Example: start_time 1.4 s and offset 0.4 s give zeroUs_ 1 000 000, so a packet at 1.4 s
    // lands at 0.4 s of output.
    in->startTimeUs_ = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    in->zeroUs_ = in->startTimeUs_ - in->offsetUs_;
    return in;
}

int InputFile::BestStream(AVMediaType type, bool pictures) const {
    int best = -1;
    int64_t bestScore = -1;
    for (int i = 0; i < streamCount(); ++i) {
        const AVStream* st = stream(i);
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type != type || !avcodec_find_decoder(par->codec_id))
            continue;
        const bool picture = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (picture && !pictures)
            continue;
        // Moving pictures before cover art, the default stream first, then the richest.
        int64_t score = type == AVMEDIA_TYPE_VIDEO ? static_cast<int64_t>(par->width) * par->height
                                                   : par->ch_layout.nb_channels * 1000000LL + par->sample_rate;
        if (!picture)
            score += 1LL << 50;
        if (st->disposition & AV_DISPOSITION_DEFAULT)
            score += 1LL << 40;
        // With a strict comparison, a tie keeps the earlier stream.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void InputFile::DiscardAllBut(const std::vector<int>& used) {
    for (int i = 0; i < streamCount(); ++i)
        if (std::find(used.begin(), used.end(), i) == used.end())
            stream(i)->discard = AVDISCARD_ALL;
}

void InputFile::SeekTo(int64_t startUs, Adjustments* notes) {
    // The zero moves even when no seek follows: a file start of 0, no offset and a start of 5 s
    // give a zero of 5 000 000 and a seek target of 4 000 000.
    zeroUs_ = startTimeUs_ - offsetUs_ + startUs;
    if (startUs <= 0)
        return;
    int64_t target = zeroUs_ - kSeekMarginUs;
    // A target at or before the file's start needs no seek; decoding begins at the beginning.
    if (target <= startTimeUs_)
        return;  // close enough to the beginning: decode from there
    // Stream -1 means AV_TIME_BASE units; with the target as the upper bound, the seek lands at or
    // before it.
    int ret = avformat_seek_file(context_.get(), -1, INT64_MIN, target, target, 0);
    if (ret < 0) {
        notes->push_back("cannot seek in '" + path_ + "'; decoding from the beginning to the start time");
    }
}

bool InputFile::SeekToIndexedKeyFrame(int index, int64_t startUs) {
    AVStream* st = stream(index);
    // The seek is attempted only for a positive start and a stream whose index has entries.
    if (startUs <= 0 || avformat_index_get_entries_count(st) <= 0)
        return false;
    const int64_t zero = startTimeUs_ - offsetUs_ + startUs;
    const int64_t target = av_rescale_q(zero, AVRational{1, AV_TIME_BASE}, st->time_base);
    // With AVSEEK_FLAG_BACKWARD, the entry found is the key frame at or before the target.
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(st, target, AVSEEK_FLAG_BACKWARD);
    if (!key || avformat_seek_file(context_.get(), index, INT64_MIN, key->timestamp, key->timestamp, 0) < 0)
        return false;
    // The zero moves only after a successful seek, so a false result leaves the file as it was.
    zeroUs_ = zero;
    return true;
}

int64_t InputFile::durationUs() const {
    // A missing or non-positive duration is reported as 0.
    return context_->duration != AV_NOPTS_VALUE && context_->duration > 0 ? context_->duration : 0;
}

std::string InputFile::SourceProblem(int readResult) const {
    if (openedSize_ >= 0) {
        struct stat st{};
        if (::stat(path_.c_str(), &st) != 0)
            return "the source file went away while it was read";
        if (st.st_ino != openedInode_)
            return "the source file was replaced while it was read";
        if (st.st_size < openedSize_)
            return "the source file became smaller while it was read (" + std::to_string(st.st_size) + " of " +
                   std::to_string(openedSize_) + " bytes left)";
    }
    // Errors of the system (EIO, ...) rather than of the data or the end.
    if (readResult != AVERROR_EOF && readResult < 0 && readResult > -4096 && readResult != AVERROR(EAGAIN))
        return "the source file could not be read: " + AvError(readResult);
    return {};
}

int InputFile::ReadPacket(AVPacket* packet) {
    int ret = av_read_frame(context_.get(), packet);
    // The source is checked only on a real failure and only while the run has not already been
    // stopped.
    if (ret < 0 && ret != AVERROR(EAGAIN) && stop_ && !stop_->aborted())
        if (std::string why = SourceProblem(ret); !why.empty())
            stop_->AbortForSource(std::move(why));
    if (ret >= 0) {
        // The dts is preferred, with the pts as fallback; the time is kept in microseconds on the
        // output timeline.
        int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (ts != AV_NOPTS_VALUE)
            lastTimeUs_ = av_rescale_q(ts, stream(packet->stream_index)->time_base, AVRational{1, AV_TIME_BASE}) -
                          zeroUs_;
    }
    return ret;
}

}  // namespace tulmek
