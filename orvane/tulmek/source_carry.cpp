/*
 * Decides what a target container can take of the source's extras and prepares them: it filters
 * tags, packs cover art as a base64 FLAC picture block for Vorbis comments, turns a display matrix
 * into transpose and flip filters, and escapes text for a filter graph. The functions share no
 * state. WhatTargetHolds keys each answer on the muxer's short name, so a format in none of its
 * lists gets the defaults of TargetHolds.
 */
#include "source_carry.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/base64.h>
#include <libavutil/display.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tulmek {
namespace {

bool NameIn(const AVOutputFormat* format, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), std::string_view(format->name)) != names.end();
}

// std::tolower must not get negative values, so the lambda takes unsigned char for bytes above
// 127.
std::string Lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Tags that describe the old file rather than its content: the muxer writes its own,
// and a gapless or loudness note of the old encoding is wrong for the new one.
constexpr std::string_view kFileTags[] = {"encoder",   "major_brand", "minor_version", "compatible_brands",
                                          "itunsmpb",  "itunnorm",    "rotate",        "duration",
                                          "handler_name", "vendor_id", "metadata_block_picture"};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

TargetHolds WhatTargetHolds(const AVOutputFormat* format) {
    TargetHolds h;
    h.severalAudio = NameIn(format, {"matroska", "webm", "mp4", "mov", "ipod", "3gp", "3g2", "psp", "mpegts", "avi",
                                     "ogg", "ogv", "dvd", "vob"});
    h.titleAsHandler = NameIn(format, {"mp4", "mov", "ipod", "3gp", "3g2", "psp"});
    // The QuickTime form (mov) has no place for a cover.
    if (NameIn(format, {"mp3", "mp4", "ipod", "flac"}))
        h.cover = CoverForm::Stream;
    else if (NameIn(format, {"matroska"}))
        h.cover = CoverForm::Attachment;
    else if (NameIn(format, {"ogg", "oga", "ogv", "opus"}))
        h.cover = CoverForm::Comment;
    // Only matroska copies subrip, ass and ssa unchanged and takes both kinds of picture
    // subtitles; dvd and vob take DVD pictures but no text form.
    if (NameIn(format, {"matroska"})) {
        h.textSubtitles = AV_CODEC_ID_ASS;
        h.keepsTextAsIs = true;
        h.dvdSubtitles = h.blurayPictureSubtitles = true;
    } else if (NameIn(format, {"mp4", "mov", "ipod", "3gp", "3g2", "psp"})) {
        h.textSubtitles = AV_CODEC_ID_MOV_TEXT;
    } else if (NameIn(format, {"webm"})) {
        h.textSubtitles = AV_CODEC_ID_WEBVTT;
    } else if (NameIn(format, {"dvd", "vob"})) {
        h.dvdSubtitles = true;
    }
    return h;
}

// Keys are lowercased first, so Location or MAKE match too; location and the Android keys match by
// prefix, while make and model match only exactly.
bool IsPrivateTag(std::string_view key) {
    const std::string k = Lower(key);
    return StartsWith(k, "location") || StartsWith(k, "com.apple.quicktime.location") || k == "make" ||
           k == "model" || k == "com.apple.quicktime.make" || k == "com.apple.quicktime.model" ||
           k == "com.apple.quicktime.software" || StartsWith(k, "com.android.manufacturer") ||
           StartsWith(k, "com.android.model");
}

void CopySourceTags(const AVDictionary* source, bool noPrivate, AVDictionary** out) {
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(source, "", e, AV_DICT_IGNORE_SUFFIX))) {
        const std::string key = Lower(e->key);
        // The match uses the lowercased key, but the copy keeps the source's spelling. A cover
        // comment in the source tags is dropped here because AddCover rebuilds it from the picture
        // stream.
        if (std::find(std::begin(kFileTags), std::end(kFileTags), key) != std::end(kFileTags))
            continue;
        if (noPrivate && IsPrivateTag(key))
            continue;
        av_dict_set(out, e->key, e->value, 0);
    }
}

void CopyTrackTags(const AVDictionary* source, AVDictionary** out) {
    for (const char* key : {"language", "title"}) {
        const AVDictionaryEntry* e = av_dict_get(source, key, nullptr, 0);
        if (e && *e->value && !(std::string_view(key) == "language" && std::string_view(e->value) == "und"))
            av_dict_set(out, key, e->value, 0);
    }
}

bool IsUsableCover(const AVStream* stream) {
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->attached_pic.size > 0 &&
           (stream->codecpar->codec_id == AV_CODEC_ID_PNG || stream->codecpar->codec_id == AV_CODEC_ID_MJPEG);
}

// The block follows the FLAC picture layout: type, MIME length and text, an empty description,
// width, height, the colour depth and palette size fields, data length, then the bytes. Negative
// dimensions are written as 0.
std::string PictureComment(const AVStream* cover) {
    const AVCodecParameters* par = cover->codecpar;
    const std::string mime = par->codec_id == AV_CODEC_ID_PNG ? "image/png" : "image/jpeg";
    std::vector<uint8_t> block;
    PutBigEndian(block, 3);  // front cover
    PutBigEndian(block, static_cast<uint32_t>(mime.size()));
    block.insert(block.end(), mime.begin(), mime.end());
    PutBigEndian(block, 0);  // no description
    PutBigEndian(block, static_cast<uint32_t>(std::max(par->width, 0)));
    PutBigEndian(block, static_cast<uint32_t>(std::max(par->height, 0)));
    PutBigEndian(block, 24);
    PutBigEndian(block, 0);
    PutBigEndian(block, static_cast<uint32_t>(cover->attached_pic.size));
    block.insert(block.end(), cover->attached_pic.data, cover->attached_pic.data + cover->attached_pic.size);
    // AV_BASE64_SIZE includes the terminating zero. A failed encode returns an empty string, which
    // AddCover treats as no cover.
    std::string text(AV_BASE64_SIZE(block.size()), '\0');
    if (!av_base64_encode(text.data(), static_cast<int>(text.size()), block.data(), static_cast<int>(block.size())))
        return {};
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

Orientation OrientationOf(const AVStream* stream) {
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    Orientation o;
    if (!matrix)
        return o;
    // The matrix turns counter-clockwise; players turn the picture the other way.
    double theta = -std::round(av_display_rotation_get(matrix));
    if (std::isnan(theta))
        return o;
    // Folds theta into [-0.9, 359.1): -90 becomes 270 and 360 becomes 0. After this only 0, 90,
    // 180 and 270 need checking, each within one degree.
    theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
    // For a quarter turn, the sign of matrix[3] picks a plain transpose or one that also mirrors,
    // and width and height trade places.
    if (std::fabs(theta - 90) < 1.0) {
        o.filters = matrix[3] > 0 ? "transpose=cclock_flip" : "transpose=clock";
        o.swapsSides = true;
    } else if (std::fabs(theta - 270) < 1.0) {
        o.filters = matrix[3] < 0 ? "transpose=clock_flip" : "transpose=cclock";
        o.swapsSides = true;
    } else if (std::fabs(theta - 180) < 1.0) {
        // A half turn becomes hflip and/or vflip, chosen by the signs of matrix[0] and matrix[4];
        // when both are negative the result is "hflip,vflip".
        if (matrix[0] < 0)
            o.filters = "hflip";
        if (matrix[4] < 0)
            o.filters += std::string(o.filters.empty() ? "" : ",") + "vflip";
    } else if (std::fabs(theta) < 1.0) {
        if (matrix[4] < 0)
            o.filters = "vflip";
    }
    return o;
}

// For example, a:b becomes a\:b and then a\\:b, because the second pass escapes the backslash but
// not the colon; [ ] , ; are escaped only once.
std::string FilterGraphValue(const std::string& text) {
    // Escaped once for the option parser and once for the graph description.
    auto escape = [](const std::string& in, const char* specials) {
        std::string out;
        for (char c : in) {
            if (std::string_view(specials).find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
        return out;
    };
    return escape(escape(text, "\\':"), "\\'[],;");
}

}  // namespace tulmek
