// What a conversion carries over from the source besides the picture and the sound
// it re-encodes: tags, cover art, chapters, the form subtitles take in the target
// container, and the turn that puts a rotated picture upright.
#pragma once

#include "libav_util.h"

#include <string>
#include <string_view>

namespace tulmek {

// How the target container holds each kind of thing.
enum class CoverForm { None, Stream, Attachment, Comment };
struct TargetHolds {
    bool severalAudio = false;            // more than one sound track (with a picture)
    bool titleAsHandler = false;          // a track's title is the name of its handler (MP4 family)
    CoverForm cover = CoverForm::None;
    AVCodecID textSubtitles = AV_CODEC_ID_NONE;  // the text form written; NONE: none
    bool keepsTextAsIs = false;           // subrip, ass and ssa are copied unchanged
    bool dvdSubtitles = false;            // DVD picture subtitles
    bool blurayPictureSubtitles = false;  // Blu-ray picture subtitles
};
TargetHolds WhatTargetHolds(const AVOutputFormat* format);

// Location and device tags that tell where a file was made and with what.
bool IsPrivateTag(std::string_view key);
// The source's global tags that describe the content (not how the old file was
// written) into *out.
void CopySourceTags(const AVDictionary* source, bool noPrivate, AVDictionary** out);
// The tags that stay with a track: language and title.
void CopyTrackTags(const AVDictionary* source, AVDictionary** out);

// Whether a picture stream is cover art in a form every target can take (PNG or JPEG).
bool IsUsableCover(const AVStream* stream);
// A picture as a Vorbis comment value: the base64 text of a FLAC picture block.
std::string PictureComment(const AVStream* cover);

// Filters that turn a picture with a display matrix upright; empty when it is upright.
struct Orientation {
    std::string filters;   // for the filter graph, in the order they run
    bool swapsSides = false;
};
Orientation OrientationOf(const AVStream* stream);

// Text as a filter option value inside a filter graph description.
std::string FilterGraphValue(const std::string& text);

}  // namespace tulmek
