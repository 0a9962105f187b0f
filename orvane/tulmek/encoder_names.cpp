#include "encoder_names.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
}

#include <string_view>

namespace tulmek {
namespace {

// Names the catalogue passes that libavcodec 5.1 does not know as encoders.
struct NameMapping {
    std::string_view requested;
    std::string_view replacement;  // empty: one of the tool's own encoders
    EncoderKind kind;
    std::string_view note;         // reported when the stand-in changes the result
};

constexpr NameMapping kNameMappings[] = {
    // libfaac was removed from FFmpeg; the native AAC encoder writes the same format.
    {"libfaac", "aac", EncoderKind::Libav, ""},
    // There is no MS-MPEG-4 V1 encoder in libavcodec; V2 is its direct successor and
    // plays wherever V1 does.
    {"msmpeg4v1", "msmpeg4v2", EncoderKind::Libav,
     "msmpeg4v1 has no encoder; MS MPEG-4 V2 (msmpeg4v2) is written instead"},
    {"libopencore_amrnb", "", EncoderKind::AmrNb, ""},
    {"libvo_amrwbenc", "", EncoderKind::AmrWb, ""},
};

EncoderChoice FromCodec(const AVCodec* codec) {
    EncoderChoice choice;
    choice.codec = codec;
    choice.id = codec->id;
    choice.name = codec->name;
    return choice;
}

EncoderChoice FromKind(EncoderKind kind) {
    EncoderChoice choice;
    choice.kind = kind;
    choice.id = kind == EncoderKind::AmrNb ? AV_CODEC_ID_AMR_NB : AV_CODEC_ID_AMR_WB;
    choice.name = kind == EncoderKind::AmrNb ? "libopencore_amrnb" : "libvo_amrwbenc";
    return choice;
}

EncoderChoice ForCodecId(AVCodecID id) {
    if (id == AV_CODEC_ID_AMR_NB)
        return FromKind(EncoderKind::AmrNb);
    if (id == AV_CODEC_ID_AMR_WB)
        return FromKind(EncoderKind::AmrWb);
    const AVCodec* codec = avcodec_find_encoder(id);
    return codec ? FromCodec(codec) : EncoderChoice{};
}

}  // namespace

EncoderChoice ResolveEncoder(const std::string& requested, AVMediaType type, const AVOutputFormat* muxer,
                             const std::string& outputPath, std::string* error) {
    const char* kindName = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    if (requested.empty()) {
        AVCodecID id = av_guess_codec(muxer, nullptr, outputPath.c_str(), nullptr, type);
        EncoderChoice choice = id == AV_CODEC_ID_NONE ? EncoderChoice{} : ForCodecId(id);
        if (!choice.valid())
            *error = std::string("no default ") + kindName + " encoder for the '" + muxer->name + "' format";
        return choice;
    }
    for (const NameMapping& m : kNameMappings) {
        if (m.requested != requested)
            continue;
        EncoderChoice choice;
        if (m.kind != EncoderKind::Libav)
            choice = FromKind(m.kind);
        else if (const AVCodec* codec = avcodec_find_encoder_by_name(std::string(m.replacement).c_str()))
            choice = FromCodec(codec);
        choice.note = m.note;
        if (!choice.valid())
            *error = "encoder '" + requested + "' is not available";
        return choice;
    }
    if (requested == "copy") {
        *error = "stream copy is not supported; name an encoder";
        return {};
    }
    EncoderChoice choice;
    if (const AVCodec* codec = avcodec_find_encoder_by_name(requested.c_str()))
        choice = FromCodec(codec);
    else if (requested == "libsvtav1") {
        // Builds of libavcodec without SVT-AV1 still write AV1 with libaom: slower, same format.
        if (const AVCodec* aom = avcodec_find_encoder_by_name("libaom-av1")) {
            choice = FromCodec(aom);
            choice.note = "libsvtav1 is not available; AV1 is written with libaom-av1";
        }
    }
    else if (const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(requested.c_str()))
        choice = ForCodecId(desc->id);  // a codec name such as "h264": its default encoder
    if (!choice.valid()) {
        *error = std::string("unknown ") + kindName + " encoder '" + requested + "'";
        return {};
    }
    if (avcodec_get_type(choice.id) != type) {
        *error = "'" + requested + "' is not a " + kindName + " encoder";
        return {};
    }
    return choice;
}

EncoderChoice FitEncoderToMuxer(const EncoderChoice& choice, const AVOutputFormat* muxer) {
    // FLV lists plain H.263 but refuses it outside its "unofficial" mode.
    if (choice.id != AV_CODEC_ID_H263 || std::string_view(muxer->name) != "flv")
        return choice;
    EncoderChoice flv = ForCodecId(AV_CODEC_ID_FLV1);
    flv.note = "the flv format takes no plain H.263; Sorenson H.263 (flv) is written instead";
    return flv.valid() ? flv : choice;
}

}  // namespace tulmek
