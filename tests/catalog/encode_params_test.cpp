/*
 * Checks how the catalogue turns a format, one of its presets and the source's streams into an
 * encoding record, and how presets are matched by their settings. Each test builds the built-in
 * catalogue with MakeBuiltInCatalog and looks up a format and a preset. It then calls
 * BuildEncodeParams, passing the streams either as two pointers or as a MediaInfo whose
 * first-stream indices pick them, or it calls ResolvePreset. The result is compared field by field
 * with a table of expected values. The FindPreset tests copy a preset, change one setting and
 * expect either the original's index or -1.
 */
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/format_catalog.h"

#include <gtest/gtest.h>

using namespace catalog;

namespace {

// Pairs one video and one audio stream, so a test can pass each by pointer or pass nullptr for a
// kind the source lacks.
struct Source {
    tools::MediaStream video;
    tools::MediaStream audio;
};

// Sets only the size, the frame rate as a numerator and denominator, the bit rates, the channels
// and the sample rate. For example, MakeSource(640, 360, 30000, 1001, ...) describes 29.97 fps.
// Other fields such as rotation keep their defaults and are set by the test that needs them.
Source MakeSource(int32_t w, int32_t h, int32_t rn, int32_t rd, int32_t vbr, int32_t ch,
                  int32_t sr, int32_t abr) {
    Source s;
    s.video.type = tools::kStreamTypeVideo;
    s.video.width = w;
    s.video.height = h;
    s.video.frameRateNum = rn;
    s.video.frameRateDen = rd;
    s.video.bitRate = vbr;
    s.audio.type = tools::kStreamTypeAudio;
    s.audio.channels = ch;
    s.audio.sampleRate = sr;
    s.audio.bitRate = abr;
    return s;
}

// Returns the preset of the named format whose settings name matches exactly. If none matches, it
// records a non-fatal failure and returns nullptr, so callers ASSERT on the result before using
// it.
PresetPtr Preset(const FormatCatalog& catalog, const char* format, const char* name) {
    MediaFormat* f = catalog.FindFormat(format);
    EXPECT_TRUE(f) << format;
    for (const PresetPtr& p : f->presets)
        if (p->settings.name == name)
            return p;
    ADD_FAILURE() << "no preset " << name << " in " << format;
    return nullptr;
}

}  // namespace

// The presets the catalogue names as examples, against a typical HD source.
TEST(BuildEncodeParams, NamedExamples) {
    // One row of expected EncodeParams values, in the order they are checked below: an/ad is the
    // aspect ratio, rn/rd the frame rate, vbr and abr the bit rates, ch and sr the channels and
    // sample rate.
    struct Expect {
        const char* format;
        const char* preset;
        bool hasVideo, hasAudio;
        std::string muxer, vcodec;
        int32_t w, h, an, ad, rn, rd, vbr;
        uint32_t videoFlags, flags;
        std::string vpreset, acodec;
        int32_t ch, sr, abr;
        uint32_t audioFlags;
        std::string extra;
    };
    // Short names for the flags so the rows fit: Off marks a stream disabled, Same is the
    // same-quality video flag and Thr the threads flag.
    const uint32_t Off = tools::kStreamFlagDisabled, Same = tools::kVideoFlagSameQuality,
                   Thr = tools::kEncodeFlagThreads;
    // hd is 1280x720 at 25 fps and 4 Mbit/s, with stereo 48 kHz audio at 192 kbit/s. wide is
    // 640x360 at 30000/1001 (29.97 fps), with 44.1 kHz audio at 128 kbit/s.
    const Source hd = MakeSource(1280, 720, 25, 1, 4000000, 2, 48000, 192000);
    const Source wide = MakeSource(640, 360, 30000, 1001, 900000, 2, 44100, 128000);
    struct Case {
        const Source* source;
        Expect e;
    };
    // The rows mix values copied from the source with values fixed by the preset. DVD PAL forces
    // 720x576 at 7000000 bit/s whatever hd's size. Xvid keeps wide's 640x360 and 30000/1001 and
    // sets the aspect to 640:360. mp4 Auto passes hd's 48000 Hz and 192000 bit/s through, while
    // H.264 video sets 44100 and 128000.
    const Case cases[] = {
        {&hd, {"MC_dvd", "DVD PAL - High Quality", true, true, "dvd", "mpeg2video", 720, 576, 0, 0,
               25, 1, 7000000, 0, 0, "", "ac3", 2, 48000, 192000, 0, ""}},
        {&wide, {"MC_avi", "Xvid video", true, true, "avi", "libxvid", 640, 360, 640, 360, 30000,
                 1001, 900000, Same, 0, "", "libmp3lame", 2, 44100, 128000, 0, "-vtag XVID"}},
        {&hd, {"MC_mp4", "H.264 video", true, true, "mp4", "libx264", 1280, 720, 0, 0, 25, 1,
               4000000, Same, Thr, "libx264-baseline", "libfaac", 2, 44100, 128000, 0, ""}},
        {&hd, {"MC_mp4", "Auto", true, true, "mp4", "mpeg4", 1280, 720, 0, 0, 25, 1, 4000000,
               Same, 0, "", "libfaac", 2, 48000, 192000, 0, ""}},
        {&hd, {"MC_dv", "NTSC Compatible", true, true, "dv", "dvvideo", 720, 480, 0, 0, 30000,
               1001, 4000000, 0, 0, "", "pcm_s16le", 2, 48000, 192000, 0, "-pix_fmt yuv411p"}},
        {&hd, {"MC_webm", "360p", true, true, "webm", "libvpx", 640, 360, 0, 0, 25, 1, 4000000, 0,
               Thr, "libvpx-360p", "libvorbis", 2, 44100, 128000, 0, ""}},
        {&hd, {"MC_gif", "Auto", true, false, "gif", "", 1280, 720, 0, 0, 0, 0, 0, 0, 0, "", "",
               0, 0, 0, Off, "-pix_fmt rgb24"}},
        // Audio-only format: video off, whatever the source.
        {&hd, {"MC_mp3", "Normal Quality", false, true, "mp3", "", 0, 0, 0, 0, 0, 0, 0, Off, 0,
               "", "libmp3lame", 2, 48000, 128000, 0, ""}},
        // No muxer: the tool picks by extension.
        {&hd, {"MC_aac", "Auto", false, true, "", "", 0, 0, 0, 0, 0, 0, 0, Off, 0, "", "libfaac",
               2, 48000, 192000, 0, ""}},
        {&hd, {"MC_amr", "Narrow-Band", false, true, "amr", "", 0, 0, 0, 0, 0, 0, 0, Off, 0, "",
               "libopencore_amrnb", 1, 8000, 12200, 0, ""}},
        // Entries without free values: the preset's values are in their lists.
        {&wide, {"MC_vcd", "VCD PAL", true, true, "vcd", "mpeg1video", 352, 288, 0, 0, 25, 1,
                 1150000, 0, 0, "", "mp2", 2, 44100, 224000, 0, ""}},
    };
    // One catalogue serves every row; each row finds its own format and preset by name.
    auto catalog = MakeBuiltInCatalog();
    for (const Case& c : cases) {
        const Expect& e = c.e;
        SCOPED_TRACE(std::string(e.format) + " / " + e.preset);
        PresetPtr preset = Preset(*catalog, e.format, e.preset);
        ASSERT_TRUE(preset);
        // The format is passed separately from the preset; here it is the same format the preset
        // was found in.
        MediaFormat& format = *catalog->FindFormat(e.format);
        tools::EncodeParams p;
        ASSERT_TRUE(BuildEncodeParams(format, p, *preset, &c.source->video, &c.source->audio));
        EXPECT_EQ(p.muxer, e.muxer);
        EXPECT_EQ(p.videoCodec, e.vcodec);
        EXPECT_EQ(p.width, e.w);
        EXPECT_EQ(p.height, e.h);
        EXPECT_EQ(p.aspectNum, e.an);
        EXPECT_EQ(p.aspectDen, e.ad);
        EXPECT_EQ(p.frameRateNum, e.rn);
        EXPECT_EQ(p.frameRateDen, e.rd);
        EXPECT_EQ(p.videoBitRate, e.vbr);
        EXPECT_EQ(p.videoFlags, e.videoFlags);
        EXPECT_EQ(p.flags, e.flags);
        EXPECT_EQ(p.videoPreset, e.vpreset);
        EXPECT_EQ(p.audioCodec, e.acodec);
        EXPECT_EQ(p.channels, e.ch);
        EXPECT_EQ(p.sampleRate, e.sr);
        EXPECT_EQ(p.audioBitRate, e.abr);
        EXPECT_EQ(p.audioFlags, e.audioFlags);
        EXPECT_EQ(p.extraOptions, e.extra);
        // The rest of the record is the worker's.
        EXPECT_TRUE(p.inputPath.empty());
        // kVolumeUnchanged is expected, so building the record leaves the volume alone.
        EXPECT_EQ(p.volume, tools::kVolumeUnchanged);
    }
}

// ResolvePreset yields a PresetRecord holding the encoder names and the muxer name rather than
// catalogue identifiers. The source is 640x480 with 6 channels at 1 Mbit/s. The TS 720p preset
// still gives width 1280, 12000000 bit/s and 2 channels, so the preset's fixed values win over the
// source's.
TEST(BuildEncodeParams, ResolvedRecordCarriesEncoderNamesAndMuxer) {
    auto catalog = MakeBuiltInCatalog();
    PresetPtr preset = Preset(*catalog, "MC_ts", "H.264 video - HD 720p");
    Source src = MakeSource(640, 480, 30, 1, 1000000, 6, 44100, 384000);
    // preset->format reaches the format that owns the preset.
    PresetRecord r = ResolvePreset(*preset->format, *preset, &src.video, &src.audio);
    EXPECT_EQ(r.name, "mpegts");
    // The record's flags say which stream kinds the format carries.
    EXPECT_EQ(r.flags, kFormatHasVideo | kFormatHasAudio);
    EXPECT_EQ(r.videoCodec, "libx264");
    EXPECT_EQ(r.width, 1280);
    EXPECT_EQ(r.videoBitRate, 12000000);
    EXPECT_EQ(r.videoPreset, "libx264-baseline");
    EXPECT_EQ(r.audioCodec, "ac3");
    EXPECT_EQ(r.channels, 2);

    // Without a source stream of a kind, nothing of it is resolved.
    PresetRecord none = ResolvePreset(*preset->format, *preset, nullptr, nullptr);
    EXPECT_TRUE(none.videoCodec.empty());
    EXPECT_TRUE(none.audioCodec.empty());
    EXPECT_EQ(none.width, 0);
    // The muxer name is filled even when no stream is given.
    EXPECT_EQ(none.name, "mpegts");
}

// A source without video gets no video settings, but video is not switched off
// either: the encoding tool decides. A format's hidden mark changes nothing.
TEST(BuildEncodeParams, SourceWithoutAStreamSetsNothingForIt) {
    auto catalog = MakeBuiltInCatalog();
    PresetPtr preset = Preset(*catalog, "MC_mp4", "H.264 video - HD 720p");
    // A MediaInfo with only an audio stream, at index 0. firstVideoStream keeps its default, and
    // the expectations below show that no video settings result.
    tools::MediaInfo audioOnly;
    tools::MediaStream audio;
    audio.type = tools::kStreamTypeAudio;
    audio.channels = 2;
    audio.sampleRate = 44100;
    audioOnly.streams.push_back(audio);
    audioOnly.firstAudioStream = 0;
    tools::EncodeParams p;
    ASSERT_TRUE(BuildEncodeParams(*preset->format, p, *preset, audioOnly));
    // The video flags stay 0 rather than kStreamFlagDisabled.
    EXPECT_EQ(p.videoFlags, 0u);
    EXPECT_TRUE(p.videoCodec.empty());
    EXPECT_EQ(p.width, 0);
    EXPECT_TRUE(p.videoPreset.empty());
    EXPECT_EQ(p.flags, tools::kEncodeFlagThreads) << "the entry still allows threads";
    EXPECT_EQ(p.audioCodec, "libfaac");
    EXPECT_EQ(p.audioBitRate, 192000);

    // A stream switched off in the preset, and the format's own extra options.
    PresetPtr off = NewPreset(*preset->format);
    // A copy of the HD 720p settings, so the switched-off audio is the only difference.
    PresetRecord r = preset->settings;
    r.audioFlags = kPresetStreamOff;
    ASSERT_TRUE(AssignPreset(*off, r));
    // This changes the format inside this test's own catalogue; other tests build a fresh one.
    preset->format->extraOptions = "-movflags faststart";
    tools::EncodeParams q;
    // Options already in the record are kept, and the format's options follow after a space,
    // giving "-x -movflags faststart".
    q.extraOptions = "-x";
    Source src = MakeSource(1920, 1080, 25, 1, 0, 2, 44100, 0);
    ASSERT_TRUE(BuildEncodeParams(*preset->format, q, *off, &src.video, &src.audio));
    EXPECT_EQ(q.audioFlags, tools::kStreamFlagDisabled);
    EXPECT_TRUE(q.audioCodec.empty());
    EXPECT_EQ(q.extraOptions, "-x -movflags faststart");
}

// DV presets 0 and 1 share a video entry. Only preset 0 gets "-pix_fmt yuv411p", and afterwards
// the entry's own ExtraOptions is still empty. So an option added for one conversion does not
// carry over into the next.
TEST(BuildEncodeParams, DvEntryFollowsEachConversion) {
    auto catalog = MakeBuiltInCatalog();
    MediaFormat& dv = *catalog->FindFormat("MC_dv");
    Source src = MakeSource(1280, 720, 25, 1, 0, 2, 48000, 0);
    tools::EncodeParams ntsc, pal;
    ASSERT_TRUE(BuildEncodeParams(dv, ntsc, *dv.presets[0], &src.video, &src.audio));
    ASSERT_TRUE(BuildEncodeParams(dv, pal, *dv.presets[1], &src.video, &src.audio));
    EXPECT_EQ(ntsc.extraOptions, "-pix_fmt yuv411p");
    EXPECT_EQ(pal.extraOptions, "");
    EXPECT_EQ(dv.videoEntries[0]->ExtraOptions(), "");
}

TEST(FindPreset, FrameRatesCompareAsNumbers) {
    // The four presets added below are expected at indices 0 to 3 of this format.
    auto format = MakeFormat("MC_mp4");
    auto add = [&](int32_t num, int32_t den) {
        PresetPtr p = NewPreset(*format);
        PresetRecord r;
        r.videoCodec = "VC_libx264";
        r.audioCodec = "AC_libfaac";
        r.frameRateNum = num;
        r.frameRateDen = den;
        r.width = 640;
        r.height = 480;
        EXPECT_TRUE(AssignPreset(*p, r));
        format->presets.push_back(p);
    };
    add(25, 1);
    add(30000, 1001);
    add(0, 0);
    add(30, 1);
    struct Case {
        int32_t num, den;
        int32_t expect;
    };
    // Frame rates compare by value, not by the stored pair. 25000/1000 and 50/2 both equal 25 and
    // find index 0. 29970/1000 and 2997/100 both find 30000/1001 at index 1, but 29960/1000 finds
    // nothing. 0/0 matches only the 0/0 preset; 0/1 and 30/0 match nothing.
    const Case cases[] = {
        {25000, 1000, 0}, {50, 2, 0},      {29970, 1000, 1}, {30000, 1001, 1},
        {0, 0, 2},        {0, 1, -1},      {30, 0, -1},      {30, 1, 3},
        {2997, 100, 1},   {29960, 1000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        // Each candidate starts as a copy of preset 0, so only its frame rate differs.
        FormatPreset candidate = *format->presets[0];
        candidate.settings.frameRateNum = c.num;
        candidate.settings.frameRateDen = c.den;
        EXPECT_EQ(FindPreset(*format, candidate), c.expect);
    }
}

TEST(FindPreset, ComparesSettingsButNotNamesAspectsOrPresetNames) {
    auto catalog = MakeBuiltInCatalog();
    MediaFormat& mp4 = *catalog->FindFormat("MC_mp4");
    const FormatPreset& hd = *mp4.presets[2];  // "H.264 video - HD 720p"
    struct Case {
        const char* what;
        void (*change)(FormatPreset&);
        int32_t expect;
    };
    // Changing the name, the aspect, videoPreset or flag bit 28 still finds index 2. Changing flag
    // bit 27, the bit rate or the channels, switching video off, or pointing at another audio
    // entry makes FindPreset return -1.
    const Case cases[] = {
        {"nothing", [](FormatPreset&) {}, 2},
        {"name", [](FormatPreset& p) { p.settings.name = "Mine"; }, 2},
        {"aspect", [](FormatPreset& p) {
             p.settings.aspectNum = 16;
             p.settings.aspectDen = 9;
         }, 2},
        {"preset name", [](FormatPreset& p) { p.settings.videoPreset = "slow"; }, 2},
        {"flag bit 28", [](FormatPreset& p) { p.settings.flags = 1u << 28; }, 2},
        {"flag bit 27", [](FormatPreset& p) { p.settings.flags = 1u << 27; }, -1},
        {"bit rate", [](FormatPreset& p) { p.settings.videoBitRate = 512000; }, -1},
        {"channels", [](FormatPreset& p) { p.settings.channels = 1; }, -1},
        {"video off", [](FormatPreset& p) { p.settings.videoFlags = kPresetStreamOff; }, -1},
        {"entry", [](FormatPreset& p) { p.audioEntry = p.format->audioEntries[1].get(); }, -1},
    };
    for (const Case& c : cases) {
        FormatPreset candidate = hd;
        c.change(candidate);
        EXPECT_EQ(FindPreset(mp4, candidate), c.expect) << c.what;
    }
    // A preset of another format never matches.
    auto other = MakeFormat("MC_mp4");
    FormatPreset stranger(*other);
    stranger.settings = hd.settings;
    EXPECT_EQ(FindPreset(mp4, stranger), -1);
}

// Runs every enumerated built-in preset against a small source with both streams. The muxer must
// equal the format's. A stream kind the format has must get its entry's encoder name, and video
// must also get a positive size. A kind the format lacks must be disabled.
TEST(BuildEncodeParams, EveryBuiltInPresetBuildsAgainstAFullSource) {
    auto catalog = MakeBuiltInCatalog();
    Source src = MakeSource(320, 240, 25, 1, 800000, 2, 44100, 128000);
    for (const PresetCase& c : EnumeratePresets(*catalog)) {
        SCOPED_TRACE(c.format->identifier + " / " + c.preset->settings.name.str());
        tools::EncodeParams p;
        ASSERT_TRUE(BuildEncodeParams(*c.format, p, *c.preset, &src.video, &src.audio));
        EXPECT_EQ(p.muxer, c.format->muxer);
        if (c.format->HasVideo()) {
            EXPECT_EQ(p.videoCodec, c.preset->videoEntry->EncoderName());
            EXPECT_GT(p.width, 0);
            EXPECT_GT(p.height, 0);
        } else {
            EXPECT_EQ(p.videoFlags, tools::kStreamFlagDisabled);
        }
        if (c.format->HasAudio()) {
            EXPECT_EQ(p.audioCodec, c.preset->audioEntry->EncoderName());
        } else {
            EXPECT_EQ(p.audioFlags, tools::kStreamFlagDisabled);
        }
    }
}

// A phone stores portrait video as a landscape frame marked to be shown turned; the
// encoder turns it first, so the size rules apply to the exchanged width and height.
TEST(BuildEncodeParams, QuarterTurnedSourceKeepsItsUprightShape) {
    struct Case {
        const char* format;
        const char* preset;
        int32_t rotation;
        int32_t w, h, an, ad;
    };
    // At 90, 270 and -90 degrees, 1920x1080 becomes 1080x1920; at 180 it stays. The 720p preset
    // gives 720x1280 at 90. The iPhone preset's size is chosen for the stored frame and then
    // turned to 640x960. Xvid's aspect follows the turned size, giving 1080:1920.
    const Case cases[] = {
        {"MC_mp4", "Auto", 0, 1920, 1080, 0, 0},
        {"MC_mp4", "Auto", 90, 1080, 1920, 0, 0},
        {"MC_mp4", "Auto", 270, 1080, 1920, 0, 0},
        {"MC_mp4", "Auto", -90, 1080, 1920, 0, 0},
        {"MC_mp4", "Auto", 180, 1920, 1080, 0, 0},
        {"MC_mp4", "H.264 video - HD 720p", 90, 720, 1280, 0, 0},
        {"MC_mp4", "H.264 video - HD 720p", 180, 1280, 720, 0, 0},
        // A fixed list of sizes: the size is chosen for the stored frame, then turned.
        {"MC_iPhone", "iPhone 4/4S - H.264 video", 270, 640, 960, 0, 0},
        // An aspect taken from the size follows the turned size.
        {"MC_avi", "Xvid video", 90, 1080, 1920, 1080, 1920},
    };
    auto catalog = MakeBuiltInCatalog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.preset + " / " + std::to_string(c.rotation));
        Source s = MakeSource(1920, 1080, 30, 1, 8000000, 2, 48000, 192000);
        s.video.rotation = c.rotation;
        tools::MediaInfo info;
        // The streams go in a MediaInfo, so this overload picks them through firstVideoStream and
        // firstAudioStream.
        info.streams = {s.video, s.audio};
        info.firstVideoStream = 0;
        info.firstAudioStream = 1;
        PresetPtr preset = Preset(*catalog, c.format, c.preset);
        ASSERT_TRUE(preset);
        tools::EncodeParams p;
        ASSERT_TRUE(BuildEncodeParams(*catalog->FindFormat(c.format), p, *preset, info));
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
        EXPECT_EQ(p.aspectNum, c.an);
        EXPECT_EQ(p.aspectDen, c.ad);
    }
}

// FLAC "Lossless" keeps the source's channels and sample rate, up to what FLAC holds.
TEST(BuildEncodeParams, LosslessKeepsTheSourcesChannelsAndRate) {
    // 12 channels at 768000 Hz are brought down to 8 channels and 655350 Hz. Values within range
    // pass unchanged, and 0/0 stays 0/0.
    const struct {
        int32_t ch, sr;
        int32_t expectCh, expectSr;
    } cases[] = {
        {6, 96000, 6, 96000},
        {2, 44100, 2, 44100},
        {1, 8000, 1, 8000},
        {12, 768000, 8, 655350},
        {0, 0, 0, 0},  // unknown: the tool takes the source's
    };
    auto catalog = MakeBuiltInCatalog();
    PresetPtr preset = Preset(*catalog, "MC_flac", "Lossless");
    ASSERT_TRUE(preset);
    // The preset stores 0 for both values, and the output then takes the source's values, limited
    // as above.
    EXPECT_EQ(preset->settings.channels, 0);
    EXPECT_EQ(preset->settings.sampleRate, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ch) + " channels, " + std::to_string(c.sr) + " Hz");
        const Source s = MakeSource(0, 0, 0, 0, 0, c.ch, c.sr, 0);
        tools::EncodeParams p;
        // No video stream is given: FLAC has audio only.
        ASSERT_TRUE(BuildEncodeParams(*catalog->FindFormat("MC_flac"), p, *preset, nullptr, &s.audio));
        EXPECT_EQ(p.audioCodec, "flac");
        EXPECT_EQ(p.channels, c.expectCh);
        EXPECT_EQ(p.sampleRate, c.expectSr);
    }
    // Values the user stores are what the conversion gets.
    FormatPreset edited(*preset);
    edited.settings.channels = 2;
    edited.settings.sampleRate = 48000;
    const Source s = MakeSource(0, 0, 0, 0, 0, 6, 96000, 0);
    tools::EncodeParams p;
    ASSERT_TRUE(BuildEncodeParams(*catalog->FindFormat("MC_flac"), p, edited, nullptr, &s.audio));
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.sampleRate, 48000);
}
