// Values a target cannot take are moved to the nearest it can, and every such move
// is reported to the callback window as a text record; values it can take are kept.

#include "tool_message_receiver.h"
#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tulmektest {
namespace {

// Each case converts its source with args into a file of the given extension, probes the result,
// and compares observed(p) with expected. It then checks the text records sent to the window for
// report.
struct AdjustmentCase {
    const char* name;
    const char* extension;
    std::vector<std::string> args;
    std::function<std::string(const Probed&)> observed;  // the value that was adjusted
    std::string expected;
    std::string report;  // part of a kind-0 text; empty: no text at all
    // Only odd_source_size overrides this, with OddSizeClip.
    std::function<std::string()> source = SmallClip;
};

// gtest prints a parameter through PrintTo, so a failing case is shown by its name.
void PrintTo(const AdjustmentCase& c, std::ostream* os) { *os << c.name; }

// These helpers return "none" when the probe found no such stream, so a missing stream fails the
// comparison with readable text instead of a null dereference.
std::string VideoSize(const Probed& p) {
    return p.Video() ? std::to_string(p.Video()->width) + "x" + std::to_string(p.Video()->height) : "none";
}
std::string VideoRate(const Probed& p) { return p.Video() ? p.Video()->frameRate : "none"; }
std::string VideoCodec(const Probed& p) { return p.Video() ? p.Video()->codec : "none"; }
std::string VideoTag(const Probed& p) { return p.Video() ? p.Video()->tag : "none"; }
std::string SampleRate(const Probed& p) { return p.Audio() ? std::to_string(p.Audio()->sampleRate) : "none"; }
std::string Channels(const Probed& p) { return p.Audio() ? std::to_string(p.Audio()->channels) : "none"; }
std::string AudioLayout(const Probed& p) { return SampleRate(p) + "/" + Channels(p); }
// Only the first three characters are compared, so any major_brand starting with "3gp" matches.
std::string Brand(const Probed& p) {
    auto it = p.tags.find("major_brand");
    return it == p.tags.end() ? "none" : it->second.substr(0, 3);
}

// Cases with an empty report hold values the target can take, and they must produce no text record
// at all.
const AdjustmentCase kCases[] = {
    {"h263_sizes", ".avi", {"-vcodec", "h263", "-s", "320x240", "-acodec", "pcm_s16le"}, VideoSize, "352x288", "H.263"},
    {"h263p_multiple_of_4", ".avi", {"-vcodec", "h263p", "-s", "322x242", "-acodec", "pcm_s16le"}, VideoSize,
     "320x240", "multiples of 4"},
    {"odd_source_size", ".mp4", {"-vcodec", "libx264", "-an"}, VideoSize, "160x120", "even",
     OddSizeClip},
    {"dv_frame_size", ".dv", {"-f", "dv", "-vcodec", "dvvideo", "-s", "640x480", "-r", "25", "-acodec", "pcm_s16le",
                              "-ac", "2", "-ar", "48000"},
     VideoSize, "720x576", "DV"},
    {"dv_audio_is_stereo", ".dv", {"-f", "dv", "-vcodec", "dvvideo", "-s", "720x576", "-r", "25", "-acodec",
                                   "pcm_s16le", "-ac", "1", "-ar", "48000"},
     Channels, "2", "DV audio"},
    {"vcd_frame_rate", ".mpg", {"-f", "vcd", "-vcodec", "mpeg1video", "-s", "352x288", "-r", "15", "-b:v", "1150000",
                                "-acodec", "mp2", "-ac", "2", "-ar", "44100", "-b:a", "224000"},
     VideoRate, "25/1", "VCD"},
    {"mpeg2_keeps_15_fps", ".mpg", {"-f", "mpeg", "-vcodec", "mpeg2video", "-r", "15", "-acodec", "mp2"}, VideoRate,
     "15/1", ""},
    {"gif_palette", ".gif", {"-f", "gif", "-an", "-pix_fmt", "rgb24"}, VideoCodec, "gif", "palette"},
    {"flv_sample_rate", ".flv", {"-f", "flv", "-vcodec", "flv", "-acodec", "libmp3lame", "-ar", "48000"}, SampleRate,
     "44100", "44100, 22050, 11025"},
    {"swf_sample_rate", ".swf", {"-f", "swf", "-vcodec", "flv", "-acodec", "libmp3lame", "-ar", "32000"}, SampleRate,
     "44100", "swf format"},
    {"flv_keeps_aac_rate", ".flv", {"-f", "flv", "-vcodec", "flv", "-acodec", "libfaac", "-ar", "48000"}, SampleRate,
     "48000", ""},
    {"flv_sorenson_for_h263", ".flv", {"-f", "flv", "-vcodec", "h263", "-acodec", "libmp3lame"}, VideoCodec, "flv1",
     "Sorenson"},
    {"mp2_sample_rate", ".mp2", {"-f", "mp2", "-vn", "-acodec", "mp2", "-ar", "11025"}, SampleRate, "16000", "mp2"},
    {"mmf_sample_rate", ".mmf", {"-f", "mmf", "-vn", "-acodec", "adpcm_yamaha", "-ac", "1", "-ar", "48000"}, SampleRate,
     "44100", "mmf format"},
    {"wma_channels", ".wma", {"-f", "asf", "-vn", "-acodec", "wmav2", "-ac", "6"}, Channels, "2", "at most 2"},
    {"amr_nb_layout", ".amr", {"-f", "amr", "-vn", "-acodec", "libopencore_amrnb", "-ac", "2", "-ar", "44100"},
     AudioLayout, "8000/1", "AMR narrow-band"},
    {"amr_in_mp4", ".mp4", {"-f", "mp4", "-vcodec", "mpeg4", "-acodec", "libopencore_amrnb", "-ac", "1", "-ar", "8000",
                            "-b:a", "12200"},
     Brand, "3gp", "3GPP"},
    {"xvid_tag_in_mp4", ".mp4", {"-f", "mp4", "-vcodec", "libxvid", "-vtag", "XVID", "-acodec", "libfaac"}, VideoTag,
     "mp4v", "codec tag XVID"},
    {"msmpeg4v1", ".avi", {"-f", "avi", "-vcodec", "msmpeg4v1", "-acodec", "libmp3lame"}, VideoCodec, "msmpeg4v2",
     "msmpeg4v2"},
    {"mp3_in_mp4_low_rate", ".mp4", {"-f", "mp4", "-vcodec", "mpeg4", "-acodec", "libmp3lame", "-ar", "8000"},
     SampleRate, "16000", "16000 Hz or more"},
};

class TulmekAdjustments : public ::testing::TestWithParam<AdjustmentCase> {};

TEST_P(TulmekAdjustments, MovesOnlyWhatTheTargetRefusesAndSaysSo) {
    const AdjustmentCase& c = GetParam();
    testsupport::TempDir dir;
    testsupport::ToolMessageReceiver window;
    const std::string out = dir.file(std::string("out") + c.extension);
    // The input comes first, then the case's options, then the output, the window handle in
    // decimal and a context value.
    std::vector<std::string> args{"-i", c.source()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-y", out, "-callbackwindow", std::to_string(window.handle()), "-context", "11"});
    testsupport::RunResult r = RunTulmek(args);
    // Stopping here keeps the probe from running on a file that was not written.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Probed p = Probe(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(c.observed(p), c.expected);

    std::vector<std::string> texts;
    for (const auto& m : window.MessagesOfKind(tools::kToolText))
        texts.emplace_back(m.message.text);
    if (c.report.empty()) {
        // gtest evaluates the streamed message only when the check fails, so front() runs only
        // when texts is not empty.
        EXPECT_TRUE(texts.empty()) << texts.front();
    } else {
        bool found = false;
        // Any single record containing the report text is enough. The other records are not
        // checked.
        for (const std::string& t : texts)
            found = found || t.find(c.report) != std::string::npos;
        EXPECT_TRUE(found) << "no text record mentions '" << c.report << "'; got " << texts.size() << " records";
    }
}

// Test names come from each case's name, which gtest requires to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Limits, TulmekAdjustments, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AdjustmentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tulmektest
