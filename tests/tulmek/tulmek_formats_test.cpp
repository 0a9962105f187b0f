// Every encoder name and every container the format catalogue hands to the tool,
// each in a pairing the catalogue uses, converting a short clip; the output is
// checked with ffprobe.

#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tulmektest {
namespace {

// Expectations for one converted file, read back through Probe. Empty strings and zero numbers
// mean "absent" or "don't check". The source is SmallClip (176x144, 25 fps, stereo 44100 Hz, one
// second). So rows that don't set size, rate, channels or sample rate expect exactly those values,
// e.g. "avi_h263_pcm_s16le" expects 176, 144, "25/1", 2, 44100.
struct Expect {
    // Matched as a substring of ffprobe's format_name, which can be a comma list. For example
    // "mov,mp4,m4a,3gp,3g2,mj2" satisfies the rows expecting "mov" and "mp4", and "matroska,webm"
    // satisfies "matroska" and "webm".
    std::string format;       // part of ffprobe's format name
    // Compared only against the first brand.size() characters of the tag. "3gp" therefore passes
    // for any major brand that begins with those three letters. An empty brand skips the check.
    std::string brand;        // major_brand tag, for the MP4 family
    std::string videoCodec;   // empty: no video stream
    // Checked only when videoCodec is non-empty; rows without video leave them at zero.
    int width = 0, height = 0;
    // Compared as text with ffprobe's r_frame_rate, so it must be written as a fraction such as
    // "25/1" or "30000/1001", never "25".
    std::string frameRate;
    std::string videoTag;     // codec tag, when it matters
    std::string audioCodec;   // empty: no audio stream
    // Checked only when audioCodec is non-empty. Single-channel rows (AMR, A-law, GSM, MMF) set 1
    // here together with their reduced sample rate.
    int channels = 0, sampleRate = 0;
};

// One parameterised case: how to run the tool and what ffprobe must then report.
struct FormatCase {
    // Becomes the test's name suffix through the instantiation's name generator. It must be unique
    // across kCases and use only letters, digits and underscores.
    const char* name;
    // Forms the output file name "out" + extension. The rows with no "-f" in args
    // ("m4v_by_extension", "aac_by_extension", "m4a_by_extension") leave the container to be
    // chosen from this suffix.
    const char* extension;
    // An element starting with "@PRESETS@" has that prefix swapped for PresetsDir() before the
    // run.
    std::vector<std::string> args;  // between the input and "-y output"
    Expect expect;
};

// gtest finds this overload through argument-dependent lookup and uses it when a failure message
// prints the parameter. Only the case name is written, instead of a byte dump of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kVideoOff = {"-vn"};

// Video containers first, then audio containers; every row is a pairing of the catalogue.
const FormatCase kCases[] = {
    {"wmv_wmv2_wmav2", ".wmv", {"-f", "asf", "-vcodec", "wmv2", "-sameq", "-acodec", "wmav2"},
     {"asf", "", "wmv2", 176, 144, "25/1", "", "wmav2", 2, 44100}},
    {"wmv_wmv1_wmav1", ".wmv", {"-f", "asf", "-vcodec", "wmv1", "-s", "320x240", "-r", "30000/1001", "-b:v", "768000",
                                "-acodec", "wmav1", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"asf", "", "wmv1", 320, 240, "30000/1001", "", "wmav1", 2, 44100}},
    {"mov_libx264_libfaac", ".mov", {"-f", "mov", "-vcodec", "libx264", "-s", "320x240", "-r", "24", "-b:v",
                                     "1000000", "-acodec", "libfaac", "-ac", "2", "-ar", "48000", "-b:a", "192000"},
     {"mov", "qt", "h264", 320, 240, "24/1", "", "aac", 2, 48000}},
    {"asf_msmpeg4_libmp3lame", ".asf", {"-f", "asf", "-vcodec", "msmpeg4", "-sameq", "-acodec", "libmp3lame", "-ac",
                                        "2", "-ar", "44100", "-b:a", "128000"},
     {"asf", "", "msmpeg4v3", 176, 144, "25/1", "", "mp3", 2, 44100}},
    {"avi_divx_mp2", ".avi", {"-f", "avi", "-vcodec", "mpeg4", "-sameq", "-vtag", "DIVX", "-acodec", "mp2", "-ac",
                              "2", "-ar", "44100", "-b:a", "128000"},
     {"avi", "", "mpeg4", 176, 144, "25/1", "DIVX", "mp2", 2, 44100}},
    {"avi_libxvid_ac3", ".avi", {"-f", "avi", "-vcodec", "libxvid", "-aspect", "176:144", "-sameq", "-acodec", "ac3",
                                 "-ac", "2", "-ar", "44100", "-b:a", "192000", "-vtag", "XVID"},
     {"avi", "", "mpeg4", 176, 144, "25/1", "XVID", "ac3", 2, 44100}},
    {"avi_msmpeg4v1_pcm_alaw", ".avi", {"-f", "avi", "-vcodec", "msmpeg4v1", "-acodec", "pcm_alaw"},
     {"avi", "", "msmpeg4v2", 176, 144, "25/1", "", "pcm_alaw", 2, 44100}},
    {"avi_msmpeg4v2_pcm_mulaw", ".avi", {"-f", "avi", "-vcodec", "msmpeg4v2", "-b:v", "500000", "-acodec", "pcm_mulaw"},
     {"avi", "", "msmpeg4v2", 176, 144, "25/1", "", "pcm_mulaw", 2, 44100}},
    {"avi_mpeg2video_adpcm_ima_wav", ".avi", {"-f", "avi", "-vcodec", "mpeg2video", "-acodec", "adpcm_ima_wav"},
     {"avi", "", "mpeg2video", 176, 144, "25/1", "", "adpcm_ima_wav", 2, 44100}},
    {"avi_mpeg1video_adpcm_ms", ".avi", {"-f", "avi", "-vcodec", "mpeg1video", "-acodec", "adpcm_ms"},
     {"avi", "", "mpeg1video", 176, 144, "25/1", "", "adpcm_ms", 2, 44100}},
    {"avi_h263_pcm_s16le", ".avi", {"-f", "avi", "-vcodec", "h263", "-acodec", "pcm_s16le"},
     {"avi", "", "h263", 176, 144, "25/1", "", "pcm_s16le", 2, 44100}},
    {"avi_h263p_wmav2", ".avi", {"-f", "avi", "-vcodec", "h263p", "-s", "320x240", "-acodec", "wmav2"},
     {"avi", "", "h263", 320, 240, "25/1", "", "wmav2", 2, 44100}},
    {"avi_mjpeg_libfaac", ".avi", {"-f", "avi", "-vcodec", "mjpeg", "-s", "320x240", "-r", "25", "-b:v", "1200000",
                                   "-acodec", "libfaac"},
     {"avi", "", "mjpeg", 320, 240, "25/1", "", "aac", 2, 44100}},
    {"avi_huffyuv_wmav1", ".avi", {"-f", "avi", "-vcodec", "huffyuv", "-acodec", "wmav1"},
     {"avi", "", "huffyuv", 176, 144, "25/1", "", "wmav1", 2, 44100}},
    {"avi_rawvideo_libmp3lame", ".avi", {"-f", "avi", "-vcodec", "rawvideo", "-acodec", "libmp3lame"},
     {"avi", "", "rawvideo", 176, 144, "25/1", "", "mp3", 2, 44100}},
    {"dv_pal", ".dv", {"-f", "dv", "-vcodec", "dvvideo", "-s", "720x576", "-r", "25", "-acodec", "pcm_s16le", "-ac", "2",
                       "-ar", "48000"},
     {"dv", "", "dvvideo", 720, 576, "25/1", "", "pcm_s16le", 2, 48000}},
    {"dv_ntsc", ".dv", {"-f", "dv", "-vcodec", "dvvideo", "-s", "720x480", "-r", "30000/1001", "-acodec", "pcm_s16le",
                        "-ac", "2", "-ar", "48000", "-pix_fmt", "yuv411p"},
     {"dv", "", "dvvideo", 720, 480, "30000/1001", "", "pcm_s16le", 2, 48000}},
    {"flv_flv_libmp3lame", ".flv", {"-f", "flv", "-vcodec", "flv", "-s", "384x288", "-r", "25", "-b:v", "768000",
                                    "-acodec", "libmp3lame", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"flv", "", "flv1", 384, 288, "25/1", "", "mp3", 2, 44100}},
    {"flv_libx264_libfaac", ".flv", {"-f", "flv", "-vcodec", "libx264", "-sameq", "-vpre",
                                     "@PRESETS@/libx264-baseline.preset", "-acodec", "libfaac"},
     {"flv", "", "h264", 176, 144, "25/1", "", "aac", 2, 44100}},
    {"gif", ".gif", {"-f", "gif", "-an", "-pix_fmt", "rgb24"}, {"gif", "", "gif", 176, 144, "25/1", "", "", 0, 0}},
    {"m4v_by_extension", ".m4v", {"-vcodec", "libx264", "-sameq", "-acodec", "libfaac"},
     {"mp4", "", "h264", 176, 144, "25/1", "", "aac", 2, 44100}},
    {"matroska_mjpeg_pcm_s16le", ".mkv", {"-f", "matroska", "-vcodec", "mjpeg", "-sameq", "-acodec", "pcm_s16le"},
     {"matroska", "", "mjpeg", 176, 144, "25/1", "", "pcm_s16le", 2, 44100}},
    {"mp4_mpeg4_libfaac", ".mp4", {"-f", "mp4", "-vcodec", "mpeg4", "-sameq", "-acodec", "libfaac"},
     {"mp4", "isom", "mpeg4", 176, 144, "25/1", "", "aac", 2, 44100}},
    {"mp4_h263_amrnb", ".mp4", {"-f", "mp4", "-vcodec", "h263", "-acodec", "libopencore_amrnb", "-ac", "1", "-ar",
                                "8000", "-b:a", "12200"},
     {"mp4", "3gp", "h263", 176, 144, "25/1", "", "amr_nb", 1, 8000}},
    {"mpeg1_mpeg1video_mp2", ".mpg", {"-f", "mpeg", "-vcodec", "mpeg1video", "-sameq", "-acodec", "mp2", "-ac", "2",
                                      "-ar", "44100", "-b:a", "128000"},
     {"mpeg", "", "mpeg1video", 176, 144, "25/1", "", "mp2", 2, 44100}},
    {"ogv_libtheora_libvorbis", ".ogv", {"-f", "ogg", "-vcodec", "libtheora", "-s", "320x240", "-r", "25", "-b:v",
                                         "768000", "-acodec", "libvorbis", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"ogg", "", "theora", 320, 240, "25/1", "", "vorbis", 2, 44100}},
    {"swf_flv_libmp3lame", ".swf", {"-f", "swf", "-vcodec", "flv", "-s", "352x288", "-r", "15", "-b:v", "768000",
                                    "-acodec", "libmp3lame", "-ac", "2", "-ar", "22050", "-b:a", "64000"},
     {"swf", "", "flv1", 352, 288, "15/1", "", "mp3", 2, 22050}},
    {"ts_mpeg2video_mp2", ".ts", {"-f", "mpegts", "-vcodec", "mpeg2video", "-s", "640x360", "-r", "25", "-b:v",
                                  "6000000", "-acodec", "mp2", "-ac", "2", "-ar", "48000", "-b:a", "320000"},
     {"mpegts", "", "mpeg2video", 640, 360, "25/1", "", "mp2", 2, 48000}},
    {"ts_libx264_ac3", ".ts", {"-f", "mpegts", "-vcodec", "libx264", "-s", "640x360", "-r", "25", "-b:v", "2000000",
                               "-vpre", "@PRESETS@/libx264-baseline.preset", "-acodec", "ac3", "-ac", "2", "-ar",
                               "48000", "-b:a", "192000"},
     {"mpegts", "", "h264", 640, 360, "25/1", "", "ac3", 2, 48000}},
    {"vob_mpeg2video_ac3", ".vob", {"-f", "vob", "-vcodec", "mpeg2video", "-s", "720x576", "-r", "25", "-b:v",
                                    "5000000", "-acodec", "ac3", "-ac", "2", "-ar", "48000", "-b:a", "192000"},
     {"mpeg", "", "mpeg2video", 720, 576, "25/1", "", "ac3", 2, 48000}},
    {"webm_libvpx_libvorbis", ".webm", {"-f", "webm", "-vcodec", "libvpx", "-s", "320x180", "-vpre",
                                        "@PRESETS@/libvpx-360p.preset", "-acodec", "libvorbis", "-ac", "2", "-ar",
                                        "44100", "-b:a", "128000"},
     {"webm", "", "vp8", 320, 180, "25/1", "", "vorbis", 2, 44100}},
    {"dvd_ntsc", ".vob", {"-f", "dvd", "-vcodec", "mpeg2video", "-s", "720x480", "-r", "30000/1001", "-b:v", "7000000",
                          "-acodec", "ac3", "-ac", "2", "-ar", "48000", "-b:a", "192000"},
     {"mpeg", "", "mpeg2video", 720, 480, "30000/1001", "", "ac3", 2, 48000}},
    {"svcd_pal", ".mpg", {"-f", "svcd", "-vcodec", "mpeg2video", "-s", "480x576", "-r", "25", "-b:v", "2415000",
                          "-acodec", "mp2", "-ac", "2", "-ar", "44100", "-b:a", "224000"},
     {"mpeg", "", "mpeg2video", 480, 576, "25/1", "", "mp2", 2, 44100}},
    {"vcd_ntsc", ".mpg", {"-f", "vcd", "-vcodec", "mpeg1video", "-s", "352x240", "-r", "30000/1001", "-b:v",
                          "1150000", "-acodec", "mp2", "-ac", "2", "-ar", "44100", "-b:a", "224000"},
     {"mpeg", "", "mpeg1video", 352, 240, "30000/1001", "", "mp2", 2, 44100}},
    {"psp_libx264_libfaac", ".mp4", {"-f", "psp", "-vcodec", "libx264", "-s", "480x272", "-b:v", "768000", "-vpre",
                                     "@PRESETS@/libx264-main.preset", "-acodec", "libfaac", "-ac", "2", "-ar", "44100",
                                     "-b:a", "128000"},
     {"mp4", "MSNV", "h264", 480, 272, "25/1", "", "aac", 2, 44100}},
    {"3gp_h263_amrnb", ".3gp", {"-f", "3gp", "-vcodec", "h263", "-s", "176x144", "-r", "15", "-b:v", "128000",
                                "-acodec", "libopencore_amrnb", "-ac", "1", "-ar", "8000", "-b:a", "6700"},
     {"mp4", "3gp", "h263", 176, 144, "15/1", "", "amr_nb", 1, 8000}},
    {"3g2_mpeg4_amrwb", ".3g2", {"-f", "3g2", "-vcodec", "mpeg4", "-s", "320x240", "-r", "15", "-b:v", "448000",
                                 "-acodec", "libvo_amrwbenc", "-ac", "1", "-ar", "16000", "-b:a", "15850"},
     {"mp4", "3g2", "mpeg4", 320, 240, "15/1", "", "amr_wb", 1, 16000}},
    {"3gp_libxvid_libfaac", ".3gp", {"-f", "3gp", "-vcodec", "libxvid", "-s", "320x240", "-r", "15", "-b:v", "448000",
                                     "-vtag", "XVID", "-acodec", "libfaac", "-ac", "2", "-ar", "44100", "-b:a", "96000"},
     {"mp4", "3gp", "mpeg4", 320, 240, "15/1", "", "aac", 2, 44100}},

    // Audio containers (the catalogue switches video off for them).
    {"mp3", ".mp3", {"-f", "mp3", "-vn", "-acodec", "libmp3lame", "-b:a", "192000"},
     {"mp3", "", "", 0, 0, "", "", "mp3", 2, 44100}},
    {"aac_by_extension", ".aac", {"-vn", "-acodec", "libfaac", "-ar", "44100", "-b:a", "112000"},
     {"aac", "", "", 0, 0, "", "", "aac", 2, 44100}},
    {"ac3", ".ac3", {"-f", "ac3", "-vn", "-acodec", "ac3", "-ac", "2", "-ar", "44100", "-b:a", "192000"},
     {"ac3", "", "", 0, 0, "", "", "ac3", 2, 44100}},
    {"aiff_pcm_s16be", ".aiff", {"-f", "aiff", "-vn", "-acodec", "pcm_s16be", "-ac", "2", "-ar", "44100"},
     {"aiff", "", "", 0, 0, "", "", "pcm_s16be", 2, 44100}},
    {"aiff_pcm_s24be", ".aiff", {"-f", "aiff", "-vn", "-acodec", "pcm_s24be"},
     {"aiff", "", "", 0, 0, "", "", "pcm_s24be", 2, 44100}},
    {"amr_nb", ".amr", {"-f", "amr", "-vn", "-acodec", "libopencore_amrnb", "-ac", "1", "-ar", "8000", "-b:a", "12200"},
     {"amr", "", "", 0, 0, "", "", "amr_nb", 1, 8000}},
    {"amr_wb", ".amr", {"-f", "amr", "-vn", "-acodec", "libvo_amrwbenc", "-ac", "1", "-ar", "16000", "-b:a", "15850"},
     {"amr", "", "", 0, 0, "", "", "amr_wb", 1, 16000}},
    {"au_pcm_s8", ".au", {"-f", "au", "-vn", "-acodec", "pcm_s8"}, {"au", "", "", 0, 0, "", "", "pcm_s8", 2, 44100}},
    {"au_pcm_alaw", ".au", {"-f", "au", "-vn", "-acodec", "pcm_alaw", "-ac", "1", "-ar", "8000"},
     {"au", "", "", 0, 0, "", "", "pcm_alaw", 1, 8000}},
    {"flac", ".flac", {"-f", "flac", "-vn", "-acodec", "flac", "-ac", "2", "-ar", "44100"},
     {"flac", "", "", 0, 0, "", "", "flac", 2, 44100}},
    {"gsm_in_wav", ".gsm", {"-f", "wav", "-vn", "-acodec", "libgsm_ms", "-ac", "1", "-ar", "8000", "-b:a", "13000"},
     {"wav", "", "", 0, 0, "", "", "gsm_ms", 1, 8000}},
    {"m4a_by_extension", ".m4a", {"-vn", "-acodec", "libfaac", "-ar", "44100", "-b:a", "128000"},
     {"mp4", "M4A", "", 0, 0, "", "", "aac", 2, 44100}},
    {"mmf", ".mmf", {"-f", "mmf", "-vn", "-acodec", "adpcm_yamaha", "-ac", "1", "-ar", "8000", "-b:a", "32000"},
     {"mmf", "", "", 0, 0, "", "", "adpcm_yamaha", 1, 8000}},
    {"mp2", ".mp2", {"-f", "mp2", "-vn", "-acodec", "mp2", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"mp3", "", "", 0, 0, "", "", "mp2", 2, 44100}},
    {"ogg_libvorbis", ".ogg", {"-f", "ogg", "-vn", "-acodec", "libvorbis", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"ogg", "", "", 0, 0, "", "", "vorbis", 2, 44100}},
    {"wav_pcm_u8", ".wav", {"-f", "wav", "-vn", "-acodec", "pcm_u8"}, {"wav", "", "", 0, 0, "", "", "pcm_u8", 2, 44100}},
    {"wma_wmav2", ".wma", {"-f", "asf", "-vn", "-acodec", "wmav2", "-ac", "2", "-ar", "44100", "-b:a", "128000"},
     {"asf", "", "", 0, 0, "", "", "wmav2", 2, 44100}},
};

// Empty fixture; TestWithParam supplies GetParam() for the FormatCase under test.
class TulmekFormats : public ::testing::TestWithParam<FormatCase> {};

// Runs the tool on the small clip with the case's options, then checks container, stream counts,
// codecs, geometry, audio layout and duration against c.expect.
TEST_P(TulmekFormats, ConvertsToTheExpectedStreams) {
    const FormatCase& c = GetParam();
    // The output lives in this local TempDir, so the file name only has to carry the case's
    // extension.
    testsupport::TempDir dir;
    const std::string out = dir.file(std::string("out") + c.extension);
    // The input comes first. The case's options follow it, and the output goes last, the layout
    // the FormatCase comment describes.
    std::vector<std::string> args{"-i", SmallClip()};
    // Iterating by value makes the placeholder substitution change a copy, so the shared kCases
    // table stays untouched between cases.
    for (std::string a : c.args) {
        // rfind with position 0 is a starts-with test, and 9 is the length of "@PRESETS@". For
        // example "@PRESETS@/libx264-baseline.preset" becomes PresetsDir() +
        // "/libx264-baseline.preset".
        if (a.rfind("@PRESETS@", 0) == 0)
            a = PresetsDir() + a.substr(9);
        args.push_back(a);
    }
    // Overwrite flag and output path close the option list, followed by the same "-context" "7"
    // pair for every case.
    args.insert(args.end(), {"-y", out, "-context", "7"});
    testsupport::RunResult r = RunTulmek(args);
    // Stops here with the tool's captured output in the message, so a failed conversion isn't
    // followed by misleading probe failures.
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Probed p = Probe(out);
    // ok is false only when ffprobe itself exits non-zero, e.g. on a missing or unreadable file.
    ASSERT_TRUE(p.ok) << "ffprobe cannot read " << out;
    const Expect& e = c.expect;
    // Substring rather than equality because of ffprobe's comma-separated format lists; printing
    // formatName shows the full list on failure.
    EXPECT_NE(p.formatName.find(e.format), std::string::npos) << p.formatName;
    if (!e.brand.empty()) {
        // Tag keys are lowercased by Probe, hence the lowercase lookup. A missing tag reads as an
        // empty string through operator[], and the comparison then fails instead of throwing.
        EXPECT_EQ(p.tags["major_brand"].substr(0, e.brand.size()), e.brand);
    }
    // Count skips attached pictures, so a cover image would not count as a video stream here.
    if (e.videoCodec.empty()) {
        EXPECT_EQ(p.Count("video"), 0);
    } else {
        // ASSERT rather than EXPECT: with exactly one counted video stream, Video() is non-null
        // before it is dereferenced on the next line.
        ASSERT_EQ(p.Count("video"), 1);
        const ProbedStream& v = *p.Video();
        EXPECT_EQ(v.codec, e.videoCodec);
        EXPECT_EQ(v.width, e.width);
        EXPECT_EQ(v.height, e.height);
        EXPECT_EQ(v.frameRate, e.frameRate);
        // Only the AVI rows that force a FourCC with -vtag ("DIVX", "XVID") check the codec tag
        // string.
        if (!e.videoTag.empty()) {
            EXPECT_EQ(v.tag, e.videoTag);
        }
    }
    if (e.audioCodec.empty()) {
        EXPECT_EQ(p.Count("audio"), 0);
    } else {
        // Same guard as for video, so *p.Audio() is never a null dereference.
        ASSERT_EQ(p.Count("audio"), 1);
        const ProbedStream& a = *p.Audio();
        EXPECT_EQ(a.codec, e.audioCodec);
        EXPECT_EQ(a.channels, e.channels);
        EXPECT_EQ(a.sampleRate, e.sampleRate);
    }
    if (e.format != "swf") {  // SWF headers carry no duration
        // The source is one second long, so 0.8 to 1.2 s passes. A missing or "N/A" duration
        // parses to 0 and fails.
        EXPECT_NEAR(p.duration, 1.0, 0.2);
    }
}

// Test names come out as Catalogue/TulmekFormats.ConvertsToTheExpectedStreams/<row name>, e.g.
// .../avi_divx_mp2, so a single row can be selected with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Catalogue, TulmekFormats, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tulmektest
