/*
 * Maps libavcodec codec ids to the fixed numbers of codec_numbers.h through the static kRows
 * table. Each row holds the number for a stream of many frames and, for picture formats only, a
 * second number for a single picture. Find walks the table and returns the first row with the id;
 * IsPictureCodec and CodecNumber are both built on it, and CodecNumberRows hands out the whole
 * table. Many picture rows share kOtherPicture (111) as their single-picture number or kOtherVideo
 * (1999) as their video number, so a number does not identify one row. Codecs missing from the
 * table fall back to one catch-all number per media type.
 */
#include "codec_numbers.h"

#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace sarvit {
namespace {

// The codec-number table. Append new rows with new numbers; never renumber.
// Picture formats carry two numbers: one for a single picture (the numbers the
// programs treat as "not media"), one for the same codec used as video (PNG in a
// QuickTime file, Motion JPEG in AVI, an animated GIF).
constexpr CodecNumberRow kRows[] = {
    // Picture formats
    {AV_CODEC_ID_MJPEG, 1008, 8},         // JPEG / Motion JPEG
    {AV_CODEC_ID_JPEG2000, 1054, 9},      // JPEG 2000 / Motion JPEG 2000
    {AV_CODEC_ID_LJPEG, 1999, 10},        // lossless JPEG
    {AV_CODEC_ID_JPEGLS, 1999, 12},       // JPEG-LS
    {AV_CODEC_ID_PNG, 1043, 55},
    {AV_CODEC_ID_PPM, 1999, 63},
    {AV_CODEC_ID_PBM, 1999, 64},
    {AV_CODEC_ID_PGM, 1999, 65},
    {AV_CODEC_ID_PGMYUV, 1999, 66},
    {AV_CODEC_ID_PAM, 1999, 67},
    {AV_CODEC_ID_BMP, 1999, 68},
    {AV_CODEC_ID_GIF, 1044, 80},
    {AV_CODEC_ID_TIFF, 1046, 90},
    {AV_CODEC_ID_TARGA, 1999, 95},
    {AV_CODEC_ID_SGI, 1999, 98},
    {AV_CODEC_ID_PCX, 1999, 99},
    {AV_CODEC_ID_SUNRAST, 1999, 111},
    {AV_CODEC_ID_DPX, 1999, 111},
    {AV_CODEC_ID_EXR, 1999, 111},
    {AV_CODEC_ID_WEBP, 1056, 111},
    {AV_CODEC_ID_XBM, 1999, 111},
    {AV_CODEC_ID_XWD, 1999, 111},
    {AV_CODEC_ID_XPM, 1999, 111},
    {AV_CODEC_ID_PSD, 1999, 111},
    {AV_CODEC_ID_DDS, 1999, 111},
    {AV_CODEC_ID_QOI, 1999, 111},
    {AV_CODEC_ID_JPEGXL, 1999, 111},
    {AV_CODEC_ID_PHOTOCD, 1999, 111},
    {AV_CODEC_ID_PICTOR, 1999, 111},
    {AV_CODEC_ID_PTX, 1999, 111},
    {AV_CODEC_ID_QDRAW, 1999, 111},
    {AV_CODEC_ID_GEM, 1999, 111},
    {AV_CODEC_ID_ALIAS_PIX, 1999, 111},
    {AV_CODEC_ID_BRENDER_PIX, 1999, 111},
    {AV_CODEC_ID_PGX, 1999, 111},
    {AV_CODEC_ID_PFM, 1999, 111},
    {AV_CODEC_ID_PHM, 1999, 111},
    {AV_CODEC_ID_VBN, 1999, 111},
    {AV_CODEC_ID_SVG, 1999, 111},
    {AV_CODEC_ID_FITS, 1999, 111},
    {AV_CODEC_ID_CRI, 1999, 111},
    {AV_CODEC_ID_TXD, 1999, 111},
    {AV_CODEC_ID_IFF_ILBM, 1999, 111},
    {AV_CODEC_ID_MSP2, 1999, 111},

    // Video
    {AV_CODEC_ID_MPEG1VIDEO, 1001, 0},
    {AV_CODEC_ID_MPEG2VIDEO, 1002, 0},
    {AV_CODEC_ID_H261, 1003, 0},
    {AV_CODEC_ID_H263, 1004, 0},
    {AV_CODEC_ID_H263P, 1005, 0},
    {AV_CODEC_ID_H263I, 1006, 0},
    {AV_CODEC_ID_RV10, 1007, 0},
    {AV_CODEC_ID_MJPEGB, 1009, 0},
    {AV_CODEC_ID_MPEG4, 1010, 0},
    {AV_CODEC_ID_RAWVIDEO, 1011, 0},
    {AV_CODEC_ID_MSMPEG4V1, 1012, 0},
    {AV_CODEC_ID_MSMPEG4V2, 1013, 0},
    {AV_CODEC_ID_MSMPEG4V3, 1014, 0},
    {AV_CODEC_ID_WMV1, 1015, 0},
    {AV_CODEC_ID_WMV2, 1016, 0},
    {AV_CODEC_ID_WMV3, 1017, 0},
    {AV_CODEC_ID_VC1, 1018, 0},
    {AV_CODEC_ID_H264, 1019, 0},
    {AV_CODEC_ID_HEVC, 1020, 0},
    {AV_CODEC_ID_VP3, 1021, 0},
    {AV_CODEC_ID_THEORA, 1022, 0},
    {AV_CODEC_ID_VP6, 1023, 0},
    {AV_CODEC_ID_VP6F, 1024, 0},
    {AV_CODEC_ID_VP6A, 1025, 0},
    {AV_CODEC_ID_VP8, 1026, 0},
    {AV_CODEC_ID_VP9, 1027, 0},
    {AV_CODEC_ID_AV1, 1028, 0},
    {AV_CODEC_ID_FLV1, 1029, 0},
    {AV_CODEC_ID_SVQ1, 1030, 0},
    {AV_CODEC_ID_SVQ3, 1031, 0},
    {AV_CODEC_ID_DVVIDEO, 1032, 0},
    {AV_CODEC_ID_HUFFYUV, 1033, 0},
    {AV_CODEC_ID_FFV1, 1034, 0},
    {AV_CODEC_ID_CINEPAK, 1035, 0},
    {AV_CODEC_ID_INDEO3, 1036, 0},
    {AV_CODEC_ID_INDEO5, 1037, 0},
    {AV_CODEC_ID_RV20, 1038, 0},
    {AV_CODEC_ID_RV30, 1039, 0},
    {AV_CODEC_ID_RV40, 1040, 0},
    {AV_CODEC_ID_PRORES, 1041, 0},
    {AV_CODEC_ID_DNXHD, 1042, 0},
    {AV_CODEC_ID_QTRLE, 1047, 0},
    {AV_CODEC_ID_MSVIDEO1, 1048, 0},
    {AV_CODEC_ID_MSRLE, 1049, 0},
    {AV_CODEC_ID_DIRAC, 1050, 0},
    {AV_CODEC_ID_SNOW, 1051, 0},
    {AV_CODEC_ID_FLASHSV, 1052, 0},
    {AV_CODEC_ID_FLASHSV2, 1053, 0},
    {AV_CODEC_ID_UTVIDEO, 1055, 0},
    {AV_CODEC_ID_APNG, 1057, 0},
    {AV_CODEC_ID_VVC, 1058, 0},
    {AV_CODEC_ID_INDEO4, 1059, 0},
    {AV_CODEC_ID_CAVS, 1060, 0},
    {AV_CODEC_ID_VP7, 1061, 0},
    {AV_CODEC_ID_FFVHUFF, 1062, 0},
    {AV_CODEC_ID_MAGICYUV, 1063, 0},
    {AV_CODEC_ID_HAP, 1064, 0},
    {AV_CODEC_ID_CFHD, 1065, 0},
    {AV_CODEC_ID_AMV, 1066, 0},
    {AV_CODEC_ID_SMVJPEG, 1067, 0},

    // Audio
    {AV_CODEC_ID_MP2, 2001, 0},
    {AV_CODEC_ID_MP3, 2002, 0},
    {AV_CODEC_ID_AAC, 2003, 0},
    {AV_CODEC_ID_AC3, 2004, 0},
    {AV_CODEC_ID_DTS, 2005, 0},
    {AV_CODEC_ID_VORBIS, 2006, 0},
    {AV_CODEC_ID_WMAV1, 2007, 0},
    {AV_CODEC_ID_WMAV2, 2008, 0},
    {AV_CODEC_ID_WMAPRO, 2009, 0},
    {AV_CODEC_ID_WMALOSSLESS, 2010, 0},
    {AV_CODEC_ID_FLAC, 2011, 0},
    {AV_CODEC_ID_ALAC, 2012, 0},
    {AV_CODEC_ID_OPUS, 2013, 0},
    {AV_CODEC_ID_EAC3, 2014, 0},
    {AV_CODEC_ID_AMR_NB, 2015, 0},
    {AV_CODEC_ID_AMR_WB, 2016, 0},
    {AV_CODEC_ID_PCM_S16LE, 2017, 0},
    {AV_CODEC_ID_PCM_S16BE, 2018, 0},
    {AV_CODEC_ID_PCM_U8, 2019, 0},
    {AV_CODEC_ID_PCM_S24LE, 2020, 0},
    {AV_CODEC_ID_PCM_S32LE, 2021, 0},
    {AV_CODEC_ID_PCM_F32LE, 2022, 0},
    {AV_CODEC_ID_PCM_MULAW, 2023, 0},
    {AV_CODEC_ID_PCM_ALAW, 2024, 0},
    {AV_CODEC_ID_ADPCM_IMA_WAV, 2025, 0},
    {AV_CODEC_ID_ADPCM_MS, 2026, 0},
    {AV_CODEC_ID_GSM, 2027, 0},
    {AV_CODEC_ID_GSM_MS, 2028, 0},
    {AV_CODEC_ID_QDM2, 2029, 0},
    {AV_CODEC_ID_COOK, 2030, 0},
    {AV_CODEC_ID_NELLYMOSER, 2031, 0},
    {AV_CODEC_ID_SPEEX, 2032, 0},
    {AV_CODEC_ID_TRUEHD, 2033, 0},
    {AV_CODEC_ID_MP1, 2034, 0},
    {AV_CODEC_ID_APE, 2035, 0},
    {AV_CODEC_ID_WAVPACK, 2036, 0},
    {AV_CODEC_ID_TTA, 2037, 0},
    {AV_CODEC_ID_AAC_LATM, 2038, 0},
    {AV_CODEC_ID_ADPCM_SWF, 2039, 0},
    {AV_CODEC_ID_PCM_S24BE, 2040, 0},
    {AV_CODEC_ID_PCM_S16LE_PLANAR, 2041, 0},
    {AV_CODEC_ID_PCM_F64LE, 2042, 0},
    {AV_CODEC_ID_PCM_S8, 2043, 0},
    {AV_CODEC_ID_PCM_DVD, 2044, 0},
    {AV_CODEC_ID_PCM_BLURAY, 2045, 0},
    {AV_CODEC_ID_MLP, 2046, 0},
    {AV_CODEC_ID_ATRAC3, 2047, 0},
    {AV_CODEC_ID_ADPCM_G722, 2048, 0},
    {AV_CODEC_ID_G723_1, 2049, 0},
    {AV_CODEC_ID_G729, 2050, 0},
    {AV_CODEC_ID_ADPCM_G726, 2051, 0},
    {AV_CODEC_ID_PCM_S32BE, 2052, 0},
    {AV_CODEC_ID_PCM_F32BE, 2053, 0},
    {AV_CODEC_ID_ADPCM_IMA_QT, 2054, 0},
    {AV_CODEC_ID_RA_144, 2055, 0},
    {AV_CODEC_ID_RA_288, 2056, 0},
    {AV_CODEC_ID_SHORTEN, 2057, 0},
    {AV_CODEC_ID_MUSEPACK7, 2058, 0},
    {AV_CODEC_ID_MUSEPACK8, 2059, 0},
    {AV_CODEC_ID_TAK, 2060, 0},
    {AV_CODEC_ID_DSD_LSBF, 2061, 0},
    {AV_CODEC_ID_DSD_MSBF, 2062, 0},
    {AV_CODEC_ID_ATRAC3P, 2063, 0},
    {AV_CODEC_ID_QCELP, 2064, 0},
    {AV_CODEC_ID_WMAVOICE, 2065, 0},

    // Subtitles
    {AV_CODEC_ID_SUBRIP, 3001, 0},
    {AV_CODEC_ID_ASS, 3002, 0},
    {AV_CODEC_ID_MOV_TEXT, 3003, 0},
    {AV_CODEC_ID_DVD_SUBTITLE, 3004, 0},
    {AV_CODEC_ID_DVB_SUBTITLE, 3005, 0},
    {AV_CODEC_ID_WEBVTT, 3006, 0},
    {AV_CODEC_ID_HDMV_PGS_SUBTITLE, 3007, 0},
    {AV_CODEC_ID_TEXT, 3008, 0},
    {AV_CODEC_ID_SSA, 3009, 0},
    {AV_CODEC_ID_DVB_TELETEXT, 3010, 0},
    {AV_CODEC_ID_MICRODVD, 3011, 0},
};

// Linear search over the rows on each call. Returns nullptr for ids the table does not list, and
// callers then use a catch-all number.
const CodecNumberRow* Find(AVCodecID id) {
    for (const auto& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

}  // namespace

// Sets *count to the number of rows and returns the start of the static table, which lives for the
// whole run and must not be freed.
const CodecNumberRow* CodecNumberRows(int* count) {
    *count = static_cast<int>(std::size(kRows));
    return kRows;
}

// True exactly for rows with a nonzero stillNumber, which are the rows of the picture section. A
// codec absent from the table is never a picture codec, whatever its media type.
bool IsPictureCodec(AVCodecID id) {
    const CodecNumberRow* row = Find(id);
    return row && row->stillNumber != 0;
}

// Picks the number in three steps: the no-codec id, then the table row, then a catch-all by media
// type. A row's number is used without checking the codec's media type.
int32_t CodecNumber(AVCodecID id, bool singlePicture) {
    // AV_CODEC_ID_NONE gives 0 (unknown codec) whether or not a single picture was asked for.
    if (id == AV_CODEC_ID_NONE)
        return 0;
    const CodecNumberRow* row = Find(id);
    // For a single picture the result is never 0. PNG gives 55 and WEBP gives 111 from their rows,
    // while H264 (stillNumber 0) or an id missing from the table also gives kOtherPicture, 111.
    if (singlePicture)
        return row && row->stillNumber ? row->stillNumber : kOtherPicture;
    // Stream numbers come straight from the row: PNG gives 1043, and LJPEG gives its row's 1999,
    // the same value as kOtherVideo.
    if (row)
        return row->number;
    // Unlisted ids are classed by libavcodec's media type for the codec; for example, an unlisted
    // audio codec gives 2999.
    switch (avcodec_get_type(id)) {
    case AVMEDIA_TYPE_VIDEO: return kOtherVideo;
    case AVMEDIA_TYPE_AUDIO: return kOtherAudio;
    case AVMEDIA_TYPE_SUBTITLE: return kOtherSubtitle;
    // Data, attachment and every other media type end here with 4999.
    default: return kOtherData;
    }
}

}  // namespace sarvit
