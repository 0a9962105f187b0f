/*
 * Checks the codec entry tables and how their entries behave. Every listed identifier must build
 * an entry of the kind its prefix names, and sampled rows must hold the expected names, flags,
 * list ends and defaults. The Resolve methods must map requested and source values onto what each
 * entry allows. AdjustParams may rewrite either the entry's extra options or the parameters passed
 * in, depending on the frame size. Each format built by MakeFormat owns its own entry objects, so
 * a change to one does not reach another.
 */
#include "converter/catalog/codec_entry.h"
#include "converter/catalog/media_format.h"

#include <gtest/gtest.h>

#include <set>

using namespace catalog;

namespace {

// Records a failure for an unknown identifier and returns whatever was built; Audio below does the
// same for audio entries.
std::unique_ptr<VideoCodecEntry> Video(const char* id) {
    auto entry = MakeVideoCodecEntry(id);
    EXPECT_TRUE(entry) << id;
    return entry;
}

std::unique_ptr<AudioCodecEntry> Audio(const char* id) {
    auto entry = MakeAudioCodecEntry(id);
    EXPECT_TRUE(entry) << id;
    return entry;
}

}  // namespace

TEST(CodecEntries, TablesHold58VideoAnd40AudioEntriesThatAllResolve) {
    // Each identifier must be unique and must build through the generic factory with the same
    // identifier. It must be video if it starts with VC_, and otherwise audio starting with AC_.
    std::vector<std::string> ids = CodecEntryIdentifiers();
    int video = 0, audio = 0;
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "identifiers are unique";
    for (const std::string& id : ids) {
        auto entry = MakeCodecEntry(id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->identifier, id);
        if (id.starts_with("VC_")) {
            ++video;
            EXPECT_EQ(entry->Kind(), CodecKind::Video) << id;
        } else {
            ++audio;
            EXPECT_TRUE(id.starts_with("AC_")) << id;
            EXPECT_EQ(entry->Kind(), CodecKind::Audio) << id;
        }
    }
    EXPECT_EQ(video, 58);
    EXPECT_EQ(audio, 40);
    // Unknown, wrong-case and wrong-kind identifiers all give null; each typed factory refuses
    // entries of the other kind.
    EXPECT_FALSE(MakeCodecEntry("VC_nothing"));
    EXPECT_FALSE(MakeCodecEntry("vc_libx264"));  // identifiers are case-sensitive
    EXPECT_FALSE(MakeVideoCodecEntry("AC_ac3"));
    EXPECT_FALSE(MakeAudioCodecEntry("VC_flv"));
}

// A sample of rows, each checked field by field, including the first and last value
// of its lists: a slipped list or default shows here.
TEST(CodecEntries, InitialValuesOfSampleVideoRows) {
    // Sizes and bit rates are checked by count, first, last and default, and frame rates by count
    // and default; zero values are the lists' Auto members.
    struct Row {
        const char* id;
        const char* name;
        const char* encoder;
        uint32_t flags;
        size_t sizes;
        FrameSize firstSize, lastSize, defaultSize;
        size_t rates;
        Fraction defaultRate;
        size_t bitRates;
        int32_t firstBitRate, lastBitRate, defaultBitRate;
        const char* preset;
        const char* extra;
    };
    // These are short names for the flag bits. The VCD and SVCD rows have no flags at all, so they
    // are held to their lists.
    const uint32_t S = kVideoAnySize, F = kVideoAnyFrameRate, B = kVideoAnyBitRate,
                   T = kVideoThreads;
    const Row rows[] = {
        {"VC_dvvideo", "DV (Digital Video)", "dvvideo", B, 3, {480, 320}, {720, 576}, {720, 576},
         2, {30000, 1001}, 1, 0, 0, 0, "", ""},
        {"VC_flv", "FLV", "flv", S | F | B, 20, {0, 0}, {1920, 1080}, {0, 0}, 13, {0, 0}, 21,
         96000, 20000000, 512000, "", ""},
        {"VC_gif", "GIF", "", S, 24, {0, 0}, {1920, 1080}, {0, 0}, 1, {0, 0}, 1, 0, 0, 0, "",
         "-pix_fmt rgb24"},
        {"VC_libx264", "H.264", "libx264", S | F | B | T, 24, {0, 0}, {1920, 1080}, {0, 0}, 13,
         {0, 0}, 39, 0, 20000000, 0, "libx264-baseline", ""},
        {"VC_libx264.ts", "H.264", "libx264", B | T, 6, {960, 540}, {1920, 1080}, {1280, 720},
         9, {0, 0}, 12, 3000000, 20000000, 10000000, "libx264-baseline", ""},
        {"VC_libx264.WindowsPhone", "H.264", "libx264", S | F | B | T, 8, {0, 0}, {1280, 720},
         {800, 480}, 10, {30000, 1001}, 15, 768000, 8000000, 2000000, "libx264-baseline", ""},
        {"VC_mpeg4.divx", "divx", "mpeg4", S | F | B, 24, {0, 0}, {1920, 1080}, {0, 0}, 13,
         {0, 0}, 39, 0, 20000000, 0, "", "-vtag DIVX"},
        {"VC_mpeg1video.vcd", "MPEG1", "mpeg1video", 0, 3, {352, 240}, {480, 320}, {352, 240},
         2, {30000, 1001}, 1, 1150000, 1150000, 1150000, "", ""},
        {"VC_mpeg2video.svcd", "MPEG2", "mpeg2video", 0, 2, {480, 480}, {480, 576}, {480, 480},
         2, {30000, 1001}, 1, 2415000, 2415000, 2415000, "", ""},
        {"VC_mjpeg", "M-JPEG", "mjpeg", S | F | B, 27, {0, 0}, {1280, 720}, {320, 240}, 15,
         {25, 1}, 5, 512000, 2500000, 1200000, "", ""},
        {"VC_wmv2", "WMV2", "wmv2", S | F | B, 24, {0, 0}, {1920, 1080}, {0, 0}, 13, {0, 0}, 41,
         0, 30000000, 0, "", ""},
        {"VC_rawvideo", "Raw Video", "rawvideo", S | F | B, 31, {0, 0}, {1920, 1088}, {352, 288},
         5, {25, 1}, 22, 96000, 4000000, 1150000, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto e = Video(r.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->DisplayName(), r.name);
        EXPECT_EQ(e->EncoderName(), r.encoder);
        EXPECT_EQ(e->flags, r.flags);
        // Counts are asserted before front() and back() are read, so a row with a short list stops
        // there.
        ASSERT_EQ(e->FrameSizes().size(), r.sizes);
        EXPECT_EQ(e->FrameSizes().front(), r.firstSize);
        EXPECT_EQ(e->FrameSizes().back(), r.lastSize);
        EXPECT_EQ(e->DefaultFrameSize(), r.defaultSize);
        EXPECT_EQ(e->FrameRates().size(), r.rates);
        EXPECT_EQ(e->DefaultFrameRate(), r.defaultRate);
        ASSERT_EQ(e->BitRates().size(), r.bitRates);
        EXPECT_EQ(e->BitRates().front(), r.firstBitRate);
        EXPECT_EQ(e->BitRates().back(), r.lastBitRate);
        EXPECT_EQ(e->DefaultBitRate(), r.defaultBitRate);
        EXPECT_EQ(e->DefaultPreset(), r.preset);
        EXPECT_EQ(e->ExtraOptions(), r.extra);
        EXPECT_EQ(e->DefaultAspect(), (Fraction{0, 0}));
    }
    // Only the WMV entries carry aspects.
    EXPECT_EQ(Video("VC_wmv1")->Aspects(), (std::vector<Fraction>{{0, 0}, {4, 3}, {16, 9}}));
    EXPECT_TRUE(Video("VC_libx264")->Aspects().empty());
}

TEST(CodecEntries, InitialValuesOfSampleAudioRows) {
    // Channel counts and bit rates are compared as whole lists; sample rates are compared only by
    // count and default.
    struct Row {
        const char* id;
        const char* name;
        const char* encoder;
        uint32_t flags;
        std::vector<int32_t> channels;
        int32_t defaultChannels;
        size_t sampleRates;
        int32_t defaultSampleRate;
        std::vector<int32_t> bitRates;
        int32_t defaultBitRate;
    };
    const uint32_t C = kAudioAnyChannels, R = kAudioAnySampleRate, B = kAudioAnyBitRate;
    const Row rows[] = {
        {"AC_libopencore_amrnb", "AMR Narrow-Band", "libopencore_amrnb", 0, {1}, 1, 1, 8000,
         {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200}, 6700},
        {"AC_libvo_amrwbenc", "AMR Wide-Band", "libvo_amrwbenc", 0, {1}, 1, 1, 16000,
         {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850}, 15850},
        {"AC_pcm_s16le.dv", "PCM s16le", "pcm_s16le", C | R | B, {1, 2}, 2, 1, 48000, {0}, 0},
        {"AC_libgsm_ms", "GSM MS", "libgsm_ms", 0, {1}, 1, 1, 8000, {13000}, 13000},
        {"AC_wmav2", "WMAV2", "wmav2", 0, {0, 1, 2}, 0, 7, 0,
         {0, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000,
          192000, 224000, 256000, 320000, 512000},
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto e = Audio(r.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->DisplayName(), r.name);
        EXPECT_EQ(e->EncoderName(), r.encoder);
        EXPECT_EQ(e->flags, r.flags);
        EXPECT_EQ(e->ChannelCounts(), r.channels);
        EXPECT_EQ(e->DefaultChannels(), r.defaultChannels);
        EXPECT_EQ(e->SampleRates().size(), r.sampleRates);
        EXPECT_EQ(e->DefaultSampleRate(), r.defaultSampleRate);
        EXPECT_EQ(e->BitRates(), r.bitRates);
        EXPECT_EQ(e->DefaultBitRate(), r.defaultBitRate);
        EXPECT_TRUE(e->DefaultPreset().empty());
        EXPECT_TRUE(e->ExtraOptions().empty());
    }
}

TEST(CodecEntries, ResolveSizeAndFrameRate) {
    struct Case {
        const char* id;
        FrameSize requested, source, expectSize;
        Fraction requestedRate, sourceRate, expectRate;
    };
    // For DVD, a source of 1280x720 is not listed and falls back to 720x480, while a source of
    // 720x576 is kept. A source rate of 24/1 is not listed either, so 30000/1001 is used, while
    // 25/1 passes.
    const Case cases[] = {
        // Size not in the list: the default; in the list: kept.
        {"VC_mpeg2video.dvd", {0, 0}, {1280, 720}, {720, 480}, {0, 0}, {25, 1}, {25, 1}},
        {"VC_mpeg2video.dvd", {0, 0}, {720, 576}, {720, 576}, {0, 0}, {24, 1}, {30000, 1001}},
        // DV keeps 25/1 but 24 fps falls back; 50/2 is not 25/1.
        {"VC_dvvideo", {720, 576}, {0, 0}, {720, 576}, {0, 0}, {24, 1}, {30000, 1001}},
        {"VC_dvvideo", {720, 576}, {0, 0}, {720, 576}, {0, 0}, {25, 1}, {25, 1}},
        {"VC_dvvideo", {720, 576}, {0, 0}, {720, 576}, {50, 2}, {0, 0}, {30000, 1001}},
        // Any size or rate allowed: the source comes through.
        {"VC_libx264", {0, 0}, {1000, 562}, {1000, 562}, {0, 0}, {1234, 100}, {1234, 100}},
        // One member 0 counts as not requested.
        {"VC_libx264", {640, 0}, {1000, 562}, {1000, 562}, {30, 0}, {25, 1}, {25, 1}},
        {"VC_libx264", {640, 480}, {1000, 562}, {640, 480}, {30, 1}, {25, 1}, {30, 1}},
        // Size not free here although the rate is.
        {"VC_libx264.ts", {0, 0}, {640, 480}, {1280, 720}, {0, 0}, {0, 0}, {0, 0}},
        {"VC_libx264.ts", {0, 0}, {1280, 720}, {1280, 720}, {0, 0}, {0, 0}, {0, 0}},
        // No source and nothing requested: an Auto member of the list stays Auto.
        {"VC_mpeg1video.vcd", {0, 0}, {0, 0}, {352, 240}, {0, 0}, {0, 0}, {30000, 1001}},
    };
    // DV refuses 50/2 although it equals 25/1 in value, since rates compare member by member. The
    // ts entry turns a source of 640x480 into 1280x720, and with no rate requested or given it
    // returns {0, 0}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto e = Video(c.id);
        EXPECT_EQ(e->ResolveSize(c.requested, c.source), c.expectSize);
        EXPECT_EQ(e->ResolveFrameRate(c.requestedRate, c.sourceRate), c.expectRate);
    }
}

TEST(CodecEntries, ResolveBitRatesChannelsAndSampleRates) {
    struct VideoCase {
        const char* id;
        int32_t requested, source, expect;
    };
    // The DVD entry turns an unlisted source of 123456 into 5000000, while a request of 7000000 is
    // kept.
    const VideoCase video[] = {
        {"VC_mpeg1video.vcd", 0, 4000000, 1150000},   // fixed rate
        {"VC_dvvideo", 9000000, 0, 9000000},          // free bit rate
        {"VC_libx264.ts", -5, 3000000, 3000000},      // negative is not requested
        {"VC_mpeg2video.dvd", 0, 123456, 5000000},    // not in the list
        {"VC_mpeg2video.dvd", 7000000, 0, 7000000},
    };
    for (const VideoCase& c : video)
        EXPECT_EQ(Video(c.id)->ResolveBitRate(c.requested, c.source), c.expect) << c.id;

    struct AudioCase {
        const char* id;
        int32_t channels, sourceChannels, expectChannels;
        int32_t rate, sourceRate, expectRate;
        int32_t bitRate, sourceBitRate, expectBitRate;
    };
    // AMR narrow-band lists only mono and 8000 Hz, so 2 channels and 44100 come back as 1 and
    // 8000. A listed 12200 is kept, and with no request its default 6700 beats a 128000 source.
    // WMAV2 keeps the listed requests 2, 48000 and 192000.
    const AudioCase audio[] = {
        // Nothing free: everything comes back into the lists.
        {"AC_libopencore_amrnb", 2, 2, 1, 44100, 0, 8000, 12200, 0, 12200},
        {"AC_libopencore_amrnb", 0, 6, 1, 0, 48000, 8000, 0, 128000, 6700},
        {"AC_libvo_amrwbenc", 0, 0, 1, 0, 0, 16000, 23850, 0, 23850},
        // All free: the source comes through, requests win.
        {"AC_libfaac", 0, 2, 2, 0, 44100, 44100, 0, 131000, 131000},
        {"AC_libfaac", 1, 2, 1, 32000, 44100, 32000, 96000, 131000, 96000},
        {"AC_wmav2", 0, 4, 0, 0, 11025, 0, 0, 100000, 0},  // nothing free, Auto defaults
        {"AC_wmav2", 2, 4, 2, 48000, 0, 48000, 192000, 0, 192000},
    };
    for (const AudioCase& c : audio) {
        SCOPED_TRACE(c.id);
        auto e = Audio(c.id);
        EXPECT_EQ(e->ResolveChannels(c.channels, c.sourceChannels), c.expectChannels);
        EXPECT_EQ(e->ResolveSampleRate(c.rate, c.sourceRate), c.expectRate);
        EXPECT_EQ(e->ResolveBitRate(c.bitRate, c.sourceBitRate), c.expectBitRate);
    }
}

TEST(CodecEntries, DvSetsItsPixelFormatPerConversion) {
    // Each AdjustParams call rewrites the entry's own extra options. A 480-line frame gets yuv411p
    // and a 576-line frame clears it, so what remains belongs to the last conversion.
    auto dv = Video("VC_dvvideo");
    tools::EncodeParams ntsc;
    ntsc.width = 720;
    ntsc.height = 480;
    EXPECT_TRUE(dv->AdjustParams(ntsc, nullptr));
    EXPECT_EQ(dv->ExtraOptions(), "-pix_fmt yuv411p");
    tools::EncodeParams pal;
    pal.width = 720;
    pal.height = 576;
    EXPECT_TRUE(dv->AdjustParams(pal, nullptr));
    EXPECT_EQ(dv->ExtraOptions(), "");
}

TEST(CodecEntries, XvidTakesItsAspectFromTheSize) {
    struct Case {
        const char* id;
        int32_t w, h, an, ad;
        int32_t expectN, expectD;
    };
    // An aspect of 0/0 or 0/1 counts as none, and the size is then copied unreduced, so 320x240
    // gives 320/240.
    const Case cases[] = {
        {"VC_libxvid", 640, 360, 0, 0, 640, 360},
        {"VC_libxvid.3gp", 320, 240, 0, 1, 320, 240},
        {"VC_libxvid.3g2", 320, 240, 16, 9, 16, 9},   // an aspect given stays
        {"VC_libxvid", 0, 360, 0, 0, 0, 0},           // no size, no aspect
        {"VC_mpeg4", 640, 360, 0, 0, 0, 0},           // other entries leave it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tools::EncodeParams p;
        p.width = c.w;
        p.height = c.h;
        p.aspectNum = c.an;
        p.aspectDen = c.ad;
        EXPECT_TRUE(Video(c.id)->AdjustParams(p, nullptr));
        // Rows expecting 0/0 check that the aspect passed in comes back unchanged.
        if (c.expectN || c.expectD) {
            EXPECT_EQ(p.aspectNum, c.expectN);
            EXPECT_EQ(p.aspectDen, c.expectD);
        } else {
            EXPECT_EQ(p.aspectNum, c.an);
            EXPECT_EQ(p.aspectDen, c.ad);
        }
    }
}

TEST(CodecEntries, EachFormatOwnsItsOwnCopies) {
    // Formats built separately hold distinct VC_libx264 entries, so extra options set on one leave
    // the other's empty.
    auto mp4 = MakeFormat("MC_mp4");
    auto mkv = MakeFormat("MC_mkv");
    VideoCodecEntry* a = mp4->FindVideoEntry("VC_libx264");
    VideoCodecEntry* b = mkv->FindVideoEntry("VC_libx264");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    a->SetExtraOptions("-g 12");
    EXPECT_EQ(a->ExtraOptions(), "-g 12");
    EXPECT_EQ(b->ExtraOptions(), "");
}
