// "Preset Settings": the name box and the panel write into the preset on OK
// only; nothing is matched.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/preset_dialog.h"

#include "dialog_test_util.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace formatdialogs;
using dialogtest::Choose;
using dialogtest::Control;
using dialogtest::TypeInto;

namespace {

// Each test edits a copy of MP4's HD 720p preset, so the catalogue's own preset stays as built.
class PresetDialogTest : public ::testing::Test {
protected:
    PresetDialogTest() : catalog(catalog::MakeBuiltInCatalog()), mp4(*catalog->FindFormat("MC_mp4")) {
        preset = std::make_shared<catalog::FormatPreset>(*mp4.presets[2]);  // H.264 video - HD 720p
    }
    std::unique_ptr<catalog::FormatCatalog> catalog;
    // Declared after catalog, so it is bound only once the catalogue exists.
    catalog::MediaFormat& mp4;
    catalog::PresetPtr preset;
};

}  // namespace

TEST_F(PresetDialogTest, OkTakesNameAndSettings) {
    PresetDialog dialog(*preset);
    EXPECT_EQ(dialog.windowTitle(), "Preset Settings");
    auto* name = Control<QLineEdit>(&dialog, kIdPresetName);
    EXPECT_EQ(name->text(), "H.264 video - HD 720p");
    auto* codec = Control<QComboBox>(&dialog, kIdVideoCodec);
    EXPECT_EQ(codec->currentText(), "H.264");
    Choose(codec, 0);  // MPEG-4 keeps 1280 x 720, 25 and 10000
    TypeInto(Control<QComboBox>(&dialog, kIdVideoBitRateBox), "3000");
    // One click turns same quality on; afterwards the flags hold exactly that bit.
    Control<QCheckBox>(&dialog, kIdSameQuality)->click();
    name->setText("Mine");
    dialog.accept();
    EXPECT_EQ(preset->settings.name, "Mine");
    EXPECT_EQ(preset->settings.videoCodec, "VC_mpeg4");
    // Changing the codec also re-points the preset's video entry to the format's entry for that
    // codec.
    EXPECT_EQ(preset->videoEntry, mp4.FindVideoEntry("VC_mpeg4"));
    EXPECT_EQ(preset->settings.width, 1280);
    EXPECT_EQ(preset->settings.frameRateNum, 25);
    // The box's 3000 is stored as 3000000.
    EXPECT_EQ(preset->settings.videoBitRate, 3000000);
    EXPECT_EQ(preset->settings.videoFlags, catalog::kPresetVideoSameQuality);
}

TEST_F(PresetDialogTest, NamesAreCutToWholeCharactersAndMayBeEmpty) {
    {
        PresetDialog dialog(*preset);
        // An empty name is taken as it is.
        Control<QLineEdit>(&dialog, kIdPresetName)->clear();
        dialog.accept();
        EXPECT_EQ(preset->settings.name, "");
    }
    {
        // 62 letters and a character outside the Basic Multilingual Plane (two
        // units): the box keeps 62 letters, never half a character.
        PresetDialog dialog(*preset);
        auto* name = Control<QLineEdit>(&dialog, kIdPresetName);
        name->setText(QString(62, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xAC") + "tail");
        // The limit is 63 UTF-16 units: the two-unit character would make 64, so it and the rest
        // of the pasted text are dropped.
        EXPECT_EQ(name->text(), QString(62, QLatin1Char('a')));
        // Only one more unit fits, so only the "x" of "xyz" is kept.
        QTest::keyClicks(name, "xyz");
        EXPECT_EQ(name->text().size(), 63);
        dialog.accept();
        EXPECT_EQ(preset->settings.name.Utf16Length(), 63u);
        // The name is held as UTF-8, 63 bytes here.
        EXPECT_EQ(preset->settings.name.str(), std::string(62, 'a') + "x");
    }
}

TEST_F(PresetDialogTest, CancelLeavesThePresetAndNothingIsMatched) {
    const catalog::PresetRecord before = preset->settings;
    PresetDialog dialog(*preset);
    TypeInto(Control<QComboBox>(&dialog, kIdVideoBitRateBox), "512");
    Control<QCheckBox>(&dialog, kIdAudioCheck)->click();
    // This dialog has no preset list, so edits are never matched against presets.
    EXPECT_EQ(Control(&dialog, kIdPresetList), nullptr);
    dialog.reject();
    // Cancel leaves the record equal to the copy taken before.
    EXPECT_EQ(preset->settings, before);
}

TEST_F(PresetDialogTest, ANewPresetWithoutEntriesGetsTheDefaultEntries) {
    catalog::PresetPtr fresh = catalog::NewPreset(mp4);
    PresetDialog dialog(*fresh);
    // A new preset has no entries, so the dialog chooses the format's first video and audio
    // entries, MPEG-4 and AAC, and OK writes them into the preset.
    EXPECT_EQ(Control<QComboBox>(&dialog, kIdVideoCodec)->currentText(), "MPEG-4");
    EXPECT_EQ(Control<QComboBox>(&dialog, kIdAudioCodec)->currentText(), "AAC");
    dialog.accept();
    EXPECT_EQ(fresh->videoEntry, mp4.videoEntries.front().get());
    EXPECT_EQ(fresh->audioEntry, mp4.audioEntries.front().get());
    EXPECT_EQ(fresh->settings.videoCodec, "VC_mpeg4");
}
