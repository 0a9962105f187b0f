// The stream settings without widgets on the built-in catalogue: filling from a
// preset, the enabling rules, codec changes, writing back and matching.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/formatdialogs/stream_settings.h"

#include <gtest/gtest.h>

using namespace formatdialogs;

namespace {

class StreamSettingsTest : public ::testing::Test {
protected:
    StreamSettingsTest() : catalog(catalog::MakeBuiltInCatalog()) {}

    catalog::MediaFormat& Format(const char* id) { return *catalog->FindFormat(id); }

    catalog::FormatPreset& Preset(const char* formatId, const std::string& name) {
        for (const catalog::PresetPtr& preset : Format(formatId).presets)
            if (preset->settings.name == name) return *preset;
        ADD_FAILURE() << name;
        return *Format(formatId).presets.front();
    }

    static std::string Selected(const ValueList& items, int index) {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].text
                                                                   : "<none>";
    }

    std::unique_ptr<catalog::FormatCatalog> catalog;
    StreamSettings settings;
};

}  // namespace

TEST_F(StreamSettingsTest, TheOnlyStreamCannotBeSwitchedOff) {
    settings.FillFrom(*Format("MC_mp3").presets.front());
    PanelEnabling e = settings.Enabling();
    EXPECT_FALSE(settings.Video().on);
    EXPECT_FALSE(e.videoFrame || e.videoCheck || e.videoControls);
    EXPECT_TRUE(settings.Audio().on);
    EXPECT_FALSE(e.audioCheck);
    EXPECT_TRUE(e.audioFrame && e.audioControls);
    settings.SetVideoOn(true);  // a format without video keeps it off
    EXPECT_FALSE(settings.Video().on);

    settings.FillFrom(*Format("MC_gif").presets.front());
    e = settings.Enabling();
    EXPECT_TRUE(settings.Video().on && e.videoFrame && e.videoControls);
    EXPECT_FALSE(e.videoCheck);
    EXPECT_FALSE(settings.Audio().on || e.audioFrame || e.audioCheck || e.audioControls);

    // With both streams, switching one off locks the other on.
    settings.FillFrom(Preset("MC_mp4", "H.264 video"));
    e = settings.Enabling();
    EXPECT_TRUE(e.videoCheck && e.audioCheck);
    settings.SetVideoOn(false);
    e = settings.Enabling();
    EXPECT_TRUE(e.videoCheck);
    EXPECT_FALSE(e.audioCheck);
    EXPECT_TRUE(e.videoFrame);
    EXPECT_FALSE(e.videoControls);
    settings.SetVideoOn(true);
    EXPECT_TRUE(settings.Enabling().audioCheck);
}

TEST_F(StreamSettingsTest, DvdListsOfferOnlyTheirValues) {
    settings.FillFrom(Preset("MC_dvd", "DVD PAL - High Quality"));
    const VideoChoice& v = settings.Video();
    ASSERT_EQ(v.sizes.size(), 3u);
    EXPECT_EQ(Selected(v.sizes, v.size), "720 x 576");
    EXPECT_FALSE(v.anySize || v.anyFrameRate || v.anyBitRate);
}

TEST_F(StreamSettingsTest, ChangingTheCodecKeepsWhatTheNewEntryOffers) {
    catalog::MediaFormat& mp4 = Format("MC_mp4");
    settings.FillFrom(Preset("MC_mp4", "MPEG-4 video - HD 720p"));
    EXPECT_EQ(settings.Video().entry->identifier, "VC_mpeg4");
    settings.SelectVideoEntry(1);  // VC_libx264 allows any value: the preset's values are typed
    VideoChoice& v = settings.Video();
    EXPECT_EQ(v.entry->identifier, "VC_libx264");
    EXPECT_TRUE(v.anySize && v.anyFrameRate && v.anyBitRate);
    EXPECT_EQ(v.typedSize, (catalog::FrameSize{1280, 720}));
    EXPECT_EQ(v.typedFrameRate, (catalog::Fraction{25, 1}));
    EXPECT_EQ(v.typedBitRate, 10000000);
    EXPECT_EQ(Selected(v.sizes, v.size), "1280 x 720");

    // Writing gives the same preset with the other entry.
    catalog::PresetPtr written = catalog::NewPreset(mp4);
    settings.WriteInto(*written);
    EXPECT_EQ(written->settings.videoCodec, "VC_libx264");
    EXPECT_EQ(MatchingPosition(settings, mp4), mp4.PositionOf(&Preset("MC_mp4", "H.264 video - HD 720p")));

    // An entry without those values in its lists falls back to its defaults:
    // H.263 offers 25 fps but neither 1280 x 720 nor 10000 kbps.
    settings.SelectVideoEntry(4);
    EXPECT_EQ(v.entry->identifier, "VC_h263");
    EXPECT_EQ(Selected(v.sizes, v.size), "Auto");
    EXPECT_EQ(Selected(v.frameRates, v.frameRate), "25");
    EXPECT_EQ(Selected(v.bitRates, v.bitRate), "Auto");
    // Refilling starts from the preset the panel was filled from, not from the
    // previous entry's choice.
    v.frameRate = 0;
    settings.SelectVideoEntry(0);
    EXPECT_EQ(Selected(v.frameRates, v.frameRate), "25");
}

TEST_F(StreamSettingsTest, WritingSwitchesStreamsOffAndKeepsNames) {
    catalog::MediaFormat& mp4 = Format("MC_mp4");
    settings.FillFrom(Preset("MC_mp4", "H.264 video - HD 720p"));
    catalog::FormatPreset target = Preset("MC_mp4", "For HTML5");
    target.settings.flags = 7;
    target.settings.aspectNum = 16;
    target.settings.aspectDen = 9;
    settings.SetVideoOn(false);
    settings.WriteInto(target);
    EXPECT_EQ(target.settings.name, "For HTML5");
    EXPECT_EQ(target.settings.flags, 0u);
    EXPECT_EQ(target.settings.videoFlags, catalog::kPresetStreamOff);
    // The switched-off stream keeps its entry and values.
    EXPECT_EQ(target.settings.width, 720);
    EXPECT_EQ(target.settings.aspectNum, 16);
    EXPECT_EQ(target.audioEntry, Preset("MC_mp4", "H.264 video - HD 720p").audioEntry);
    EXPECT_EQ(target.settings.audioBitRate, 192000);

    // "Same quality" is video flag bit 0; nothing matches a preset with video off.
    settings.SetVideoOn(true);
    settings.Video().sameQuality = true;
    settings.WriteInto(target);
    EXPECT_EQ(target.settings.videoFlags, catalog::kPresetVideoSameQuality);
    EXPECT_EQ(MatchingPosition(settings, mp4), static_cast<int>(mp4.presets.size()));
}

TEST_F(StreamSettingsTest, TypedValuesDecideTheMatch) {
    catalog::MediaFormat& mp4 = Format("MC_mp4");
    const int hd = mp4.PositionOf(&Preset("MC_mp4", "H.264 video - HD 720p"));
    const int custom = static_cast<int>(mp4.presets.size());
    settings.FillFrom(Preset("MC_mp4", "H.264 video - HD 720p"));
    EXPECT_EQ(MatchingPosition(settings, mp4), hd);
    settings.Video().typedBitRate = 512000;
    EXPECT_EQ(MatchingPosition(settings, mp4), custom);
    settings.Video().typedBitRate = 10000000;
    EXPECT_EQ(MatchingPosition(settings, mp4), hd);

    const int html5 = mp4.PositionOf(&Preset("MC_mp4", "For HTML5"));  // 30000/1001
    settings.FillFrom(Preset("MC_mp4", "For HTML5"));
    settings.Video().typedFrameRate = ReadFrameRate("30", TypedRead::WhileTyping);
    EXPECT_EQ(MatchingPosition(settings, mp4), custom);
    settings.Video().typedFrameRate = ReadFrameRate("29.97", TypedRead::WhileTyping);
    EXPECT_EQ(MatchingPosition(settings, mp4), html5);
}

// Every built-in preset shown in the panel and written back is the same preset:
// the panel loses nothing of what the catalogue offers. The two exceptions ask
// for Auto where their audio entry's lists have no Auto (and audio values are
// never typed), so the panel shows the entry's defaults there.
TEST_F(StreamSettingsTest, EveryBuiltInPresetSurvivesThePanel) {
    std::vector<std::string> changed;
    for (const catalog::PresetCase& c : catalog::EnumeratePresets(*catalog)) {
        settings.FillFrom(*c.preset);
        catalog::PresetPtr written = catalog::NewPreset(*c.format);
        settings.WriteInto(*written);
        if (!catalog::PresetsMatch(*written, *c.preset)) {
            changed.push_back(c.format->identifier + " " + c.preset->settings.name.str());
            EXPECT_EQ(written->settings.sampleRate, 44100);
            EXPECT_EQ(written->settings.audioBitRate, 128000);
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"MC_flv Auto", "MC_swf Auto"}));
}
