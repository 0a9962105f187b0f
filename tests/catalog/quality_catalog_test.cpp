// Quality-based rate control in the catalogue: the encoders that offer it, the presets
// that use it, and how such a preset becomes encoding parameters and text.
#include "common/tools/encode_command.h"
#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"
#include "converter/catalog/preset_labels.h"

#include <gtest/gtest.h>

using namespace catalog;

namespace {

// Returns the preset with exactly this name, or nullptr without recording a failure; callers
// assert on the result.
PresetPtr Named(const MediaFormat& format, const std::string& name) {
    for (const PresetPtr& p : format.presets)
        if (p->settings.name == name)
            return p;
    return nullptr;
}

// Only the size, a 25/1 frame rate and the bit rate are set. The 5000000 bit/s source below shows
// that a quality preset does not carry that bit rate over.
tools::MediaStream VideoStream(int width, int height, int bitRate) {
    tools::MediaStream s;
    s.width = width;
    s.height = height;
    s.frameRateNum = 25;
    s.frameRateDen = 1;
    s.bitRate = bitRate;
    return s;
}

}  // namespace

// Each container offers the new codecs it can hold, after the entries it had.
TEST(QualityCatalog, NewCodecsInTheContainersThatHoldThem) {
    struct Case {
        const char* format;
        std::vector<const char*> video, audio;
    };
    // Each listed identifier must be present in the format's video or audio entries. mov and
    // iPhone gain only H.265, while ogg and opus gain only Opus audio.
    const Case cases[] = {
        {"MC_mkv", {"VC_libx265", "VC_libsvtav1", "VC_libvpx-vp9"}, {"AC_libopus"}},
        {"MC_mp4", {"VC_libx265", "VC_libsvtav1", "VC_libvpx-vp9"}, {"AC_libopus"}},
        {"MC_m4v", {"VC_libx265", "VC_libsvtav1", "VC_libvpx-vp9"}, {"AC_libopus"}},
        {"MC_mov", {"VC_libx265"}, {}},
        {"MC_webm", {"VC_libvpx-vp9", "VC_libsvtav1"}, {"AC_libopus"}},
        {"MC_ogg", {}, {"AC_libopus"}},
        {"MC_opus", {}, {"AC_libopus"}},
        {"MC_iPhone", {"VC_libx265"}, {}},
    };
    auto catalog = MakeBuiltInCatalog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        MediaFormat* f = catalog->FindFormat(c.format);
        ASSERT_TRUE(f);
        for (const char* id : c.video)
            EXPECT_TRUE(f->FindVideoEntry(id)) << id;
        for (const char* id : c.audio)
            EXPECT_TRUE(f->FindAudioEntry(id)) << id;
    }
    // The first entry of every old format stays its default.
    EXPECT_EQ(catalog->FindFormat("MC_mkv")->videoEntries.front()->identifier, "VC_libx264");
    EXPECT_EQ(catalog->FindFormat("MC_webm")->videoEntries.front()->identifier, "VC_libvpx");
    EXPECT_EQ(catalog->FindFormat("MC_ogg")->audioEntries.front()->identifier, "AC_libvorbis");
    // MC_opus is a visible format with the .opus extension and the opus muxer.
    MediaFormat* opus = catalog->FindFormat("MC_opus");
    EXPECT_EQ(opus->extension, ".opus");
    EXPECT_EQ(opus->muxer, "opus");
    EXPECT_FALSE(opus->IsHidden());
}

// ResolveQuality clamps to the encoder's range: x265 turns 99 into 51, and the av1 entry turns -5
// into 0 and keeps 63. 0 passes through, meaning no quality. An encoder without quality control
// always returns 0. ResolveSpeed returns the value only when it is one of that encoder's speed
// names; otherwise it returns an empty string.
TEST(QualityCatalog, QualityAndSpeedAreBroughtIntoTheEncodersRange) {
    auto x265 = MakeVideoCodecEntry("VC_libx265");
    auto av1 = MakeVideoCodecEntry("VC_libsvtav1");
    auto vp9 = MakeVideoCodecEntry("VC_libvpx-vp9");
    auto mpeg4 = MakeVideoCodecEntry("VC_mpeg4");
    ASSERT_TRUE(x265 && av1 && vp9 && mpeg4);
    EXPECT_EQ(x265->ResolveQuality(0), 0) << "no quality: the bit rate rules";
    EXPECT_EQ(x265->ResolveQuality(24), 24);
    EXPECT_EQ(x265->ResolveQuality(99), 51);
    EXPECT_EQ(av1->ResolveQuality(63), 63);
    EXPECT_EQ(av1->ResolveQuality(-5), 0);
    EXPECT_EQ(mpeg4->ResolveQuality(24), 0) << "an encoder without quality control";
    EXPECT_EQ(x265->ResolveSpeed("slow"), "slow");
    EXPECT_EQ(x265->ResolveSpeed("8"), "") << "not one of its presets";
    EXPECT_EQ(av1->ResolveSpeed("8"), "8");
    EXPECT_EQ(vp9->ResolveSpeed("-quality good"), "");
    EXPECT_EQ(mpeg4->ResolveSpeed("slow"), "");
    EXPECT_EQ(mpeg4->Quality(), nullptr);
    // Quality() is nullptr for an entry without quality control. The x264 entry set up for iPad
    // has one.
    ASSERT_TRUE(MakeVideoCodecEntry("VC_libx264.iPad")->Quality()) << "x264 offers it in every set-up";
}

// A quality preset sets "-crf" and "-preset" and no bit rate, even when the source has
// one; the bit-rate presets of the same format are untouched.
TEST(QualityCatalog, QualityPresetsBecomeCrfAndPresetOptions) {
    auto catalog = MakeBuiltInCatalog();
    struct Case {
        const char* format;
        const char* preset;
        const char* encoder;
        int32_t quality;
        const char* speed;
        int width, height;
    };
    const Case cases[] = {
        {"MC_mp4", "H.265 - same quality", "libx265", kHevcQuality, kHevcSpeed, 640, 360},
        {"MC_mkv", "H.265 - same quality, HD 720p", "libx265", kHevcQuality, kHevcSpeed, 1280, 720},
        {"MC_mp4", "AV1 - same quality, HD 1080p", "libsvtav1", kAv1Quality, kAv1Speed, 1920, 1080},
        {"MC_webm", "VP9 + Opus - same quality", "libvpx-vp9", kVp9Quality, kVp9Speed, 640, 360},
        {"MC_iPhone", "iPhone (H.265)", "libx265", kHevcQuality, kHevcSpeed, 640, 360},
    };
    const tools::MediaStream video = VideoStream(640, 360, 5'000'000);
    tools::MediaStream audio;
    audio.channels = 2;
    audio.sampleRate = 44100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.preset);
        MediaFormat* f = catalog->FindFormat(c.format);
        PresetPtr p = Named(*f, c.preset);
        ASSERT_TRUE(p);
        tools::EncodeParams params;
        // The source streams are given by pointer, with a 5 Mbit/s video bit rate that must not
        // reach the record.
        ASSERT_TRUE(BuildEncodeParams(*f, params, *p, &video, &audio));
        EXPECT_EQ(params.videoCodec, c.encoder);
        EXPECT_EQ(params.videoQuality, c.quality);
        EXPECT_EQ(params.videoSpeed, c.speed);
        EXPECT_EQ(params.videoBitRate, 0) << "a quality, not the source's bit rate";
        // The same-quality flag is not set alongside an explicit quality.
        EXPECT_EQ(params.videoFlags & tools::kVideoFlagSameQuality, 0u);
        EXPECT_EQ(params.width, c.width);
        EXPECT_EQ(params.height, c.height);
        // The test looks in the command line for " -crf N -preset S " with spaces on both sides,
        // and for the absence of any "-b:v" option.
        const std::string line = tools::BuildEncodeCommand("/t", "", params);
        EXPECT_NE(line.find(" -crf " + std::to_string(c.quality) + " -preset " + c.speed + " "),
                  std::string::npos)
            << line;
        EXPECT_EQ(line.find("-b:v"), std::string::npos) << line;
    }
    // "H.264 video - HD 720p" still asks for its bit rate and nothing else.
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    tools::EncodeParams params;
    ASSERT_TRUE(BuildEncodeParams(*mp4, params, *Named(*mp4, "H.264 video - HD 720p"), &video, &audio));
    // The bit-rate preset keeps its 10000000 bit/s and gets no quality and no speed.
    EXPECT_EQ(params.videoBitRate, 10'000'000);
    EXPECT_EQ(params.videoQuality, 0);
    EXPECT_TRUE(params.videoSpeed.empty());
}

// Every new preset is appended after the format's old ones, which keep their numbers.
TEST(QualityCatalog, NewPresetsFollowTheOldOnes) {
    auto catalog = MakeBuiltInCatalog();
    struct Case {
        const char* format;
        size_t oldCount;
        std::vector<const char*> added;
    };
    // oldCount is the number of presets the format had before. For example, mp4 had 30, so the six
    // added ones sit at indices 30 to 35 and the old indices stay put.
    const Case cases[] = {
        {"MC_mkv", 4,
         {"H.265 - same quality", "H.265 - same quality, HD 720p", "H.265 - same quality, HD 1080p",
          "AV1 - same quality", "AV1 - same quality, HD 720p", "AV1 - same quality, HD 1080p"}},
        {"MC_mp4", 30,
         {"H.265 - same quality", "H.265 - same quality, HD 720p", "H.265 - same quality, HD 1080p",
          "AV1 - same quality", "AV1 - same quality, HD 720p", "AV1 - same quality, HD 1080p"}},
        {"MC_webm", 4, {"VP9 + Opus - same quality"}},
        {"MC_opus", 0, {"64 kbps", "96 kbps", "128 kbps"}},
        {"MC_iPhone", 9, {"iPhone (H.265)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const MediaFormat& f = *catalog->FindFormat(c.format);
        ASSERT_EQ(f.presets.size(), c.oldCount + c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(f.presets[c.oldCount + i]->settings.name, c.added[i]);
        // builtIn holds the catalogue's own preset table. Each index below oldCount has revision
        // 1, and each later one has kCatalogRevision.
        for (size_t i = 0; i < f.builtIn->presets.size(); ++i)
            EXPECT_EQ(f.builtIn->presets[i].revision, i < c.oldCount ? 1 : kCatalogRevision) << i;
    }
    // Spot checks that old presets kept their numbers: index 17 and index 19 still hold the same
    // names.
    EXPECT_EQ(catalog->FindFormat("MC_mp4")->presets[17]->settings.name, "For Facebook");
    EXPECT_EQ(catalog->FindFormat("MC_mp4")->presets[19]->settings.name, "For Facebook - HD 720p");
    // The first Opus preset is 64 kbit/s at 48000 Hz.
    const PresetRecord& opus = catalog->FindFormat("MC_opus")->presets[0]->settings;
    EXPECT_EQ(opus.audioBitRate, 64000);
    EXPECT_EQ(opus.sampleRate, 48000);
}

// Presets differing only in quality or speed are different settings; the summary
// names the quality instead of a bit rate.
TEST(QualityCatalog, MatchingAndSummaries) {
    auto catalog = MakeBuiltInCatalog();
    MediaFormat* mkv = catalog->FindFormat("MC_mkv");
    PresetPtr hevc = Named(*mkv, "H.265 - same quality");
    ASSERT_TRUE(hevc);
    // The catalogue preset finds itself at its own position. Unlike videoPreset in the FindPreset
    // test, changing the quality by 4 or the speed to "slow" makes it miss.
    EXPECT_EQ(FindPreset(*mkv, *hevc), mkv->PositionOf(hevc.get()));
    FormatPreset other(*hevc);
    other.settings.videoQuality = kHevcQuality + 4;
    EXPECT_EQ(FindPreset(*mkv, other), -1);
    other = *hevc;
    other.settings.videoSpeed.Assign("slow");
    EXPECT_EQ(FindPreset(*mkv, other), -1);

    // For a quality preset the summary shows Quality and Speed where a bit-rate preset shows Bit
    // Rate.
    EXPECT_EQ(PresetSummary(*hevc),
              "MKV; Video: H.265/HEVC, Size=Auto, Frame Rate=Auto, Quality=" + std::to_string(kHevcQuality) +
                  ", Speed=" + kHevcSpeed + "; Audio: OPUS, Channels=Stereo, Sample Rate=48000, Bit Rate=128 kbps");
    EXPECT_EQ(PresetLabel(*Named(*mkv, "AV1 - same quality, HD 720p")), "AV1 - same quality, HD 720p\t1280 x 720");
    // For an audio-only preset the label's second part is the bit rate, so "128 kbps" appears
    // twice.
    EXPECT_EQ(PresetLabel(*catalog->FindFormat("MC_opus")->presets[2]), "128 kbps\t128 kbps");
}
