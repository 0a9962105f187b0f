// Every built-in preset of every format, converted the way the converter does it: the
// source is probed with Sarvit, the format turns the preset and the source's streams
// into encoding parameters, the command line is built and split into arguments and the
// real Tulmek converts a short piece of the source. The output, probed with Sarvit
// again, must hold the preset's codecs, its frame size and its rates; a value may only
// differ where Tulmek reported that the target cannot take it.

#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"

#include "common/tools/encode_command.h"
#include "common/tools/encode_params.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "platform/command_line.h"

#include "codec_numbers.h"
#include "test_support.h"

extern "C" {
#include <libavcodec/codec_desc.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

// Length of every conversion: enough frames for each encoder, little work.
constexpr int32_t kCutMs = 500;
// Presets per CTest test; large formats are split so that two test processes stay busy.
constexpr int32_t kBatchSize = 8;
// The prober gives the stream's average rate; the margin allows for containers that
// round times, yet tells 29.97 from 30.
constexpr double kFrameRateTolerance = 0.0005;

// What the output of a codec entry probes as, by the codec the entry names (its
// identifier without the kind prefix and the variant: "VC_mpeg4.divx" names mpeg4).
// A substitute is accepted when the report fragment appears in Tulmek's messages
// (empty: the container itself reads the stream back as that codec).
struct Substitute {
    const char* codec;
    const char* report;
};
struct CodecRow {
    const char* entryCodec;
    const char* codec;  // libavcodec's codec name
    std::vector<Substitute> substitutes;
};

const CodecRow kCodecRows[] = {
    // Video
    {"dvvideo", "dvvideo", {}},
    {"flv", "flv1", {}},
    {"gif", "gif", {}},
    {"h263", "h263", {{"flv1", "Sorenson"}}},
    {"h263p", "h263p", {{"h263", ""}}},  // AVI and QuickTime share one tag for both
    {"huffyuv", "huffyuv", {}},
    {"libtheora", "theora", {}},
    {"libsvtav1", "av1", {}},  // libaom-av1 stands in where SVT-AV1 is missing: AV1 all the same
    {"libvpx", "vp8", {}},
    {"libvpx-vp9", "vp9", {}},
    {"libx264", "h264", {}},
    {"libx265", "hevc", {}},
    {"libxvid", "mpeg4", {}},
    {"mjpeg", "mjpeg", {}},
    {"mpeg1video", "mpeg1video", {}},
    {"mpeg2video", "mpeg2video", {}},
    {"mpeg4", "mpeg4", {}},
    {"msmpeg4", "msmpeg4v3", {}},
    {"msmpeg4v1", "msmpeg4v1", {{"msmpeg4v2", "msmpeg4v2"}}},
    {"msmpeg4v2", "msmpeg4v2", {}},
    {"rawvideo", "rawvideo", {}},
    {"wmv1", "wmv1", {}},
    {"wmv2", "wmv2", {}},
    // Audio
    {"ac3", "ac3", {}},
    {"adpcm_ima_wav", "adpcm_ima_wav", {}},
    {"adpcm_ms", "adpcm_ms", {}},
    {"adpcm_yamaha", "adpcm_yamaha", {}},
    {"flac", "flac", {}},
    {"libfaac", "aac", {}},
    {"libgsm_ms", "gsm_ms", {}},
    {"libmp3lame", "mp3", {}},
    {"libopencore_amrnb", "amr_nb", {}},
    {"libvo_amrwbenc", "amr_wb", {}},
    {"libopus", "opus", {}},
    {"libvorbis", "vorbis", {}},
    {"mp2", "mp2", {}},
    {"pcm_alaw", "pcm_alaw", {}},
    {"pcm_mulaw", "pcm_mulaw", {}},
    {"pcm_s16be", "pcm_s16be", {}},
    {"pcm_s16le", "pcm_s16le", {}},
    {"pcm_s24be", "pcm_s24be", {}},
    {"pcm_s8", "pcm_s8", {}},
    {"pcm_u8", "pcm_u8", {}},
    {"wmav1", "wmav1", {}},
    {"wmav2", "wmav2", {}},
};

int32_t SarvitNumber(const std::string& codecName) {
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(codecName.c_str());
    return d ? sarvit::CodecNumber(d->id, false) : -1;
}

std::string EntryCodec(const std::string& identifier) {
    const std::string name = identifier.substr(identifier.find('_') + 1);
    return name.substr(0, name.find('.'));
}

// The codec numbers the output stream may have, given what Tulmek reported.
std::vector<int32_t> AcceptedCodecs(const std::string& entryCodec, const std::string& messages) {
    std::vector<int32_t> numbers;
    for (const CodecRow& row : kCodecRows) {
        if (entryCodec != row.entryCodec)
            continue;
        numbers.push_back(SarvitNumber(row.codec));
        for (const Substitute& s : row.substitutes)
            if (messages.find(s.report) != std::string::npos)
                numbers.push_back(SarvitNumber(s.codec));
    }
    return numbers;
}

// Values Tulmek moved to what the target can take, as "<what> <from> changed to <to>: <why>".
struct Adjustment {
    std::string what, from, to;
};

std::vector<Adjustment> ReportedAdjustments(const std::string& output) {
    static const std::regex line(R"(Tulmek: (frame size|frame rate|sample rate|channel count) (\S+) changed to (\S+): )");
    std::vector<Adjustment> found;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back({(*it)[1], (*it)[2], (*it)[3]});
    return found;
}

// The requested value after every reported move that started from it, in order.
std::string AfterAdjustments(const std::vector<Adjustment>& adjustments, const std::string& what,
                             std::string value) {
    for (const Adjustment& a : adjustments)
        if (a.what == what && a.from == value)
            value = a.to;
    return value;
}

std::string RateText(int32_t num, int32_t den) {
    return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

double RateValue(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::stod(text);
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

std::string SizeText(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// One CTest test: consecutive presets of one format.
struct Batch {
    std::string formatId;
    int32_t first = 0;
    int32_t count = 0;
    std::string name;
};

void PrintTo(const Batch& b, std::ostream* os) { *os << b.name; }

const catalog::FormatCatalog& BuiltInCatalog() {
    static const std::unique_ptr<catalog::FormatCatalog> built = catalog::MakeBuiltInCatalog();
    return *built;
}

std::vector<Batch> AllBatches() {
    std::vector<Batch> batches;
    std::map<std::string, int32_t> counts;
    std::vector<std::string> order;
    for (const catalog::PresetCase& c : catalog::EnumeratePresets(BuiltInCatalog())) {
        if (counts[c.format->identifier]++ == 0)
            order.push_back(c.format->identifier);
    }
    for (const std::string& id : order) {
        const int32_t total = counts[id];
        const int32_t parts = (total + kBatchSize - 1) / kBatchSize;
        for (int32_t part = 0; part < parts; ++part) {
            Batch b;
            b.formatId = id;
            b.first = part * total / parts;
            b.count = (part + 1) * total / parts - b.first;
            b.name = parts == 1 ? id : id + "_part" + std::to_string(part + 1);
            for (char& ch : b.name)
                if (!std::isalnum(static_cast<unsigned char>(ch)))
                    ch = '_';
            batches.push_back(b);
        }
    }
    return batches;
}

std::string PresetsFolder() { return testsupport::BuildRoot() + "/Orvane/Presets"; }

struct Source {
    std::string label;
    std::string path;
    tools::MediaInfo info;
};

// The sources every preset converts, probed once per process the way the converter
// probes a file. The first is plain; the second differs in every value a preset may
// leave to the source (size and shape, an NTSC rate, mono sound at another rate).
std::vector<Source> MakeSources(bool audioOnly) {
    using testsupport::MakeClip;
    std::vector<Source> sources;
    if (audioOnly) {
        sources.push_back({"44.1 kHz stereo WAV", testsupport::ClipAudioWav(1.0), {}});
        sources.push_back({"22.05 kHz mono MP3",
                           MakeClip("conformance_mono_22050.mp3",
                                    {"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=22050:duration=1", "-ac",
                                     "1", "-c:a", "libmp3lame", "-b:a", "64k"}),
                           {}});
    } else {
        sources.push_back({"160x120 25 fps, 44.1 kHz stereo MP4", testsupport::ClipH264Aac(1.0), {}});
        sources.push_back({"320x180 29.97 fps, 48 kHz mono MKV",
                           MakeClip("conformance_ntsc_mono.mkv",
                                    {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30000/1001:duration=1", "-f",
                                     "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=1", "-ac", "1",
                                     "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                     "libvorbis"}),
                           {}});
    }
    for (Source& source : sources) {
        EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), source.path, source.info, nullptr), 0)
            << source.path;
        EXPECT_EQ(audioOnly, tools::HasOnlyAudio(source.info)) << source.path;
    }
    return sources;
}

const std::vector<Source>& Sources(bool audioOnly) {
    static const std::vector<Source> withVideo = MakeSources(false);
    static const std::vector<Source> soundOnly = MakeSources(true);
    return audioOnly ? soundOnly : withVideo;
}

class PresetConformance : public ::testing::TestWithParam<Batch> {};

// Converts one preset and checks the output; failures name the format and the preset.
void CheckPreset(catalog::MediaFormat& format, const catalog::FormatPreset& preset, const Source& source,
                 const std::string& outputPath) {
    const std::string label = format.identifier + " \"" + preset.settings.name.str() + "\" from " + source.label;
    SCOPED_TRACE(label);

    tools::EncodeParams params;
    ASSERT_TRUE(catalog::BuildEncodeParams(format, params, preset, source.info));
    params.inputPath = source.path;
    params.outputPath = outputPath;
    params.duration = kCutMs;

    std::string presetFile;
    if (!params.videoPreset.empty()) {
        EXPECT_EQ(tools::ResolvePresetFile(PresetsFolder(), params.videoPreset, presetFile), 0)
            << "video preset file " << params.videoPreset << " is missing";
    }
    if (!params.audioPreset.empty()) {
        EXPECT_EQ(tools::ResolvePresetFile(PresetsFolder(), params.audioPreset, presetFile), 0)
            << "audio preset file " << params.audioPreset << " is missing";
    }

    const std::string command = tools::BuildEncodeCommand(testsupport::ToolPath("Tulmek"), PresetsFolder(), params);
    const testsupport::RunResult run = testsupport::Run(platform::SplitCommandLine(command));
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.output;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(params.outputPath, ec);
    ASSERT_TRUE(!ec && bytes > 0) << "no output\n" << command << "\n" << run.output;

    tools::MediaInfo out;
    ASSERT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), params.outputPath, out, nullptr), 0)
        << command << "\n" << run.output;
    const std::vector<Adjustment> adjustments = ReportedAdjustments(run.output);
    const std::string context = command + "\n" + run.output;
    for (const Adjustment& a : adjustments)
        std::cout << "[ adjusted ] " << label << ": " << a.what << " " << a.from << " -> " << a.to << "\n";

    const bool wantVideo = !(params.videoFlags & tools::kStreamFlagDisabled);
    const bool wantAudio = !(params.audioFlags & tools::kStreamFlagDisabled);
    const tools::MediaStream* video = tools::FirstVideoStream(out);
    const tools::MediaStream* audio = tools::FirstAudioStream(out);
    EXPECT_EQ(wantVideo, video != nullptr) << context;
    EXPECT_EQ(wantAudio, audio != nullptr) << context;

    if (wantVideo && video) {
        ASSERT_NE(preset.videoEntry, nullptr);
        const std::string entryCodec = EntryCodec(preset.videoEntry->identifier);
        const std::vector<int32_t> codecs = AcceptedCodecs(entryCodec, run.output);
        EXPECT_FALSE(codecs.empty()) << "no codec known for the entry " << preset.videoEntry->identifier;
        EXPECT_TRUE(std::find(codecs.begin(), codecs.end(), video->codec) != codecs.end())
            << preset.videoEntry->identifier << " gave " << video->format << " (" << video->codec << ")\n"
            << context;
        if (params.width > 0 && params.height > 0) {
            const std::string size =
                AfterAdjustments(adjustments, "frame size", SizeText(params.width, params.height));
            EXPECT_EQ(SizeText(video->width, video->height), size) << context;
        }
        if (params.frameRateNum > 0 && params.frameRateDen > 0) {
            const double wanted = RateValue(
                AfterAdjustments(adjustments, "frame rate", RateText(params.frameRateNum, params.frameRateDen)));
            const double got = video->frameRateDen > 0 ? double(video->frameRateNum) / video->frameRateDen : 0.0;
            EXPECT_NEAR(got, wanted, wanted * kFrameRateTolerance)
                << "frame rate " << video->frameRateNum << "/" << video->frameRateDen << "\n" << context;
        }
    }
    if (wantAudio && audio) {
        ASSERT_NE(preset.audioEntry, nullptr);
        const std::string entryCodec = EntryCodec(preset.audioEntry->identifier);
        const std::vector<int32_t> codecs = AcceptedCodecs(entryCodec, run.output);
        EXPECT_FALSE(codecs.empty()) << "no codec known for the entry " << preset.audioEntry->identifier;
        EXPECT_TRUE(std::find(codecs.begin(), codecs.end(), audio->codec) != codecs.end())
            << preset.audioEntry->identifier << " gave " << audio->format << " (" << audio->codec << ")\n"
            << context;
        if (params.channels > 0) {
            EXPECT_EQ(std::to_string(audio->channels),
                      AfterAdjustments(adjustments, "channel count", std::to_string(params.channels)))
                << context;
        }
        if (params.sampleRate > 0) {
            EXPECT_EQ(std::to_string(audio->sampleRate),
                      AfterAdjustments(adjustments, "sample rate", std::to_string(params.sampleRate)))
                << context;
        }
    }
    std::filesystem::remove(params.outputPath, ec);
}

TEST_P(PresetConformance, ConvertsWithThePresetsSettings) {
    const Batch& batch = GetParam();
    auto built = catalog::MakeBuiltInCatalog();
    TempDir dir;
    int32_t checked = 0;
    for (const catalog::PresetCase& c : catalog::EnumeratePresets(*built)) {
        if (c.format->identifier != batch.formatId || c.position < batch.first ||
            c.position >= batch.first + batch.count)
            continue;
        const std::vector<Source>& sources = Sources(c.group->identifier == "MCG_Audio");
        for (size_t i = 0; i < sources.size(); ++i)
            CheckPreset(*c.format, *c.preset, sources[i],
                        dir.file("out" + std::to_string(c.position) + "_" + std::to_string(i) + c.format->extension));
        ++checked;
    }
    EXPECT_EQ(checked, batch.count);
}

INSTANTIATE_TEST_SUITE_P(Catalog, PresetConformance, ::testing::ValuesIn(AllBatches()),
                         [](const ::testing::TestParamInfo<Batch>& info) { return info.param.name; });

}  // namespace
