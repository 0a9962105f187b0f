// Ownership helpers for FFmpeg objects and small conversions shared by the tool.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tulmek {

// Each deleter passes the address of its pointer, because these FFmpeg free functions take a
// pointer-to-pointer, so the aliases below free with the matching FFmpeg call.
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
// Input contexts are closed with avformat_close_input, which also closes their I/O, unlike the
// avformat_free_context used for output files.
struct InputContextDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;

// May hold null when allocation fails; callers check it, as OutputFile::Write does with
// MakePacket.
inline FramePtr MakeFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr MakePacket() { return PacketPtr(av_packet_alloc()); }

// Ordered key=value options, turned into an AVDictionary only at the call that consumes it.
using OptionList = std::vector<std::pair<std::string, std::string>>;

// An AVDictionary owned for the length of one call.
class Dictionary {
public:
    Dictionary() = default;
    // A later duplicate of a key replaces the earlier one, since av_dict_set is called with flags
    // 0.
    explicit Dictionary(const OptionList& options) {
        for (const auto& [key, value] : options)
            av_dict_set(&dict_, key.c_str(), value.c_str(), 0);
    }
    // Frees whatever the dictionary holds at the end, including one the consumer replaced through
    // address().
    ~Dictionary() { av_dict_free(&dict_); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    AVDictionary** address() { return &dict_; }
    AVDictionary* get() const { return dict_; }
    // Keys that the consumer left unused.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        const AVDictionaryEntry* e = nullptr;
        // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, so the loop walks them all.
        while ((e = av_dict_get(dict_, "", e, AV_DICT_IGNORE_SUFFIX)))
            keys.emplace_back(e->key);
        return keys;
    }

private:
    AVDictionary* dict_ = nullptr;
};

// The zeroed buffer keeps the text terminated even if av_strerror writes nothing.
inline std::string AvError(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

inline std::string RationalText(AVRational q, char sep = '/') {
    return std::to_string(q.num) + sep + std::to_string(q.den);
}

// Rejects zero or negative parts, e.g. the unset default 0/1 used in options.h, or 1/0.
inline bool IsValidRational(AVRational q) { return q.num > 0 && q.den > 0; }

}  // namespace tulmek
