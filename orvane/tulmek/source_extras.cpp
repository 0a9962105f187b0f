/*
 * Gathers what the output takes from the source besides the re-encoded streams, and writes it into
 * the output file. SubtitleTracks numbers every subtitle candidate: the main source's subtitle
 * streams, then one entry per subtitle file. That numbering is shared by -burnsub, burnt_ and
 * AddSubtitles. PlanBurnIn has to run before BurnFilter and AddToOutput, or burnt_ stays -1 and
 * nothing is burnt in or held back from the soft tracks. The SubtitleStream objects kept in
 * subtitles_ are later looked up by input and stream index.
 */
#include "source_extras.h"

#include <algorithm>
#include <cstdio>

namespace tulmek {
namespace {

bool IsTextSubtitle(AVCodecID id) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && (d->props & AV_CODEC_PROP_TEXT_SUB);
}

// Six decimals keep whole microseconds exact; for example, 2500000 gives "2.500000".
std::string SecondsText(int64_t us) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", us / 1e6);
    return buf;
}

}  // namespace

SourceExtras::SourceExtras(const Options& options, const AVOutputFormat* format, InputFile& main,
                           std::vector<InputFile*> subtitleFiles, ToolChannel& channel)
    : options_(options),
      main_(main),
      subtitleFiles_(std::move(subtitleFiles)),
      channel_(channel),
      holds_(WhatTargetHolds(format)) {}

SourceExtras::~SourceExtras() = default;

std::vector<SourceExtras::SubtitleTrack> SourceExtras::SubtitleTracks() const {
    std::vector<SubtitleTrack> tracks;
    // This order fixes the -burnsub numbering: with two subtitle streams in the source and two
    // files, 0 and 1 are the source's and 2 and 3 the files'. A file that is null or has no
    // subtitle stream keeps its number with a null input.
    for (int i = 0; i < main_.streamCount(); ++i)
        if (main_.stream(i)->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            tracks.push_back({&main_, i});
    for (InputFile* file : subtitleFiles_) {
        int found = -1;
        for (int i = 0; file && i < file->streamCount() && found < 0; ++i)
            if (file->stream(i)->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                found = i;
        tracks.push_back({found >= 0 ? file : nullptr, found});
    }
    return tracks;
}

bool SourceExtras::PlanBurnIn(std::string* error) {
    if (options_.burnSubtitle < 0)
        return true;
    const std::vector<SubtitleTrack> tracks = SubtitleTracks();
    const size_t n = static_cast<size_t>(options_.burnSubtitle);
    if (n >= tracks.size()) {
        *error = "'-burnsub " + std::to_string(n) + "': the source has " + std::to_string(tracks.size()) +
                 " subtitle track(s)";
        return false;
    }
    const SubtitleTrack& t = tracks[n];
    // This case and the picture case below warn and return true, so the conversion goes on with
    // burnt_ still -1 and the track, if any, stays soft.
    if (!t.input) {
        channel_.Text(TextLevel::Warning, "the subtitle file to burn in could not be read; the picture has none");
        return true;
    }
    const AVCodecID codec = t.input->stream(t.index)->codecpar->codec_id;
    if (!IsTextSubtitle(codec)) {
        channel_.Text(TextLevel::Warning, std::string("picture subtitles (") + avcodec_get_name(codec) +
                                              ") cannot be burnt in; they are kept as a track where the format "
                                              "takes them");
        return true;
    }
    burnt_ = static_cast<int>(n);
    return true;
}

std::string SourceExtras::BurnFilter() const {
    if (burnt_ < 0)
        return {};
    const SubtitleTrack t = SubtitleTracks()[static_cast<size_t>(burnt_)];
    // The subtitle filter reads the file itself and draws by the source's clock, so the
    // frames are moved back to it while they pass.
    int ordinal = 0;
    // si= counts only subtitle streams, so the stream index becomes an ordinal. For example, index
    // 3 after a video stream, an audio stream and one subtitle stream gives si=1.
    for (int i = 0; i < t.index; ++i)
        if (t.input->stream(i)->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            ++ordinal;
    // The main source's timeline is shifted by zeroUs and a subtitle file's by the requested
    // start. A 2.5 s shift gives setpts=PTS+2.500000/TB,subtitles=...,setpts=PTS-2.500000/TB.
    const int64_t shiftUs = t.input == &main_ ? main_.zeroUs() : options_.startUs;
    std::string filter = "subtitles=filename=" + FilterGraphValue(t.input->path()) + ":si=" + std::to_string(ordinal);
    if (shiftUs != 0)
        filter = "setpts=PTS+" + SecondsText(shiftUs) + "/TB," + filter + ",setpts=PTS-" + SecondsText(shiftUs) + "/TB";
    return filter;
}

bool SourceExtras::AddToOutput(OutputFile& output, const std::vector<Track>& tracks, bool withVideo,
                               std::string* error) {
    // Ogg-family targets are recognised by their cover form, the only one that stores the cover as
    // a comment.
    const bool ogg = holds_.cover == CoverForm::Comment;
    AVDictionary* tags = nullptr;
    if (!options_.noMetadata) {
        CopySourceTags(main_.context()->metadata, options_.noPrivateTags, &tags);
        // The cover goes in before the command-line tags, so a METADATA_BLOCK_PICTURE given there
        // replaces the one built from the picture.
        AddCover(output, &tags);
    }
    // Tags given on the command line replace the source's.
    for (const auto& [key, value] : options_.metadata)
        av_dict_set(&tags, key.c_str(), value.c_str(), 0);
    output.SetTags(tags);
    if (!options_.noMetadata) {
        for (const Track& t : tracks) {
            AVDictionary* trackTags = nullptr;
            if (ogg)  // Vorbis comments live in each stream's header
                av_dict_copy(&trackTags, tags, 0);
            // Track tags are set after the copied globals, so a track's own title or language wins
            // over a global one.
            CopyTrackTags(t.source->metadata, &trackTags);
            NameTrack(&trackTags);
            output.DescribeTrack(t.slot, trackTags, t.source->disposition & (AV_DISPOSITION_DEFAULT | AV_DISPOSITION_FORCED));
            av_dict_free(&trackTags);
        }
    }
    av_dict_free(&tags);
    // Soft subtitles are added only with video, and only when neither explicit maps nor the
    // first-tracks-only choice select the streams.
    if (withVideo && !options_.firstTracksOnly && options_.maps.empty())
        AddSubtitles(output, error);
    // The result is true exactly when *error is empty, so callers must pass it in empty.
    return error->empty();
}

void SourceExtras::NameTrack(AVDictionary** tags) const {
    const AVDictionaryEntry* title = av_dict_get(*tags, "title", nullptr, 0);
    if (holds_.titleAsHandler && title)
        av_dict_set(tags, "handler_name", title->value, 0);
}

void SourceExtras::AddCover(OutputFile& output, AVDictionary** tags) {
    const AVStream* cover = nullptr;
    for (int i = 0; i < main_.streamCount() && !cover; ++i)
        if (IsUsableCover(main_.stream(i)))
            cover = main_.stream(i);
    if (!cover)
        return;
    const bool png = cover->codecpar->codec_id == AV_CODEC_ID_PNG;
    switch (holds_.cover) {
    case CoverForm::None:
        return;
    case CoverForm::Stream: {
        const int slot = output.AddCopiedStream(cover->codecpar, cover->time_base, AV_DISPOSITION_ATTACHED_PIC);
        AVDictionary* coverTags = nullptr;
        av_dict_copy(&coverTags, cover->metadata, 0);
        output.DescribeTrack(slot, coverTags, 0);
        av_dict_free(&coverTags);
        PacketPtr picture(av_packet_clone(&cover->attached_pic));
        if (picture) {
            picture->pts = picture->dts = 0;
            picture->stream_index = 0;
            output.Write(slot, picture.get(), cover->time_base);  // held until the header is written
        }
        return;
    }
    case CoverForm::Attachment:
        output.AddAttachment(cover->attached_pic.data, cover->attached_pic.size, png ? "image/png" : "image/jpeg",
                             png ? "cover.png" : "cover.jpg");
        return;
    case CoverForm::Comment: {
        const std::string comment = PictureComment(cover);
        if (!comment.empty())
            av_dict_set(tags, "METADATA_BLOCK_PICTURE", comment.c_str(), 0);
        return;
    }
    }
}

void SourceExtras::AddSubtitles(OutputFile& output, std::string* error) {
    const std::vector<SubtitleTrack> tracks = SubtitleTracks();
    for (size_t n = 0; n < tracks.size(); ++n) {
        const SubtitleTrack& t = tracks[n];
        if (!t.input || static_cast<int>(n) == burnt_)
            continue;
        const AVStream* st = t.input->stream(t.index);
        const AVCodecID codec = st->codecpar->codec_id;
        AVCodecID target = AV_CODEC_ID_NONE;
        if (IsTextSubtitle(codec)) {
            // Text goes through unchanged only where the container keeps subrip, ass and ssa as
            // they are. Otherwise it takes the container's text form, and where that is NONE the
            // track is skipped below. Picture subtitles are never converted, only copied where the
            // container takes them.
            const bool asIs = holds_.keepsTextAsIs &&
                              (codec == AV_CODEC_ID_SUBRIP || codec == AV_CODEC_ID_ASS || codec == AV_CODEC_ID_SSA);
            target = asIs ? codec : holds_.textSubtitles;
        } else if ((codec == AV_CODEC_ID_DVD_SUBTITLE && holds_.dvdSubtitles) ||
                   (codec == AV_CODEC_ID_HDMV_PGS_SUBTITLE && holds_.blurayPictureSubtitles)) {
            target = codec;
        }
        if (target == AV_CODEC_ID_NONE)
            continue;
        std::string why;
        // Open copies the stream when target equals the source codec and converts it otherwise.
        auto stream = SubtitleStream::Open(output, *t.input, t.index, target, options_.durationUs, &why);
        if (!stream) {
            channel_.Text(TextLevel::Warning, "a subtitle track is left out: " + why);
            continue;
        }
        if (!options_.noMetadata) {
            AVDictionary* trackTags = nullptr;
            CopyTrackTags(st->metadata, &trackTags);
            NameTrack(&trackTags);
            output.DescribeTrack(stream->slot(), trackTags,
                                 st->disposition & (AV_DISPOSITION_DEFAULT | AV_DISPOSITION_FORCED));
            av_dict_free(&trackTags);
        }
        // Keeping the stream here is what lets StreamFor, UsedStreams and Feeds find it.
        subtitles_.push_back(std::move(stream));
    }
    (void)error;
}

void SourceExtras::AddChapters(OutputFile& output) const {
    if (options_.noMetadata)
        return;
    const AVFormatContext* ctx = main_.context();
    for (unsigned i = 0; i < ctx->nb_chapters; ++i) {
        const AVChapter* c = ctx->chapters[i];
        const AVRational us{1, AV_TIME_BASE};
        // Chapter times move to the output timeline and are clipped. With zeroUs 20 s and
        // durationUs 30 s, a 10–70 s chapter becomes 0–30 s, and a 0–5 s chapter (-20 to -15 s) is
        // dropped as empty.
        int64_t start = av_rescale_q(c->start, c->time_base, us) - main_.zeroUs();
        int64_t end = av_rescale_q(c->end, c->time_base, us) - main_.zeroUs();
        if (options_.durationUs > 0)
            end = std::min(end, options_.durationUs);
        start = std::max<int64_t>(start, 0);
        if (end <= start)
            continue;
        output.AddChapter(start, end, c->metadata);
    }
}

SubtitleStream* SourceExtras::StreamFor(const InputFile& input, int index) {
    // Matching is by the InputFile's address, so the same path opened twice counts as two inputs.
    for (auto& s : subtitles_)
        if (&s->input() == &input && s->sourceIndex() == index)
            return s.get();
    return nullptr;
}

std::vector<int> SourceExtras::UsedStreams(const InputFile& input) const {
    std::vector<int> used;
    for (const auto& s : subtitles_)
        if (&s->input() == &input)
            used.push_back(s->sourceIndex());
    return used;
}

bool SourceExtras::Feeds(const InputFile& input) const {
    return std::any_of(subtitles_.begin(), subtitles_.end(), [&](const auto& s) { return &s->input() == &input; });
}

}  // namespace tulmek
