// Sarvit's codec numbers: a stable table of ours, written into the Codec attribute
// of each Stream. The numbers never change once given out.
//
//   8-111 (some)  single pictures; the programs refuse a file that is only one of these
//   1000-1999     video (1999: any other video codec)
//   2000-2999     audio (2999: any other audio codec)
//   3000-3999     subtitles (3999: any other)
//   4999          data and attachments
//   0             unknown codec
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace sarvit {

struct CodecNumberRow {
    AVCodecID id;
    int32_t number;       // as a video or audio stream of many frames
    int32_t stillNumber;  // as a single picture; 0 when the codec is no picture format
};

// Every row of the table, for checks.
const CodecNumberRow* CodecNumberRows(int* count);

// True when the codec is a picture format (JPEG, PNG, BMP, GIF, TIFF, ...).
bool IsPictureCodec(AVCodecID id);

// The number for a stream of this codec; singlePicture asks for the picture number,
// which any picture format has (111 for those without one of their own).
int32_t CodecNumber(AVCodecID id, bool singlePicture);

constexpr int32_t kOtherPicture = 111;
constexpr int32_t kOtherVideo = 1999;
constexpr int32_t kOtherAudio = 2999;
constexpr int32_t kOtherSubtitle = 3999;
constexpr int32_t kOtherData = 4999;

}  // namespace sarvit
