/*
 * Checks the catalogue that MakeBuiltInCatalog builds. The checks cover its group, format and
 * preset counts, table rows of fields for named formats, and that every preset binds to its own
 * format's codec entries and takes values from their lists. They also check stored preset names
 * kept letter for letter and the Custom preset copied from the first one. Further tests cover
 * presets in use staying alive through a reload and AssignPreset binding only entries of its own
 * format. Each test builds its own catalogue or formats, so no state passes between tests.
 */
#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/format_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace catalog;

namespace {

// A linear search, usable on any container with begin, end and element equality.
bool InList(const auto& list, const auto& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

TEST(BuiltInCatalog, ThreeGroupsOf58FormatsWith460Presets) {
    auto catalog = MakeBuiltInCatalog();
    ASSERT_EQ(catalog->groups.size(), 3u);
    const char* ids[] = {"MCG_Video", "MCG_Audio", "MCG_Device"};
    const char* names[] = {"Video", "Audio", "Device"};
    // 20 + 15 + 23 adds up to the 58 formats checked below, and the groups must come in this
    // order.
    const size_t counts[] = {20, 15, 23};
    for (int i = 0; i < 3; ++i) {
        const FormatGroup& g = *catalog->groups[i];
        EXPECT_EQ(g.identifier, ids[i]);
        EXPECT_EQ(g.displayName, names[i]);
        EXPECT_EQ(g.flags, kItemIsGroup);
        EXPECT_EQ(g.defaultFormat, 0);
        EXPECT_EQ(g.formats.size(), counts[i]);
    }
    EXPECT_EQ(catalog->Formats().size(), 58u);
    EXPECT_EQ(EnumeratePresets(*catalog).size(), 460u);
    EXPECT_EQ(catalog->version, "1.3.3");
    // changed starts at 1 because the built-in presets are marked to be written out.
    EXPECT_EQ(catalog->changed, 1) << "built-in presets are written out at exit";
    EXPECT_TRUE(catalog->filePath.empty());

    // A set of the same size as the format list shows that no identifier appears twice.
    std::set<std::string> unique;
    for (MediaFormat* f : catalog->Formats()) {
        EXPECT_TRUE(f->identifier.starts_with("MC_")) << f->identifier;
        unique.insert(f->identifier);
    }
    EXPECT_EQ(unique.size(), 58u);
}

// Formats named in the table: flags, hidden marks, muxers, entries, preset counts and
// defaults.
TEST(BuiltInCatalog, FormatRows) {
    // video and audio are the expected numbers of codec entries, presets the number of presets,
    // and defaultPreset an index whose preset must carry defaultName.
    struct Row {
        const char* id;
        const char* name;
        const char* ext;
        const char* label;
        const char* muxer;
        uint32_t flags;
        size_t video, audio, presets;
        int32_t defaultPreset;
        const char* defaultName;
    };
    // Shorthands for the flag combinations used in the table. H marks a format hidden.
    const uint32_t VA = kFormatHasVideo | kFormatHasAudio, H = kItemHidden;
    const Row rows[] = {
        {"MC_wmv", "WMV", ".wmv", "WMV", "asf", VA, 2, 2, 5, 0, "Auto"},
        {"MC_asf", "ASF", ".asf", "ASF", "asf", VA | H, 3, 4, 2, 0, "Auto"},
        {"MC_avi", "AVI", ".avi", "AVI", "avi", VA, 16, 11, 9, 0, "Auto"},
        {"MC_flv", "FLV", ".flv", "FLV", "flv", VA, 3, 2, 4, 2, "Normal Quality"},
        {"MC_gif", "GIF", ".gif", "GIF", "gif", kFormatHasVideo | H, 1, 0, 1, 0, "Auto"},
        {"MC_mov", "MOV", ".mov", "MOV", "mov", VA, 4, 1, 3, 0, "Auto"},
        {"MC_m4v", "M4V", ".m4v", "M4V", "", VA | H, 5, 2, 1, 0, "Auto"},
        {"MC_mkv", "MKV", ".mkv", "MKV", "matroska", VA, 7, 6, 10, 0, "Auto"},
        {"MC_mp4", "MP4", ".mp4", "MP4", "mp4", VA, 8, 5, 36, 0, "Auto"},
        {"MC_webm", "WEBM", ".webm", "WEBM", "webm", VA | H, 3, 2, 5, 0, "Auto"},
        {"MC_swf", "SWF", ".swf", "SWF", "swf", VA, 1, 1, 5, 2, "Optimal Quality"},
        {"MC_ts", "TS", ".ts", "TS", "mpegts", VA, 2, 2, 6, 0, "HD 720p"},
        {"MC_dvd", "DVD", ".vob", "DVD", "dvd", VA, 1, 1, 6, 0, "DVD NTSC - High Quality"},
        {"MC_mp3", "MP3", ".mp3", "MP3", "mp3", kFormatHasAudio, 0, 1, 15, 0, "Auto"},
        {"MC_aac", "AAC", ".aac", "AAC", "", kFormatHasAudio, 0, 1, 5, 0, "Auto"},
        {"MC_amr", "AMR", ".amr", "AMR", "amr", kFormatHasAudio | H, 0, 2, 2, 0, "Narrow-Band"},
        {"MC_wav", "WAV", ".wav", "WAV", "wav", kFormatHasAudio, 0, 6, 1, 0, "CD Quality"},
        {"MC_ogg", "OGG", ".ogg", "OGG", "ogg", kFormatHasAudio, 0, 2, 3, 0, "Auto"},
        {"MC_opus", "OPUS", ".opus", "OPUS", "opus", kFormatHasAudio, 0, 1, 3, 1, "96 kbps"},
        {"MC_Samsung", "Samsung", ".mp4", "MP4", "mp4", VA, 2, 1, 32, 0, "Behold (SGH-T919)"},
        {"MC_HTC", "HTC", ".mp4", "MP4", "mp4", VA, 2, 1, 40, 0, "Aria"},
        {"MC_BlackBerry", "BlackBerry", ".mp4", "MPEG-4", "mp4", VA, 2, 1, 18, 0,
         "8800/8700/8500/8300"},
        {"MC_PSP", "PSP", ".mp4", "MP4", "psp", VA, 2, 1, 4, 0,
         "PSP (firmware 3.30+) - H.264 video"},
        {"MC_WindowsPhone", "Windows Phone 7", ".mp4", "MP4", "mp4", VA, 2, 1, 3, 0,
         "Windows Phone 7 - H.264 video"},
        {"MC_3gp", "3GPP", ".3gp", "3GPP", "3gp", VA, 4, 3, 3, 0, "H.263 video - 352x288"},
        {"MC_Device.avi", "AVI for Devices", ".avi", "AVI", "avi", VA, 5, 4, 42, 0, "Archos 7"},
        {"MC_Device.wmv", "WMV for Devices", ".wmv", "WMV", "asf", VA, 2, 2, 10, 0,
         "Creative Vision"},
    };
    auto catalog = MakeBuiltInCatalog();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        MediaFormat* f = catalog->FindFormat(r.id);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->displayName, r.name);
        EXPECT_EQ(f->extension, r.ext);
        EXPECT_EQ(f->containerLabel, r.label);
        EXPECT_EQ(f->muxer, r.muxer);
        EXPECT_EQ(f->flags, r.flags);
        EXPECT_EQ(f->videoEntries.size(), r.video);
        EXPECT_EQ(f->audioEntries.size(), r.audio);
        EXPECT_EQ(f->presets.size(), r.presets);
        EXPECT_EQ(f->defaultPreset, r.defaultPreset);
        // defaultPreset indexes the preset list. For MC_flv, index 2 must be the preset named
        // "Normal Quality".
        EXPECT_EQ(f->presets[static_cast<size_t>(f->defaultPreset)]->settings.name, r.defaultName);
        EXPECT_TRUE(f->extraOptions.empty());
        EXPECT_EQ(f->rememberedPreset, -1);
        EXPECT_EQ(f->customPosition, -1);
    }
    // IsHidden is summed over all 58 formats, not only the table, which marks five with H.
    int hidden = 0;
    for (MediaFormat* f : catalog->Formats())
        hidden += f->IsHidden();
    EXPECT_EQ(hidden, 13);
}

// Every built-in preset binds to entries of its own format, has a name that fits its
// field, and leaves no stream switched off; values that the entry does not accept freely
// are offered by its lists.
TEST(BuiltInCatalog, EveryPresetFitsItsFormat) {
    auto catalog = MakeBuiltInCatalog();
    for (const PresetCase& c : EnumeratePresets(*catalog)) {
        const MediaFormat& f = *c.format;
        const FormatPreset& p = *c.preset;
        const PresetRecord& s = p.settings;
        SCOPED_TRACE(f.identifier + " / " + s.name.str());
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.useCount, 0);
        EXPECT_FALSE(s.name.empty());
        EXPECT_EQ(s.flags, 0u);
        // Only the stream-off bit of videoFlags must be clear, while audioFlags must be zero as a
        // whole.
        EXPECT_EQ(s.videoFlags & kPresetStreamOff, 0u);
        EXPECT_EQ(s.audioFlags, 0u);
        EXPECT_EQ(s.aspectNum, 0);
        EXPECT_TRUE(s.audioPreset.empty());
        if (f.HasVideo()) {
            const VideoCodecEntry* e = p.videoEntry;
            ASSERT_TRUE(e);
            // The bound entry must be the one found by the preset's codec name.
            EXPECT_EQ(e, f.FindVideoEntry(s.videoCodec.view()));
            // An entry flagged to take any value skips the matching list check; otherwise the
            // value must appear in the entry's list.
            if (!(e->flags & kVideoAnySize)) {
                EXPECT_TRUE(InList(e->FrameSizes(), (FrameSize{s.width, s.height})));
            }
            if (!(e->flags & kVideoAnyFrameRate)) {
                EXPECT_TRUE(InList(e->FrameRates(), (Fraction{s.frameRateNum, s.frameRateDen})));
            }
            if (!(e->flags & kVideoAnyBitRate)) {
                EXPECT_TRUE(InList(e->BitRates(), s.videoBitRate));
            }
            // Widths and heights must be even, for example 1280x720.
            EXPECT_EQ(s.width % 2, 0);
            EXPECT_EQ(s.height % 2, 0);
        } else {
            // Formats without video, such as MP3, bind no video entry and name no video codec.
            EXPECT_FALSE(p.videoEntry);
            EXPECT_TRUE(s.videoCodec.empty());
        }
        if (f.HasAudio()) {
            const AudioCodecEntry* a = p.audioEntry;
            ASSERT_TRUE(a);
            if (!(a->flags & kAudioAnyChannels)) {
                EXPECT_TRUE(InList(a->ChannelCounts(), s.channels));
            }
            if (!(a->flags & kAudioAnySampleRate)) {
                EXPECT_TRUE(InList(a->SampleRates(), s.sampleRate));
            }
            if (!(a->flags & kAudioAnyBitRate)) {
                EXPECT_TRUE(InList(a->BitRates(), s.audioBitRate));
            }
        } else {
            EXPECT_FALSE(p.audioEntry);
        }
    }
}

// Where the values were ours to choose (device formats listed by name), they come from
// the entry's own lists even when the entry would take anything, and stay within what a
// device plays: a bit rate from 128 to 6000 kbit/s.
TEST(BuiltInCatalog, ChosenDeviceValuesComeFromTheEntryLists) {
    // The formats in given are skipped entirely.
    const std::set<std::string> given = {"MC_3gp", "MC_3g2"};
    // Rows whose values the catalogue states, and one whose name states a size.
    const std::set<std::string> stated = {
        "Google Nexus One", "Playbook - H.264 video", "Wii", "SanDisk Sansa Fuze",
        "Windows Mobile Smartphone - 320x240", "iPad/iPad 2 - H.264 video, HD 720p",
        "iPhone 4/4S - H.264 video, HD 720p", "PS3 - HD 1080p",
        "PSP (firmware 3.60+) for TV Out - H.264 video", "Galaxy Tab 10.1",
        "Xbox 360 - H.264 video, HD 720p", "Explay - 220x176"};
    auto catalog = MakeBuiltInCatalog();
    FormatGroup* devices = catalog->FindGroup("MCG_Device");
    ASSERT_TRUE(devices);
    int chosen = 0;
    for (const auto& f : devices->formats) {
        if (given.count(f->identifier))
            continue;
        for (const PresetPtr& p : f->presets) {
            const PresetRecord& s = p->settings;
            SCOPED_TRACE(f->identifier + " / " + s.name.str());
            // The bit-rate range check comes before the stated-name skip, so stated presets must
            // also stay within it.
            if (s.videoQuality == 0) {  // a quality-based preset has no bit rate
                EXPECT_GE(s.videoBitRate, 128000);
                EXPECT_LE(s.videoBitRate, 6000000);
            }
            if (stated.count(s.name.str()))
                continue;
            ++chosen;
            EXPECT_TRUE(InList(p->videoEntry->FrameSizes(), (FrameSize{s.width, s.height})));
            EXPECT_TRUE(InList(p->videoEntry->FrameRates(),
                               (Fraction{s.frameRateNum, s.frameRateDen})));
            EXPECT_TRUE(InList(p->videoEntry->BitRates(), s.videoBitRate));
            EXPECT_TRUE(InList(p->audioEntry->ChannelCounts(), s.channels));
            EXPECT_TRUE(InList(p->audioEntry->SampleRates(), s.sampleRate));
            EXPECT_TRUE(InList(p->audioEntry->BitRates(), s.audioBitRate));
        }
    }
    // The 12 subtracted matches the number of names in stated. A stated name that matched two
    // presets, or none, would shift the count.
    EXPECT_EQ(chosen, 297 - 12);
}

// Names stored files refer to stay exactly as they were, typos included.
TEST(BuiltInCatalog, PresetNamesKeepTheirSpelling) {
    struct Case {
        const char* format;
        int position;
        const char* name;
    };
    // Names need not be unique: positions 16 and 17 of MC_Device.avi share one.
    const Case cases[] = {
        {"MC_mp4", 17, "For Facebook"},
        {"MC_mp4", 28, "For MySpace"},
        {"MC_mp4", 29, "For VK.com"},
        {"MC_avi", 6, "XVid video - HD 1080p"},
        {"MC_Motorola", 19, "XOOM - MPEG-4 vieo, HD 720p"},
        {"MC_Nokia", 21, "X6 - MPEG-4 video)"},
        {"MC_SonyEricsson", 0, "Xpedia X1"},
        {"MC_Device.avi", 14, "Cowon iAutio X5"},
        {"MC_Device.avi", 16, "Explay - 320x240"},
        {"MC_Device.avi", 17, "Explay - 320x240"},
        {"MC_Device.avi", 39, "Xbox - Xvidp, HD 720"},
        {"MC_Device.mp4", 2, "Barnes & Noble Nook Color"},
        {"MC_Device.mp4", 7, "iRiver - H.264 video)"},
    };
    auto catalog = MakeBuiltInCatalog();
    for (const Case& c : cases) {
        MediaFormat* f = catalog->FindFormat(c.format);
        ASSERT_TRUE(f) << c.format;
        // at() throws for a position past the end, which fails the test instead of reading outside
        // the list.
        EXPECT_EQ(f->presets.at(static_cast<size_t>(c.position))->settings.name, c.name)
            << c.format << " " << c.position;
    }
}

TEST(BuiltInCatalog, CustomPresetStartsAsTheFirstRecord) {
    auto catalog = MakeBuiltInCatalog();
    for (MediaFormat* f : catalog->Formats()) {
        SCOPED_TRACE(f->identifier);
        ASSERT_TRUE(f->customPreset);
        const FormatPreset& custom = *f->customPreset;
        const FormatPreset& first = *f->presets.front();
        EXPECT_EQ(custom.settings.name, "Custom");
        PresetRecord expected = first.settings;
        expected.name = "Custom";
        // The Custom preset equals the first preset's record in every field but the name, and
        // shares its entries.
        EXPECT_EQ(custom.settings, expected);
        EXPECT_EQ(custom.videoEntry, first.videoEntry);
        EXPECT_EQ(custom.audioEntry, first.audioEntry);
    }
    EXPECT_EQ(catalog->FindFormat("MC_flv")->customPreset->videoEntry->identifier, "VC_flv");
}

TEST(BuiltInCatalog, ReloadingKeepsPresetsInUseAlive) {
    auto catalog = MakeBuiltInCatalog();
    MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    // Holding a PresetUse raises the preset's useCount from 0 to 1.
    PresetUse current(mp4->presets[2]);
    EXPECT_EQ(current->useCount, 1);
    EXPECT_TRUE(current->InUse());

    // Reloading replaces the list with new preset objects, while the held one keeps its settings
    // and format back-pointer.
    LoadBuiltInPresets(*mp4);
    EXPECT_EQ(mp4->presets.size(), 36u);
    EXPECT_NE(mp4->presets[2], current.get()) << "the list holds new presets";
    EXPECT_EQ(current->settings.name, "H.264 video - HD 720p") << "the old one still works";
    EXPECT_EQ(current->format, mp4);
    tools::EncodeParams params;
    tools::MediaStream video;
    // The old preset still builds encode parameters; its HD 720p settings give a width of 1280.
    EXPECT_TRUE(BuildEncodeParams(*mp4, params, *current, &video, nullptr));
    EXPECT_EQ(params.width, 1280);

    std::weak_ptr<FormatPreset> watch = current.get();
    // Dropping the last PresetUse frees the preset, since the list no longer owns it after the
    // reload.
    current = PresetUse();
    EXPECT_TRUE(watch.expired()) << "released once nobody uses it";
}

TEST(BuiltInCatalog, AssignPresetBindsEntriesOfItsOwnFormatOnly) {
    auto mp4 = MakeFormat("MC_mp4");
    auto mp3 = MakeFormat("MC_mp3");
    struct Case {
        MediaFormat* format;
        const char* video;
        const char* audio;
        bool ok;
        bool videoBound, audioBound;
    };
    // The result is true only when every entry the format needs binds. The MP4 case with AC_wmav2
    // binds video but still fails, while MP3 ignores the video codec and succeeds with audio
    // bound.
    const Case cases[] = {
        {mp4.get(), "VC_libx264", "AC_libmp3lame", true, true, true},
        {mp4.get(), "VC_wmv2", "AC_libfaac", false, false, false},   // not an MP4 entry
        {mp4.get(), "vc_libx264", "AC_libfaac", false, false, false},  // case-sensitive
        {mp4.get(), "VC_libx264", "AC_wmav2", false, true, false},
        {mp3.get(), "VC_libx264", "AC_libmp3lame", true, false, true},  // no video to bind
        {mp3.get(), "", "AC_libfaac", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video) + " " + c.audio);
        PresetPtr p = NewPreset(*c.format);
        PresetRecord r;
        r.videoCodec = c.video;
        r.audioCodec = c.audio;
        EXPECT_EQ(AssignPreset(*p, r), c.ok);
        // The record is stored even when binding fails.
        EXPECT_EQ(p->settings, r);
        EXPECT_EQ(p->videoEntry != nullptr, c.videoBound);
        EXPECT_EQ(p->audioEntry != nullptr, c.audioBound);
    }
    // An unknown identifier gives no format, and a second argument replaces the display name.
    EXPECT_FALSE(MakeFormat("MC_nothing"));
    EXPECT_EQ(MakeFormat("MC_mp4", "My MP4")->displayName, "My MP4");
}
