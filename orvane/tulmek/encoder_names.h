// Which encoder a name on the command line stands for.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace tulmek {

// The AMR encoders are not part of Debian's libavcodec; the tool drives
// opencore-amrnb and vo-amrwbenc itself.
enum class EncoderKind { Libav, AmrNb, AmrWb };

struct EncoderChoice {
    EncoderKind kind = EncoderKind::Libav;
    const AVCodec* codec = nullptr;  // for EncoderKind::Libav
    AVCodecID id = AV_CODEC_ID_NONE;
    std::string name;                // the encoder actually used
    std::string note;                // set when a different encoder stands in
    bool valid() const { return id != AV_CODEC_ID_NONE; }
};

// Resolves a requested encoder name (or, when it is empty, the muxer's default
// codec for that kind). On failure the result is not valid and *error says why.
EncoderChoice ResolveEncoder(const std::string& requested, AVMediaType type, const AVOutputFormat* muxer,
                             const std::string& outputPath, std::string* error);

// Sorenson H.263 stands in for H.263 in containers that take only the former (FLV).
EncoderChoice FitEncoderToMuxer(const EncoderChoice& choice, const AVOutputFormat* muxer);

}  // namespace tulmek
