/*
 * Converts one or more opened inputs into a single output file and returns the process exit code.
 * Run calls Prepare, which opens the inputs and subtitle files, picks the source streams, resolves
 * one encoder per stream, fits the muxer to those codecs, creates the output and its streams and
 * seeks every input to the start. Loop then reads packets from whichever input is furthest behind
 * and hands each one to its output stream or to a subtitle stream of the extras. The header is
 * written only when StartOutputWhenReady sees every stream known, or sees too many packets held.
 * Set-up and loop steps leave their message in error_, which Fail reports while abandoning the
 * output.
 */
#include "transcoder.h"

#include "container.h"
#include "encoder_names.h"
#include "source_carry.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace tulmek {
namespace {

// Packets held while a stream waits for its first frame; beyond this the waiting
// stream is given up rather than letting memory grow.
constexpr size_t kMaxHeldPackets = 4000;

}  // namespace

Transcoder::Transcoder(const Options& options, const AVOutputFormat* format, ToolChannel& channel, StopControl& stop,
                       Watchdog& watchdog)
    : options_(options), format_(format), channel_(channel), stop_(stop), watchdog_(watchdog), reporter_(channel, stop) {}

Transcoder::~Transcoder() = default;

// Reports the message, abandons any output that was already created and closes the progress
// report; every failing path of Run returns through here, so a failure always gives exit code 1.
int Transcoder::Fail(const std::string& message) {
    channel_.Text(TextLevel::Error, message);
    if (output_)
        output_->Abandon();
    reporter_.End();
    return 1;
}

// Prepare must succeed before Loop runs, because Loop uses the output_, extras_ and streams_ that
// Prepare creates.
int Transcoder::Run() {
    if (!Prepare())
        return Fail(error_);
    if (!Loop()) {
        // An abort is reported by its stop reason instead of error_, since Loop returns false on
        // an abort without setting error_.
        if (stop_.aborted())
            return Fail(stop_.ReasonText());
        return Fail(error_);
    }
    // A stream counts as converted once it wrote a packet; when none did (for example a start past
    // the end of the input), the output is abandoned instead of finished.
    const bool anything = std::any_of(streams_.begin(), streams_.end(),
                                      [](const auto& s) { return s->packetsWritten() > 0; });
    if (!anything)
        return Fail("nothing to convert: the input has no frames in the time asked for");
    std::string error;
    // Progress is published after Finish, so the final report carries the byte count read after
    // Finish returned.
    if (output_->Finish(&error) < 0)
        return Fail(error);
    PublishProgress();
    reporter_.End();
    return 0;
}

// ---------------------------------------------------------------- set-up

bool Transcoder::Prepare() {
    if (!OpenInputs())
        return false;
    std::vector<Selected> selected = SelectStreams();
    // SelectStreams returns an empty list both on error and when nothing fits, so error_ is what
    // tells the two apart.
    if (!error_.empty())
        return false;
    if (selected.empty()) {
        error_ = "the input has no stream that the output can take";
        return false;
    }
    std::vector<Planned> planned;
    if (!ChooseEncoders(selected, &planned))
        return false;
    Adjustments notes;
    std::vector<AVCodecID> codecs;
    for (const Planned& p : planned)
        codecs.push_back(p.encoder.id);
    // The muxer may be exchanged for one that takes these codecs; the output is created only after
    // this, so it uses the fitted format, and any notes on the change are shown once set-up
    // succeeds.
    format_ = FitMuxerToCodecs(format_, codecs, &notes);
    output_ = OutputFile::Create(format_, options_, &error_);
    if (!output_)
        return false;
    // A negative thread count is raised to 0. The context is shared by every output stream; its
    // burn filter stays empty here and is filled in after the inputs are seeked.
    streamContext_.reset(new StreamContext{options_, format_, *output_, channel_, std::max(options_.threads, 0), {}});
    if (!CreateStreams(planned))
        return false;
    // Subtitle files are appended to inputs_ after the -i inputs, so the input indices held in the
    // planned streams still point at the same files.
    OpenSubtitleFiles();
    extras_ = std::make_unique<SourceExtras>(options_, format_, *inputs_.front(), subtitleFiles_, channel_);
    std::vector<SourceExtras::Track> tracks;
    bool withVideo = false;
    for (const auto& s : streams_) {
        tracks.push_back({s->slot(), s->source()});
        withVideo = withVideo || s->type() == AVMEDIA_TYPE_VIDEO;
    }
    // The burn-in is planned before the extras are added to the output; either step fails with its
    // message in error_.
    if (!extras_->PlanBurnIn(&error_) || !extras_->AddToOutput(*output_, tracks, withVideo, &error_))
        return false;
    // Each input keeps only the streams that the extras or an output stream read from; the rest
    // are discarded before the seek to startUs, which may add notes of its own.
    for (auto& input : inputs_) {
        std::vector<int> used = extras_->UsedStreams(*input);
        for (const auto& s : streams_)
            if (&s->input() == input.get())
                used.push_back(s->sourceIndex());
        input->DiscardAllBut(used);
        input->SeekTo(options_.startUs, &notes);
    }
    // The burnt-in track is drawn by the source's clock, known once the start is.
    streamContext_->burnFilter = extras_->BurnFilter();
    // Notes from fitting the muxer and from seeking are shown as information, and only when the
    // whole set-up succeeded.
    for (const std::string& note : notes)
        channel_.Text(TextLevel::Info, note);
    return true;
}

// Opens each -i input in order; the first that fails stops set-up with error_ as InputFile::Open
// left it.
bool Transcoder::OpenInputs() {
    for (const InputSpec& request : options_.inputs) {
        auto input = InputFile::Open(request, stop_, &error_);
        if (!input)
            return false;
        inputs_.push_back(std::move(input));
    }
    return true;
}

// Subtitle files given beside the source: one that cannot be read is left out.
void Transcoder::OpenSubtitleFiles() {
    for (const std::string& path : options_.subtitleFiles) {
        std::string why;
        auto input = InputFile::Open(InputSpec{path, 0}, stop_, &why);
        if (!input) {
            channel_.Text(TextLevel::Warning, "the subtitle file is left out: " + why);
            // A null entry keeps subtitleFiles_ aligned one for one with options_.subtitleFiles.
            subtitleFiles_.push_back(nullptr);
            continue;
        }
        subtitleFiles_.push_back(input.get());
        inputs_.push_back(std::move(input));
    }
}

// The sound of the first input that has some: every track where the target holds
// several beside a picture, otherwise the one asked for, else the source's default,
// else the first.
bool Transcoder::SelectAudio(bool withVideo, std::vector<Selected>* selected) {
    for (size_t i = 0; i < inputs_.size(); ++i) {
        InputFile& input = *inputs_[i];
        // A negative BestStream means this input has no audio, so the next input is tried.
        if (input.BestStream(AVMEDIA_TYPE_AUDIO) < 0)
            continue;
        std::vector<int> tracks;
        for (int s = 0; s < input.streamCount(); ++s)
            if (input.stream(s)->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                tracks.push_back(s);
        auto decodable = [&](int s) { return avcodec_find_decoder(input.stream(s)->codecpar->codec_id) != nullptr; };
        const int in = static_cast<int>(i);
        // With a picture selected and a target that holds several audio tracks, every decodable
        // audio track of this input is taken, unless firstTracksOnly is set.
        if (withVideo && !options_.firstTracksOnly && WhatTargetHolds(format_).severalAudio) {
            for (int s : tracks)
                if (decodable(s))
                    selected->push_back({in, s});
            return true;
        }
        // audioTrack counts among this input's audio tracks only: with stream 0 video and streams
        // 1 and 2 audio, '-atrack 1' selects stream 2.
        if (options_.audioTrack >= 0) {
            const size_t n = static_cast<size_t>(options_.audioTrack);
            if (n >= tracks.size() || !decodable(tracks[n])) {
                error_ = "'-atrack " + std::to_string(n) + "': '" + input.path() + "' has " +
                         std::to_string(tracks.size()) + " audio track(s)" +
                         (n < tracks.size() ? ", and that one cannot be decoded" : "");
                return false;
            }
            selected->push_back({in, tracks[n]});
            return true;
        }
        // Two passes: the first decodable track marked default wins; failing that, the first
        // decodable track.
        int chosen = -1;
        for (int s : tracks)
            if (chosen < 0 && decodable(s) && (input.stream(s)->disposition & AV_DISPOSITION_DEFAULT))
                chosen = s;
        for (int s : tracks)
            if (chosen < 0 && decodable(s))
                chosen = s;
        // Only the first input that has audio is used; returning here leaves the later inputs'
        // audio alone.
        selected->push_back({in, chosen});
        return true;
    }
    return true;
}

std::vector<Transcoder::Selected> Transcoder::SelectStreams() {
    std::vector<Selected> selected;
    const bool wantVideo = !options_.video.disabled && MuxerTakesVideo(format_);
    const bool wantAudio = !options_.audio.disabled && MuxerTakesAudio(format_);
    auto wanted = [&](AVMediaType t) {
        return (t == AVMEDIA_TYPE_VIDEO && wantVideo) || (t == AVMEDIA_TYPE_AUDIO && wantAudio);
    };
    // Explicit maps replace the automatic choice; a mapped stream of a type this output does not
    // take is warned about and skipped rather than failing the run.
    if (!options_.maps.empty()) {
        for (const StreamMap& m : options_.maps) {
            InputFile& input = *inputs_[static_cast<size_t>(m.input)];
            if (m.stream >= input.streamCount()) {
                error_ = "'-map " + std::to_string(m.input) + ":" + std::to_string(m.stream) + "': '" + input.path() +
                         "' has no such stream";
                return {};
            }
            AVMediaType type = input.stream(m.stream)->codecpar->codec_type;
            if (wanted(type))
                selected.push_back({m.input, m.stream});
            else
                channel_.Text(TextLevel::Warning, "stream " + std::to_string(m.input) + ":" + std::to_string(m.stream) +
                                                      " is not used by this output");
        }
        return selected;
    }
    // The first input that has a picture provides it. Cover art is never taken as
    // the picture: a song with a cover converts as sound (and keeps the cover as such).
    if (wantVideo) {
        for (size_t i = 0; i < inputs_.size(); ++i) {
            int index = inputs_[i]->BestStream(AVMEDIA_TYPE_VIDEO);
            if (index >= 0) {
                selected.push_back({static_cast<int>(i), index});
                break;
            }
        }
    }
    // Whether a picture was chosen is passed on, because SelectAudio takes several tracks only
    // beside a picture.
    if (wantAudio && !SelectAudio(!selected.empty(), &selected))
        return {};
    return selected;
}

bool Transcoder::ChooseEncoders(const std::vector<Selected>& selected, std::vector<Planned>* planned) {
    for (const Selected& sel : selected) {
        const AVMediaType type = inputs_[static_cast<size_t>(sel.input)]->stream(sel.stream)->codecpar->codec_type;
        const bool video = type == AVMEDIA_TYPE_VIDEO;
        // The preset stays empty unless a preset file is named for this stream's type.
        Planned p{sel, {}, std::nullopt};
        const std::string& presetPath = video ? options_.video.presetFile : options_.audio.presetFile;
        if (!presetPath.empty()) {
            p.preset.emplace();
            // A preset file is read once per selected stream of its type; its warnings are shown
            // each time, and a read failure stops set-up.
            if (!ReadPresetFile(presetPath, type, &*p.preset, &error_))
                return false;
            for (const std::string& w : p.preset->warnings)
                channel_.Text(TextLevel::Warning, w);
        }
        // The command line's encoder first, then the preset file's, then the format's default.
        std::string requested = video ? options_.video.codec : options_.audio.codec;
        if (requested.empty() && p.preset)
            requested = p.preset->codec;
        p.encoder = ResolveEncoder(requested, type, format_, options_.output, &error_);
        if (!p.encoder.valid())
            return false;
        // The resolved encoder is then adjusted to what the chosen muxer accepts.
        p.encoder = FitEncoderToMuxer(p.encoder, format_);
        planned->push_back(std::move(p));
    }
    return true;
}

bool Transcoder::CreateStreams(std::vector<Planned>& planned) {
    for (Planned& p : planned) {
        InputFile& input = *inputs_[static_cast<size_t>(p.source.input)];
        // The preset is moved into the stream, so planned is left without it.
        auto stream = std::make_unique<OutputStream>(*streamContext_, input, p.source.stream, p.encoder,
                                                     std::move(p.preset));
        std::string why;
        // Each planned stream becomes an OutputStream even when its decoder cannot be opened; it
        // is then dropped with the reason, so the other streams still convert.
        if (!stream->OpenDecoder(&why))  // convert the other streams without it
            stream->Drop(why + "; the output has no " + av_get_media_type_string(stream->type()));
        streams_.push_back(std::move(stream));
    }
    return true;
}

int64_t Transcoder::TotalDurationUs() const {
    // Expected length from the first input only: its duration less the start, never below 0,
    // capped by -t. In microseconds, a 60,000,000 input with start 10,000,000 and -t 20,000,000
    // gives 20,000,000; an unknown duration of 0 with -t 20,000,000 gives 20,000,000.
    int64_t total = inputs_.front()->durationUs();
    total = total > options_.startUs ? total - options_.startUs : 0;
    if (options_.durationUs > 0)
        total = total > 0 ? std::min(total, options_.durationUs) : options_.durationUs;
    return total;
}

// ---------------------------------------------------------------- main loop

InputFile* Transcoder::NextInput() {
    // With several inputs, read from the one that is furthest behind.
    InputFile* next = nullptr;
    for (auto& input : inputs_) {
        if (input->ended())
            continue;
        // An input is read only while some unfinished output stream draws from it.
        bool feeds = std::any_of(streams_.begin(), streams_.end(),
                                 [&](const auto& s) { return &s->input() == input.get() && !s->done(); });
        // A subtitle file is read along with the pictures it belongs to.
        feeds = feeds || (extras_->Feeds(*input) && !streams_.empty() &&
                          std::any_of(streams_.begin(), streams_.end(), [](const auto& s) { return !s->done(); }));
        if (!feeds)
            continue;
        // Choosing the smallest lastTimeUs keeps the inputs interleaved by time; on a tie the
        // earlier input in inputs_ wins.
        if (!next || input->lastTimeUs() < next->lastTimeUs())
            next = input.get();
    }
    return next;
}

// Linear search; null when the packet's stream is not converted, which Loop then offers to the
// extras.
OutputStream* Transcoder::StreamFor(const InputFile& input, int index) {
    for (auto& s : streams_)
        if (&s->input() == &input && s->sourceIndex() == index)
            return s.get();
    return nullptr;
}

bool Transcoder::SizeLimitReached() const {
    // A limit of 0 or less disables the check, and it applies only once the header has been
    // written.
    return options_.sizeLimit > 0 && output_->started() && output_->bytesWritten() >= options_.sizeLimit;
}

void Transcoder::PublishProgress() {
    int64_t position = 0;
    // Progress is the furthest position of any stream, not the average.
    for (const auto& s : streams_)
        position = std::max(position, s->positionUs());
    reporter_.Update(position, output_->bytesWritten());
}

bool Transcoder::StartOutputWhenReady() {
    // The header waits until every stream knows its parameters; meanwhile the output holds the
    // packets.
    if (output_->started())
        return true;
    if (!output_->allStreamsKnown()) {
        // Up to kMaxHeldPackets the wait goes on; past it, Drop is called on every stream with a
        // reason, and what the output still has decides below whether anything can be written.
        if (output_->heldPackets() <= kMaxHeldPackets)
            return true;
        for (auto& s : streams_)
            s->Drop(std::string("no ") + av_get_media_type_string(s->type()) + " could be decoded from '" +
                    s->input().path() + "' in time; the output has none");
    }
    if (!output_->hasStreams()) {
        error_ = "nothing could be decoded from the input";
        return false;
    }
    // The expected total is given to the reporter before Start, so the first update already has
    // it.
    reporter_.Begin(TotalDurationUs());  // the total before the first frame is written
    Adjustments notes;
    // Chapters are added before the header is written by Start.
    extras_->AddChapters(*output_);
    watchdog_.SetOutputPath(options_.output);  // from here on the file is ours to remove
    if (output_->Start(&notes, &error_) < 0)
        return false;
    // Notes from Start are shown as warnings, unlike the set-up notes shown as information.
    for (const std::string& note : notes)
        channel_.Text(TextLevel::Warning, note);
    return true;
}

bool Transcoder::FinishInput(InputFile& input) {
    // Marking the input ended makes NextInput skip it from now on; only its own streams are
    // drained.
    input.MarkEnded();
    return FinishStreams(&input);
}

// Drains the streams of one input (all inputs: none). Pictures go first: a DV frame
// carries its own sound and the format cannot write a picture without it, so sound
// that ends early is continued with silence to the end of the pictures.
bool Transcoder::FinishStreams(const InputFile* input) {
    const bool soundInEveryPicture = std::string_view(format_->name) == "dv";
    // Two passes, pictures first and then sound; picturesEndUs is computed afresh in each pass, so
    // the sound pass sees where the pictures ended after draining. For example, in dv with
    // pictures ending at 10 s and sound at 9.5 s, the sound is padded to 10 s.
    for (bool pictures : {true, false}) {
        int64_t picturesEndUs = 0;
        for (const auto& s : streams_)
            if (s->type() == AVMEDIA_TYPE_VIDEO)
                picturesEndUs = std::max(picturesEndUs, s->positionUs());
        for (auto& s : streams_) {
            // Skips streams of other inputs when one is given, streams already done, and streams
            // of the other kind in this pass.
            if ((input && &s->input() != input) || s->done() || (s->type() == AVMEDIA_TYPE_VIDEO) != pictures)
                continue;
            if (soundInEveryPicture && s->type() == AVMEDIA_TYPE_AUDIO)
                s->PadUntil(picturesEndUs);
            // The first stream that fails to finish stops the drain with error_ set.
            if (s->Finish(&error_) < 0)
                return false;
        }
    }
    return true;
}

bool Transcoder::Loop() {
    // One packet is reused for every read and unreferenced after each.
    PacketPtr packet = MakePacket();
    bool sizeReached = false;
    while (!stop_.aborted()) {
        // Checked before each read, so the file may end slightly over the limit.
        if (SizeLimitReached()) {
            sizeReached = true;  // the file ends here, slightly over the limit
            break;
        }
        InputFile* input = NextInput();
        // No input left with anything to feed ends the loop normally.
        if (!input)
            break;
        int ret = input->ReadPacket(packet.get());
        // No data yet: wait 10 ms and read again.
        if (ret == AVERROR(EAGAIN)) {
            usleep(10000);
            continue;
        }
        // An end of file or a read error ends that input; only a real error is warned about, and
        // its streams are drained like at an end of file before the header is tried again.
        if (ret < 0) {
            if (stop_.aborted())
                return false;
            if (ret != AVERROR_EOF)
                channel_.Text(TextLevel::Warning, "reading '" + input->path() + "' stopped: " + AvError(ret));
            if (!FinishInput(*input) || !StartOutputWhenReady())
                return false;
            continue;
        }
        // Each packet read counts as activity for the stop control.
        stop_.NoteActivity();
        OutputStream* stream = StreamFor(*input, packet->stream_index);
        // A packet of a stream that is not converted goes to a subtitle stream of the extras if
        // there is one; otherwise it is ignored with result 0.
        ret = stream ? stream->Decode(packet.get(), &error_) : 0;
        if (!stream)
            if (SubtitleStream* subtitles = extras_->StreamFor(*input, packet->stream_index))
                ret = subtitles->Write(packet.get(), &error_);
        // The packet is released before the result is checked, so it is empty for the next read on
        // every path.
        av_packet_unref(packet.get());
        // After each packet the header may now be writable.
        if (ret < 0 || !StartOutputWhenReady())
            return false;
        PublishProgress();
    }
    if (stop_.aborted())
        return false;
    // Streams that ended early (-t, -vframes) are complete; the others are drained now,
    // unless the size limit ended the file.
    if (!sizeReached && !FinishStreams(nullptr))
        return false;
    // An output that has not started, such as when every stream finished before its header could
    // be written, is started here; one with no streams fails.
    if (!StartOutputWhenReady())
        return false;
    // An abort during the final drain still counts as failure.
    return !stop_.aborted();
}

}  // namespace tulmek
