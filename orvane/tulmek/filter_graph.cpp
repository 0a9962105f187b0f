/*
 * Builds the text of a libavfilter chain for one video or audio stream and runs frames through it.
 * The Describe functions turn a plan into a comma-joined filter string. The Create functions
 * describe the incoming frames as arguments of a buffer or abuffer source, then link source, chain
 * and sink into one configured graph. After creation a caller pushes frames with Push, marks the
 * end with Close and takes output with Pull, while the getters read what the sink negotiated.
 * Matches lets a caller tell whether a new frame still fits the input a graph was built for.
 */
#include "filter_graph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include <cstdio>

namespace tulmek {
namespace {

std::string Seconds(int64_t us) {
    char buf[64];
    // Converts microseconds to seconds with six decimals, the unit the trim filters take: 1500000
    // gives "1.500000".
    std::snprintf(buf, sizeof buf, "%.6f", us / 1e6);
    return buf;
}

void Append(std::string& chain, const std::string& filter) {
    if (!chain.empty())
        chain += ',';
    chain += filter;
}

std::string LayoutText(const AVChannelLayout& layout) {
    char buf[128] = {0};
    // When the layout has no channel order or cannot be described, the default layout for its
    // channel count is named instead, using one channel when the count is zero or less, so abuffer
    // and aformat always get a parsable name.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_describe(&layout, buf, sizeof buf) < 0) {
        AVChannelLayout plain{};
        av_channel_layout_default(&plain, layout.nb_channels > 0 ? layout.nb_channels : 1);
        av_channel_layout_describe(&plain, buf, sizeof buf);
        av_channel_layout_uninit(&plain);
    }
    return buf;
}

}  // namespace

std::string DescribeVideoChain(const VideoChain& c) {
    std::string chain;
    // Frames before the start (after a seek) and after the end are dropped first,
    // and dropped frames are never scaled.
    Append(chain, "trim=start=0" + (c.endUs > 0 ? ":end=" + Seconds(c.endUs) : std::string()));
    if (!c.upright.empty())
        Append(chain, c.upright);
    // Crop width and height are written relative to the input size: left 8, right 8, top 4, bottom
    // 4 gives "crop=iw-16:ih-8:8:4".
    if (c.crop.any())
        Append(chain, "crop=iw-" + std::to_string(c.crop.left + c.crop.right) + ":ih-" +
                          std::to_string(c.crop.top + c.crop.bottom) + ":" + std::to_string(c.crop.left) + ":" +
                          std::to_string(c.crop.top));
    if (IsValidRational(c.frameRate)) {
        Append(chain, "fps=fps=" + RationalText(c.frameRate) + (c.rateFromZero ? ":start_time=0" : ""));
        // The new rate fills the last kept frame's whole duration, which may reach past
        // the end: cut again on the output's own frame times.
        if (c.endUs > 0)
            Append(chain, "trim=end=" + Seconds(c.endUs));
    }
    // Scaling follows trimming, cropping and the rate change, so it sees only kept frames at their
    // cropped size.
    Append(chain, "scale=" + std::to_string(c.width) + ":" + std::to_string(c.height));
    if (!c.drawOn.empty())
        Append(chain, c.drawOn);
    if (IsValidRational(c.displayAspect))
        Append(chain, "setdar=" + RationalText(c.displayAspect));
    // A plain comma is used because scale has already made the chain non-empty; each frame is
    // split, a palette is built from that frame alone and applied, and this branch's output takes
    // the place of the format filter as the chain's end.
    if (c.palette)
        chain += ",split[pal_in][pal_src];[pal_in]palettegen=stats_mode=single[pal];[pal_src][pal]paletteuse=new=1";
    else
        Append(chain, std::string("format=pix_fmts=") + av_get_pix_fmt_name(c.pixelFormat));
    return chain;
}

std::string DescribeAudioChain(const AudioChain& c) {
    std::string chain;
    Append(chain, "atrim=start=0" + (c.endUs > 0 ? ":end=" + Seconds(c.endUs) : std::string()));
    // Gaps become silence and overlaps are cut, so audio stays on the video's clock.
    Append(chain, "aresample=" + std::to_string(c.sampleRate) + ":async=1" + (c.padFromZero ? ":first_pts=0" : ""));
    // A volume of exactly 1.0 adds no filter; 0.5 becomes "volume=0.500000".
    if (c.volume != 1.0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "volume=%.6f", c.volume);
        Append(chain, buf);
    }
    // aformat pins the sample format, rate and the default layout for the channel count, which the
    // sink then reports; the temporary layout is released once its name is built.
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, c.channels);
    Append(chain, std::string("aformat=sample_fmts=") + av_get_sample_fmt_name(c.sampleFormat) +
                      ":sample_rates=" + std::to_string(c.sampleRate) + ":channel_layouts=" + LayoutText(layout));
    av_channel_layout_uninit(&layout);
    return chain;
}

bool VideoInput::Matches(const AVFrame* f) const {
    return f->width == width && f->height == height && f->format == pixelFormat;
}

bool AudioInput::Matches(const AVFrame* f) const {
    // Masks are compared only for native-order layouts; any other order counts as mask 0, the same
    // rule AudioInputOf uses, so a frame always matches the input built from it.
    return f->sample_rate == sampleRate && f->format == sampleFormat &&
           f->ch_layout.nb_channels == channels &&
           (f->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? f->ch_layout.u.mask : 0) == channelMask;
}

VideoInput VideoInputOf(const AVFrame* frame, AVRational timeBase, AVRational frameRate) {
    VideoInput in;
    in.width = frame->width;
    in.height = frame->height;
    in.pixelFormat = static_cast<AVPixelFormat>(frame->format);
    in.timeBase = timeBase;
    in.sampleAspect = frame->sample_aspect_ratio;
    in.frameRate = frameRate;
    return in;
}

AudioInput AudioInputOf(const AVFrame* frame) {
    AudioInput in;
    in.sampleRate = frame->sample_rate;
    in.sampleFormat = static_cast<AVSampleFormat>(frame->format);
    in.channels = frame->ch_layout.nb_channels;
    in.channelMask = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    in.layoutName = LayoutText(frame->ch_layout);
    in.timeBase = AVRational{1, frame->sample_rate};
    return in;
}

std::unique_ptr<FilterGraph> FilterGraph::Create(const char* sourceName, const std::string& sourceArgs,
                                                 const char* sinkName, const std::string& chain, int threads,
                                                 std::string* error) {
    std::unique_ptr<FilterGraph> g(new FilterGraph);
    g->graph_.reset(avfilter_graph_alloc());
    if (!g->graph_) {
        *error = "out of memory";
        return nullptr;
    }
    g->graph_->nb_threads = threads;
    int ret = avfilter_graph_create_filter(&g->source_, avfilter_get_by_name(sourceName), "in", sourceArgs.c_str(),
                                           nullptr, g->graph_.get());
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&g->sink_, avfilter_get_by_name(sinkName), "out", nullptr, nullptr,
                                           g->graph_.get());
    if (ret < 0) {
        *error = "cannot set up the filters: " + AvError(ret);
        return nullptr;
    }
    // outputs stands for the source's free output and inputs for the sink's free input; parsing
    // links the chain's unlabeled first input and last output to them. The names are duplicated
    // because avfilter_inout_free releases them.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        *error = "out of memory";
        return nullptr;
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = g->source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = g->sink_;
    ret = avfilter_graph_parse_ptr(g->graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    // Both lists are freed whether or not parsing succeeded, since parsing may leave unlinked
    // entries in them.
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (ret >= 0)
        ret = avfilter_graph_config(g->graph_.get(), nullptr);
    if (ret < 0) {
        *error = "cannot set up the filters '" + chain + "': " + AvError(ret);
        return nullptr;
    }
    return g;
}

std::unique_ptr<FilterGraph> FilterGraph::CreateVideo(const VideoInput& in, const std::string& chain, int threads,
                                                      std::string* error) {
    // An invalid sample aspect, such as 0/1, reaches the source as square pixels.
    AVRational sar = IsValidRational(in.sampleAspect) ? in.sampleAspect : AVRational{1, 1};
    std::string args = "video_size=" + std::to_string(in.width) + "x" + std::to_string(in.height) +
                       ":pix_fmt=" + std::to_string(in.pixelFormat) + ":time_base=" + RationalText(in.timeBase) +
                       ":pixel_aspect=" + RationalText(sar);
    if (IsValidRational(in.frameRate))
        args += ":frame_rate=" + RationalText(in.frameRate);
    return Create("buffer", args, "buffersink", chain, threads, error);
}

std::unique_ptr<FilterGraph> FilterGraph::CreateAudio(const AudioInput& in, const std::string& chain, int threads,
                                                      std::string* error) {
    std::string args = "time_base=" + RationalText(in.timeBase) + ":sample_rate=" + std::to_string(in.sampleRate) +
                       ":sample_fmt=" + av_get_sample_fmt_name(in.sampleFormat) +
                       ":channel_layout=" + in.layoutName;
    return Create("abuffer", args, "abuffersink", chain, threads, error);
}

int FilterGraph::Push(AVFrame* frame) { return av_buffersrc_add_frame_flags(source_, frame, 0); }

// endPts, in the source's time base, marks where the stream ends; the push flag makes the graph
// process the end at once, so Pull can drain what remains.
int FilterGraph::Close(int64_t endPts) { return av_buffersrc_close(source_, endPts, AV_BUFFERSRC_FLAG_PUSH); }

// Returns AVERROR(EAGAIN) when the graph needs more input and AVERROR_EOF once a closed graph is
// empty.
int FilterGraph::Pull(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame); }

void FilterGraph::SetFrameSize(int samples) { av_buffersink_set_frame_size(sink_, static_cast<unsigned>(samples)); }

AVRational FilterGraph::timeBase() const { return av_buffersink_get_time_base(sink_); }
int FilterGraph::width() const { return av_buffersink_get_w(sink_); }
int FilterGraph::height() const { return av_buffersink_get_h(sink_); }
AVPixelFormat FilterGraph::pixelFormat() const { return static_cast<AVPixelFormat>(av_buffersink_get_format(sink_)); }
AVRational FilterGraph::sampleAspect() const { return av_buffersink_get_sample_aspect_ratio(sink_); }
AVRational FilterGraph::frameRate() const { return av_buffersink_get_frame_rate(sink_); }
int FilterGraph::sampleRate() const { return av_buffersink_get_sample_rate(sink_); }
AVSampleFormat FilterGraph::sampleFormat() const {
    return static_cast<AVSampleFormat>(av_buffersink_get_format(sink_));
}
int FilterGraph::channels() const { return av_buffersink_get_channels(sink_); }

}  // namespace tulmek
