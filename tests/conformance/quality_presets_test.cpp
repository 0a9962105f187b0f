// The presets with today's codecs end to end: each converts a clip through the real
// tools, and the output holds the preset's codecs, size and rate, is read by MediaInfo
// (an independent reader) and is played to its end by Quenby. Quality-based rate
// control gives clearly different sizes for different qualities, while a bit-rate
// preset of the same encoder still keeps its rate.

#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"

#include "common/tools/encode_command.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "platform/command_line.h"

#include "codec_numbers.h"
#include "quenby_host.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using testsupport::TempDir;

// Created by the environment before the first test and deleted after the last; each conformance
// test first asserts it started, so a missing display fails every case at once.
quenbytest::Xvfb* g_xvfb = nullptr;

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_xvfb = new quenbytest::Xvfb; }
    void TearDown() override { delete g_xvfb; }
};
// Registration at namespace scope runs during static initialisation, before RUN_ALL_TESTS; gtest
// owns the environment, and the pointer is kept only so the call has somewhere to go.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Length each preset conversion is cut to; the MediaInfo duration check allows 150 ms either side
// of it.
constexpr int32_t kClipMs = 1000;

std::string PresetsFolder() { return testsupport::BuildRoot() + "/Orvane/Presets"; }

// 320x240 at 25 fps with motion and a little grain, and 48 kHz stereo sound.
const std::string& SourceClip() {
    // Function-local static, so the clip is made once per process and shared. It lasts 2 s, long
    // enough for both the 1000 ms cuts and the 2000 ms rate-control runs. -qp 0 makes the source
    // video lossless.
    static const std::string path = testsupport::MakeClip(
        "quality_source.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2,noise=alls=6:allf=t",
                               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2",
                               "-c:v", "libx264", "-qp", "0", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                               "flac"});
    return path;
}

const tools::MediaInfo& SourceInfo() {
    // Probed once and cached. A failed probe records a test failure, but the empty info is still
    // cached and handed to every BuildEncodeParams call.
    static const tools::MediaInfo info = [] {
        tools::MediaInfo probed;
        EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), SourceClip(), probed, nullptr), 0);
        return probed;
    }();
    return info;
}

// Result of one conversion. ok holds only when the tool exited with 0 and its output could then be
// probed; command and output feed the failure messages.
struct Converted {
    bool ok = false;
    std::string command, output;
    tools::EncodeParams params;
    tools::MediaInfo info;
};

// Derives encode parameters from the preset and the source's properties, then overrides input,
// output and length. It builds the Tulmek command line, runs it and probes the result. Failures
// are EXPECTs, so each caller decides whether to stop.
Converted Convert(catalog::MediaFormat& format, const catalog::FormatPreset& preset, const std::string& outputPath,
                  int32_t durationMs = kClipMs) {
    Converted c;
    EXPECT_TRUE(catalog::BuildEncodeParams(format, c.params, preset, SourceInfo()));
    c.params.inputPath = SourceClip();
    c.params.outputPath = outputPath;
    c.params.duration = durationMs;
    c.command = tools::BuildEncodeCommand(testsupport::ToolPath("Tulmek"), PresetsFolder(), c.params);
    // The command is built as one string and split again, so the quoting of paths such as the
    // quoted output name below goes through the real splitter.
    const testsupport::RunResult run = testsupport::Run(platform::SplitCommandLine(c.command));
    c.output = run.output;
    EXPECT_EQ(run.exitCode, 0) << c.command << "\n" << run.output;
    // Probing runs only after a zero exit, so a failed run leaves info empty.
    c.ok = run.exitCode == 0 &&
           tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), outputPath, c.info, nullptr) == 0;
    return c;
}

// One field of MediaInfo's report, as "Kind;%Field%".
std::string MediaInfoField(const std::string& path, const std::string& inform) {
    // MediaInfo ends its report with a line break, which is stripped so fields compare as bare
    // values. A failed run returns a marked text that keeps its output for the assertion message.
    testsupport::RunResult r = testsupport::Run({"/usr/bin/mediainfo", "--Inform=" + inform, path});
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
        r.output.pop_back();
    return r.exitCode == 0 ? r.output : "(mediainfo failed: " + r.output + ")";
}

// Maps the encoder names found in encode params to the codec ids the prober reports for their
// streams.
const std::map<std::string, AVCodecID> kCodecOfEncoder = {
    {"libx265", AV_CODEC_ID_HEVC},  {"libsvtav1", AV_CODEC_ID_AV1}, {"libvpx-vp9", AV_CODEC_ID_VP9},
    {"libx264", AV_CODEC_ID_H264},  {"libopus", AV_CODEC_ID_OPUS},  {"libfaac", AV_CODEC_ID_AAC},
};

int32_t NumberOf(const std::string& encoder) {
    auto it = kCodecOfEncoder.find(encoder);
    // Encoders missing from the table give -1 instead of a Sarvit codec number.
    return it == kCodecOfEncoder.end() ? -1 : sarvit::CodecNumber(it->second, false);
}

// Both QuickTime-family muxers need the "hvc1" tag check for HEVC below.
bool IsQuickTimeMuxer(const std::string& muxer) { return muxer == "mp4" || muxer == "mov"; }

// Plays the file in a window of the private display; true when Quenby played it to
// its end by itself. `lastUs` receives the last position it reported.
bool PlaysToTheEnd(const std::string& path, int64_t* lastUs, std::string* text) {
    quenbytest::XWindow window;
    quenbytest::QuenbyHost host;
    // On a failed start, lastUs and text are left as the caller set them.
    if (!host.Start(path, window.id()))
        return false;
    const int exit = host.WaitExit(30000);
    *text = host.Text();
    const auto positions = host.EventsOfType(playback::kEventPosition);
    *lastUs = positions.empty() ? 0 : playback::ReadAt<int64_t>(positions.back().block.time,
                                                                playback::kTimePositionOffset);
    const auto events = host.Events();
    // Playing to the end means a clean exit with a stop as the very last event recorded.
    return exit == 0 && !events.empty() && events.back().block.type == playback::kEventStopped;
}

// One preset of the current catalog revision: its format identifier, its index in that format's
// preset list, and its name for the cross-check in the test.
struct NewPreset {
    std::string format;
    int32_t position;
    std::string name;
};

// Builds a fresh catalog and keeps only built-in presets whose revision equals kCatalogRevision,
// so the suite covers just the newest presets. The index counts builtIn->presets, while the test
// looks it up in format.presets.
std::vector<NewPreset> NewPresets() {
    std::vector<NewPreset> list;
    auto built = catalog::MakeBuiltInCatalog();
    for (catalog::MediaFormat* f : built->Formats()) {
        if (!f->builtIn)
            continue;
        for (size_t i = 0; i < f->builtIn->presets.size(); ++i)
            if (f->builtIn->presets[i].revision == catalog::kCatalogRevision)
                list.push_back({f->identifier, static_cast<int32_t>(i), f->builtIn->presets[i].name});
    }
    return list;
}

class NewPresetConformance : public ::testing::TestWithParam<NewPreset> {
protected:
    void SetUp() override { ASSERT_TRUE(g_xvfb && g_xvfb->ok()) << "Xvfb did not start"; }
};

}  // namespace

TEST_P(NewPresetConformance, ConvertsIsReadAndPlays) {
    const NewPreset& wanted = GetParam();
    auto built = catalog::MakeBuiltInCatalog();
    catalog::MediaFormat& format = *built->FindFormat(wanted.format);
    const catalog::FormatPreset& preset = *format.presets.at(static_cast<size_t>(wanted.position));
    // The name check confirms that the index picked from builtIn->presets finds the same preset in
    // format.presets.
    ASSERT_EQ(preset.settings.name, wanted.name);
    TempDir dir;
    // A name with blanks and quotes makes command quoting, MediaInfo and the player all handle
    // such paths.
    const std::string out = dir.file("out - \"" + wanted.name + "\"" + format.extension);
    const Converted c = Convert(format, preset, out);
    ASSERT_TRUE(c.ok) << c.command << "\n" << c.output;
    const std::string context = c.command + "\n" + c.output;

    const tools::MediaStream* video = tools::FirstVideoStream(c.info);
    const tools::MediaStream* audio = tools::FirstAudioStream(c.info);
    // Video must be present exactly when the format has video; audio is required in every case.
    ASSERT_EQ(video != nullptr, format.HasVideo()) << context;
    ASSERT_TRUE(audio) << context;
    EXPECT_EQ(audio->codec, NumberOf(c.params.audioCodec)) << c.params.audioCodec << "\n" << context;
    EXPECT_EQ(audio->channels, c.params.channels);
    EXPECT_EQ(audio->sampleRate, c.params.sampleRate);
    if (video) {
        EXPECT_EQ(video->codec, NumberOf(c.params.videoCodec)) << c.params.videoCodec << "\n" << context;
        // A width or height of 0 or less in the params is checked against the source's 320x240.
        const int width = c.params.width > 0 ? c.params.width : 320;
        const int height = c.params.height > 0 ? c.params.height : 240;
        EXPECT_EQ(video->width, width);
        EXPECT_EQ(video->height, height);
        ASSERT_GT(video->frameRateDen, 0);
        // Frame rate is num/den. 25/1 passes, and so would 2500/100, within 0.01 of the source's
        // 25 fps.
        EXPECT_NEAR(double(video->frameRateNum) / video->frameRateDen, 25.0, 0.01);
        // Every new preset uses quality-based rate control: a positive quality and no bit rate.
        EXPECT_GT(c.params.videoQuality, 0);
        EXPECT_EQ(c.params.videoBitRate, 0);
    }

    // What another program reads in it.
    EXPECT_NE(MediaInfoField(out, "General;%Format%"), "");
    const std::string duration = MediaInfoField(out, "General;%Duration%");
    // MediaInfo gives milliseconds. A failure text turns into 0 through atof, which fails the ±150
    // ms check.
    EXPECT_NEAR(std::atof(duration.c_str()), kClipMs, 150) << duration;
    if (video && c.params.videoCodec == "libx265" && IsQuickTimeMuxer(c.params.muxer)) {
        EXPECT_EQ(MediaInfoField(out, "Video;%CodecID%"), "hvc1") << "Apple's players need the hvc1 tag";
    }

    int64_t lastUs = 0;
    std::string text;
    EXPECT_TRUE(PlaysToTheEnd(out, &lastUs, &text)) << text;
    // Positions come a few times a second; the last one lies within the last of them.
    EXPECT_GT(lastUs, 400'000) << text;
}

INSTANTIATE_TEST_SUITE_P(Catalog, NewPresetConformance, ::testing::ValuesIn(NewPresets()),
                         [](const ::testing::TestParamInfo<NewPreset>& info) {
                             // Test names join the format and the index, then replace every
                             // non-alphanumeric character with '_', because gtest accepts only
                             // such names. For example, "MC_mkv" and 3 give "MC_mkv_3".
                             std::string name = info.param.format + "_" + std::to_string(info.param.position);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// For every encoder with quality-based rate control: a better quality gives a clearly
// larger file, and a bit rate instead of a quality is kept.
TEST(QualityRateControl, QualityDecidesTheSizeAndABitRateIsKept) {
    struct Case {
        const char* entry;
        int32_t better, worse;
    };
    // In every case the better quality is the lower number, so the smaller value must give the
    // larger file.
    const Case cases[] = {
        {"VC_libx265", 22, 40},
        {"VC_libsvtav1", 25, 50},
        {"VC_libvpx-vp9", 25, 50},
        {"VC_libx264", 20, 38},
    };
    auto built = catalog::MakeBuiltInCatalog();
    catalog::MediaFormat& mkv = *built->FindFormat("MC_mkv");
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Starts from the first mkv preset's settings and swaps in this codec, quality and bit
        // rate, clearing the flags and speed. It converts 2000 ms and returns the file size; the
        // error_code overload returns (uintmax_t)-1 instead of throwing.
        auto sizeWith = [&](int32_t quality, int32_t bitRate, tools::MediaInfo* info) -> uintmax_t {
            catalog::FormatPreset preset(mkv);
            catalog::PresetRecord r = mkv.presets.front()->settings;
            r.videoFlags = 0;
            r.videoCodec.Assign(c.entry);
            r.videoQuality = quality;
            r.videoBitRate = bitRate;
            r.videoSpeed.Assign("");
            EXPECT_TRUE(catalog::AssignPreset(preset, r));
            // The quality in the name keeps each run's file apart; the bit-rate run, at quality 0,
            // writes "_0.mkv".
            const std::string out = dir.file(std::string(c.entry) + "_" + std::to_string(quality) + ".mkv");
            Converted converted = Convert(mkv, preset, out, 2000);
            EXPECT_TRUE(converted.ok) << converted.command << "\n" << converted.output;
            if (info)
                *info = converted.info;
            std::error_code ec;
            return std::filesystem::file_size(out, ec);
        };
        const uintmax_t better = sizeWith(c.better, 0, nullptr);
        const uintmax_t worse = sizeWith(c.worse, 0, nullptr);
        // "Clearly larger" means more than double: 300 kB against 140 kB passes, while 300 kB
        // against 160 kB fails.
        EXPECT_GT(better, 2 * worse) << "quality " << c.better << ": " << better << " bytes, quality " << c.worse
                                     << ": " << worse << " bytes";
        tools::MediaInfo info;
        // Quality 0 with 300000 b/s asks for bit-rate control; the result must lie within 40% of
        // it, that is between 180 and 420 kb/s.
        sizeWith(0, 300'000, &info);
        const tools::MediaStream* video = tools::FirstVideoStream(info);
        ASSERT_TRUE(video);
        // The container's stream size over the length, where the prober gives no rate.
        const double kbps = video->bitRate > 0 ? video->bitRate / 1000.0 : 0;
        EXPECT_GT(kbps, 300 * 0.6) << "bit rate " << video->bitRate;
        EXPECT_LT(kbps, 300 * 1.4) << "bit rate " << video->bitRate;
    }
}
