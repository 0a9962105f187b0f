/*
 * Checks the two texts made from a preset. PresetLabel is the name, then a tab and the size or the
 * audio bit rate. PresetSummary is the container followed by the video and audio settings, with
 * Auto for unset values. The first test runs built-in presets under a German numeric locale to
 * show that decimals such as 29.97 and 15.85 keep a point. The second builds presets by hand to
 * cover a switched-off stream, a channel count with no text and a preset whose entries did not
 * bind.
 */
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/preset_labels.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace catalog;

namespace {

// Returns a reference into the catalogue, so the catalogue must outlive its use. A missing preset
// name throws, and gtest reports that as a failure of the test.
const FormatPreset& Find(const FormatCatalog& catalog, const char* format, const char* name) {
    for (const PresetPtr& p : catalog.FindFormat(format)->presets)
        if (p->settings.name == name)
            return *p;
    throw std::runtime_error(std::string("no preset ") + name);
}

}  // namespace

TEST(PresetTexts, LabelsAndSummaries) {
    struct Case {
        const char* format;
        const char* preset;
        const char* label;
        const char* summary;
    };
    const Case cases[] = {
        {"MC_mp4", "H.264 video - HD 720p", "H.264 video - HD 720p\t1280 x 720",
         "MP4; Video: H.264, Size=1280x720, Frame Rate=25 fps, Bit Rate=10000 kbps; Audio: AAC, "
         "Channels=Stereo, Sample Rate=44100, Bit Rate=192 kbps"},
        {"MC_mp4", "Auto", "Auto",
         "MP4; Video: MPEG-4, Size=Auto, Frame Rate=Auto, Bit Rate=Auto; Audio: AAC, "
         "Channels=Auto, Sample Rate=Auto, Bit Rate=Auto"},
        {"MC_wmv", "For Yahoo", "For Yahoo\t640 x 480",
         "WMV; Video: WMV2, Size=640x480, Frame Rate=29.97 fps, Bit Rate=768 kbps; Audio: WMAV2, "
         "Channels=Stereo, Sample Rate=44100, Bit Rate=128 kbps"},
        {"MC_mp3", "Auto", "Auto",
         "MP3; Audio: MP3, Channels=Auto, Sample Rate=Auto, Bit Rate=Auto"},
        {"MC_mp3", "Normal Quality", "Normal Quality\t128 kbps",
         "MP3; Audio: MP3, Channels=Auto, Sample Rate=Auto, Bit Rate=128 kbps"},
        {"MC_amr", "Wide-Band", "Wide-Band\t15.85 kbps",
         "AMR; Audio: AMR Wide-Band, Channels=Mono, Sample Rate=16000, Bit Rate=15.85 kbps"},
        {"MC_gif", "Auto", "Auto", "GIF; Video: GIF, Size=Auto, Frame Rate=Auto, Bit Rate=Auto"},
        {"MC_3g2", "H.263 video - 176x144", "H.263 video - 176x144\t176 x 144",
         "3GPP2; Video: H.263, Size=176x144, Frame Rate=15 fps, Bit Rate=128 kbps; Audio: AMR "
         "Narrow-Band, Channels=Mono, Sample Rate=8000, Bit Rate=12.2 kbps"},
        {"MC_Android", "Google Nexus One", "Google Nexus One\t800 x 480",
         "MP4; Video: H.264, Size=800x480, Frame Rate=23.976 fps, Bit Rate=1500 kbps; Audio: "
         "AAC, Channels=Stereo, Sample Rate=44100, Bit Rate=128 kbps"},
    };
    // Numbers keep their point whatever the user's locale.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before
    // switching. If the German locale is not installed, the switch fails and the old locale stays
    // in force.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto catalog = MakeBuiltInCatalog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.preset);
        const FormatPreset& p = Find(*catalog, c.format, c.preset);
        EXPECT_EQ(PresetLabel(p), c.label);
        EXPECT_EQ(PresetSummary(p), c.summary);
    }
    // Restores the saved numeric locale so later tests in the process are not affected.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PresetTexts, SwitchedOffStreamsAndOddValues) {
    // The record names its codecs by entry identifiers (VC_..., AC_...), which AssignPreset binds
    // to the format's entries.
    auto format = MakeFormat("MC_mp4");
    PresetPtr p = NewPreset(*format);
    PresetRecord r;
    r.name = "Silent";
    r.videoCodec = "VC_libx264";
    r.audioCodec = "AC_libfaac";
    r.width = 640;
    r.height = 480;
    r.channels = 4;  // no text for four channels
    r.audioFlags = kPresetStreamOff;
    ASSERT_TRUE(AssignPreset(*p, r));
    EXPECT_EQ(PresetLabel(*p), "Silent\t640 x 480");
    // Four channels give an empty "Channels=" value. A switched-off audio stream is still
    // summarised.
    EXPECT_EQ(PresetSummary(*p),
              "MP4; Video: H.264, Size=640x480, Frame Rate=Auto, Bit Rate=Auto; Audio: AAC, "
              "Channels=, Sample Rate=Auto, Bit Rate=Auto");
    r.videoFlags = kPresetStreamOff;  // video off: no size in the label, still summarised
    ASSERT_TRUE(AssignPreset(*p, r));
    EXPECT_EQ(PresetLabel(*p), "Silent");
    EXPECT_TRUE(PresetSummary(*p).starts_with("MP4; Video: H.264, Size=640x480"));

    // A preset whose entries did not bind shows its name and container only.
    PresetPtr lost = NewPreset(*format);
    // The format has no entry with this identifier, so AssignPreset returns false. The label falls
    // back to the name alone and the summary to the container alone.
    r.videoCodec = "VC_gone";
    EXPECT_FALSE(AssignPreset(*lost, r));
    EXPECT_EQ(PresetLabel(*lost), "Silent");
    EXPECT_EQ(PresetSummary(*lost), "MP4");
}
