// "Format Settings" offscreen on the built-in catalogue: the lists, the boxes,
// typed values, matching after every change, OK and Cancel.
#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/format_settings_dialog.h"
#include "converter/formatdialogs/size_box.h"

#include "dialog_test_util.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace formatdialogs;
using dialogtest::Choose;
using dialogtest::Control;
using dialogtest::ListPosition;
using dialogtest::PresetPosition;
using dialogtest::TypeInto;

namespace {

// Each test gets its own built-in catalogue, so changes a dialog writes into formats, presets or
// the change counter never reach the next test.
class FormatSettingsDialogTest : public ::testing::Test {
protected:
    // Zeroing changed lets tests read it as a count of what the dialog did: 1 after an OK that
    // stored Custom, 0 after Cancel or when no format was current.
    FormatSettingsDialogTest() : catalog(catalog::MakeBuiltInCatalog()) { catalog->changed = 0; }

    // Turns a format identifier and a preset name into the two positions the constructor takes,
    // then shows the dialog; without show() every isVisible() check below would be false, because
    // Qt reports widgets of a hidden window as invisible. Returning a unique_ptr lets a test
    // reassign its variable to reopen, which destroys the previous dialog.
    std::unique_ptr<FormatSettingsDialog> Open(const char* format, const std::string& preset) {
        const int position = ListPosition(*catalog, format);
        auto dialog = std::make_unique<FormatSettingsDialog>(
            *catalog, position, PresetPosition(*catalog->FindFormat(format), preset));
        dialog->show();
        return dialog;
    }

    QComboBox* PresetList(QWidget* d) { return Control<QComboBox>(d, kIdPresetList); }

    std::unique_ptr<catalog::FormatCatalog> catalog;
};

}  // namespace

TEST_F(FormatSettingsDialogTest, OpensOnTheFirstFormatAfterAHeading) {
    // Position 0 of the format list is the "Video" heading and -3 is no preset position, so the
    // dialog has to correct both arguments.
    FormatSettingsDialog dialog(*catalog, 0, -3);
    EXPECT_EQ(dialog.windowTitle(), "Format Settings");
    EXPECT_EQ(dialog.FormatPosition(), 1);
    ASSERT_NE(dialog.CurrentFormat(), nullptr);
    EXPECT_EQ(dialog.CurrentFormat()->identifier, "MC_wmv");
    auto* formats = Control<QComboBox>(&dialog, kIdFormatList);
    EXPECT_EQ(formats->currentIndex(), 1);
    EXPECT_EQ(formats->itemText(0), "Video");
    // Each format row holds the name and the extension, separated by a tab.
    EXPECT_EQ(formats->itemText(1), "WMV\t.wmv");
    // The presets by name, then Custom, whose position the format remembers.
    QComboBox* presets = PresetList(&dialog);
    // Five WMV presets and Custom, which therefore sits at 5, one past the last preset.
    ASSERT_EQ(presets->count(), 6);
    EXPECT_EQ(presets->itemText(1), "HD 720p");
    EXPECT_EQ(presets->itemText(5), "Custom");
    EXPECT_EQ(catalog->FindFormat("MC_wmv")->customPosition, 5);
    EXPECT_EQ(dialog.PresetPosition(), 0);  // -3 is out of range
    // Picking a heading moves on to the format after it, with its default preset.
    dialog.PickFormat(ListPosition(*catalog, "MC_mp3") - 1);
    EXPECT_EQ(dialog.CurrentFormat()->identifier, "MC_mp3");
    EXPECT_EQ(dialog.PresetPosition(), catalog->FindFormat("MC_mp3")->defaultPreset);
    // A remembered preset is taken when it is a position of the list.
    catalog->FindFormat("MC_mkv")->rememberedPreset = 2;
    dialog.PickFormat(ListPosition(*catalog, "MC_mkv"));
    EXPECT_EQ(dialog.PresetPosition(), 2);
    // 40 is past the end of MKV's preset list, so it must be ignored.
    catalog->FindFormat("MC_mkv")->rememberedPreset = 40;
    // Switching to MP3 first makes the next call a real change of format, so MKV's remembered
    // preset is read again.
    dialog.PickFormat(ListPosition(*catalog, "MC_mp3"));
    dialog.PickFormat(ListPosition(*catalog, "MC_mkv"));
    // With the out-of-range value dropped, the dialog lands on row 0 here.
    EXPECT_EQ(dialog.PresetPosition(), 0);
}

// MP3 has only an audio stream and GIF only a video stream; each is opened on its "Auto" preset,
// and the boxes must show that the missing stream cannot be switched on.
TEST_F(FormatSettingsDialogTest, TheBoxesOfSingleStreamFormats) {
    // Clears the hidden bit so GIF is in the format list and ListPosition can find it, whatever
    // flags the built-in catalogue gave it.
    catalog->FindFormat("MC_gif")->flags &= ~catalog::kItemHidden;
    struct Case {
        const char* format;
        bool video;
    };
    for (const Case c : {Case{"MC_mp3", false}, Case{"MC_gif", true}}) {
        auto dialog = Open(c.format, "Auto");
        const auto* videoCheck = Control<QCheckBox>(dialog.get(), kIdVideoCheck);
        const auto* audioCheck = Control<QCheckBox>(dialog.get(), kIdAudioCheck);
        EXPECT_EQ(videoCheck->isChecked(), c.video) << c.format;
        EXPECT_EQ(audioCheck->isChecked(), !c.video) << c.format;
        // Both check boxes are locked: with one stream there is nothing to toggle, not even the
        // stream that is on.
        EXPECT_FALSE(videoCheck->isEnabled()) << c.format;
        EXPECT_FALSE(audioCheck->isEnabled()) << c.format;
        EXPECT_EQ(Control(dialog.get(), kIdVideoFrame)->isEnabled(), c.video) << c.format;
        EXPECT_EQ(Control(dialog.get(), kIdVideoCodec)->isEnabled(), c.video) << c.format;
        EXPECT_EQ(Control(dialog.get(), kIdAudioCodec)->isEnabled(), !c.video) << c.format;
        // GIF offers one video codec and MP3 none, while MP3 offers three channel choices and GIF
        // none, so each list is filled only for the stream the format has.
        EXPECT_EQ(Control<QComboBox>(dialog.get(), kIdVideoCodec)->count(), c.video ? 1 : 0) << c.format;
        EXPECT_EQ(Control<QComboBox>(dialog.get(), kIdChannels)->count(), c.video ? 0 : 3) << c.format;
    }
}

TEST_F(FormatSettingsDialogTest, SwitchingVideoOffLocksAudioOn) {
    auto dialog = Open("MC_mp4", "H.264 video");
    auto* video = Control<QCheckBox>(dialog.get(), kIdVideoCheck);
    auto* audio = Control<QCheckBox>(dialog.get(), kIdAudioCheck);
    // MP4 has both streams, so both boxes start enabled.
    EXPECT_TRUE(video->isEnabled() && audio->isEnabled());
    video->click();
    EXPECT_FALSE(video->isChecked());
    // With video off, audio is the only stream left, so its box is locked to keep at least one
    // stream on.
    EXPECT_FALSE(audio->isEnabled());
    EXPECT_FALSE(Control(dialog.get(), kIdVideoCodec)->isEnabled());
    EXPECT_FALSE(Control(dialog.get(), kIdSameQuality)->isEnabled());
    // The video frame itself stays enabled; only the codec and same-quality controls go grey.
    EXPECT_TRUE(Control(dialog.get(), kIdVideoFrame)->isEnabled());
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");  // no preset has video off
    // Turning video back on unlocks audio, and since no other value was touched the settings match
    // the opening preset again.
    video->click();
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "H.264 video");
}

// DVD's entries restrict sizes, frame rates and bit rates to fixed choices, so each value is a
// plain list; MP4's H.264 entry takes any value, so each is a typed box. Exactly one of each
// list/box pair is visible.
TEST_F(FormatSettingsDialogTest, ListsOrTypedBoxesByWhatTheEntryAllows) {
    auto dvd = Open("MC_dvd", "DVD PAL - High Quality");
    auto* sizes = Control<QComboBox>(dvd.get(), kIdSizeList);
    ASSERT_NE(sizes, nullptr);
    // DVD allows three sizes, and the preset's 720 x 576 is chosen among them.
    EXPECT_EQ(sizes->count(), 3);
    EXPECT_EQ(sizes->itemText(0), "480 x 320");
    EXPECT_EQ(sizes->currentText(), "720 x 576");
    for (int id : {kIdSizeList, kIdFrameRateList, kIdVideoBitRateList}) EXPECT_TRUE(Control(dvd.get(), id)->isVisible()) << id;
    for (int id : {kIdSizeBox, kIdFrameRateBox, kIdVideoBitRateBox}) EXPECT_FALSE(Control(dvd.get(), id)->isVisible()) << id;

    auto mp4 = Open("MC_mp4", "H.264 video - HD 720p");
    for (int id : {kIdSizeList, kIdFrameRateList, kIdVideoBitRateList}) EXPECT_FALSE(Control(mp4.get(), id)->isVisible()) << id;
    auto* sizeBox = Control<SizeBox>(mp4.get(), kIdSizeBox);
    ASSERT_TRUE(sizeBox && sizeBox->isVisible());
    // The size box shows HD 720p's 1280 x 720 in its width and height fields.
    EXPECT_EQ(sizeBox->Size(), (catalog::FrameSize{1280, 720}));
    EXPECT_EQ(Control<QComboBox>(mp4.get(), kIdFrameRateBox)->currentText(), "25");
    // The bit-rate box shows thousands: the preset's 10000 here, and in the OK test a typed 800 is
    // stored as 800000.
    EXPECT_EQ(Control<QComboBox>(mp4.get(), kIdVideoBitRateBox)->currentText(), "10000");
    // Every control of the panel has its tip; "&&" shows as "&".
    for (const ControlTip& tip : kPanelTips) EXPECT_FALSE(Control(mp4.get(), tip.id)->toolTip().isEmpty()) << tip.id;
    EXPECT_TRUE(Control(mp4.get(), kIdVideoBitRateBox)->toolTip().contains("higher quality & larger file"));
    // The first line of the tip is the short text; further lines follow the newline.
    EXPECT_TRUE(Control(mp4.get(), kIdVideoCheck)->toolTip().startsWith("Enable/disable video\n"));
}

TEST_F(FormatSettingsDialogTest, TypedBitRateSelectsCustomAndBack) {
    auto dialog = Open("MC_mp4", "H.264 video - HD 720p");
    // The HD preset's position, for comparing once typed values match it again.
    const int hd = PresetPosition(*catalog->FindFormat("MC_mp4"), "H.264 video - HD 720p");
    auto* bitRate = Control<QComboBox>(dialog.get(), kIdVideoBitRateBox);
    // 512 matches no MP4 preset, so the list jumps to Custom and PresetPosition reports MP4's
    // customPosition.
    TypeInto(bitRate, "512");
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
    EXPECT_EQ(dialog->PresetPosition(), catalog->FindFormat("MC_mp4")->customPosition);
    // Typing back the preset's own value matches again at once; matching runs on every edit, not
    // only on OK.
    TypeInto(bitRate, "10000");
    EXPECT_EQ(dialog->PresetPosition(), hd);
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "H.264 video - HD 720p");
    // The size box and the drop-down of a typed box match too.
    Control<SizeBox>(dialog.get(), kIdSizeBox)->WidthField()->setValue(1281);
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
    Control<SizeBox>(dialog.get(), kIdSizeBox)->WidthField()->setValue(1280);
    EXPECT_EQ(dialog->PresetPosition(), hd);
    // A value chosen from the box's drop-down is matched just as a typed one is.
    Choose(bitRate, bitRate->findText("512"));
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
}

TEST_F(FormatSettingsDialogTest, TypedFrameRates) {
    catalog::MediaFormat& mp4 = *catalog->FindFormat("MC_mp4");
    auto dialog = Open("MC_mp4", "For HTML5");  // 30000/1001
    auto* rate = Control<QComboBox>(dialog.get(), kIdFrameRateBox);
    // The preset's 30000/1001 is shown rounded to 29.97.
    EXPECT_EQ(rate->currentText(), "29.97");
    TypeInto(rate, "30");
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
    // The typed 29.97 is compared with 30000/1001 loosely enough to select "For HTML5" again.
    TypeInto(rate, "29.97");
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "For HTML5");
    dialog->accept();
    // OK stores the typed rate as 29970/1000 rather than the preset's exact fraction, and the
    // returned position is still "For HTML5".
    EXPECT_EQ(mp4.customPreset->settings.frameRateNum, 29970);
    EXPECT_EQ(mp4.customPreset->settings.frameRateDen, 1000);
    EXPECT_EQ(dialog->PresetPosition(), PresetPosition(mp4, "For HTML5"));

    // 0.005 matches nothing while typing and is Auto once taken.
    dialog = Open("MC_mp4", "For HTML5");
    rate = Control<QComboBox>(dialog.get(), kIdFrameRateBox);
    TypeInto(rate, "0.005");
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
    dialog->accept();
    EXPECT_EQ(mp4.customPreset->settings.frameRateNum, 0);
    EXPECT_EQ(mp4.customPreset->settings.frameRateDen, 0);

    // A rate chosen from the drop-down keeps its exact value.
    dialog = Open("MC_mp4", "For HTML5");
    rate = Control<QComboBox>(dialog.get(), kIdFrameRateBox);
    // Typing 0 first moves the box off 29.97, so the value taken next can only come from the
    // drop-down item.
    TypeInto(rate, "0");
    Choose(rate, rate->findText("29.97"));
    dialog->accept();
    // The drop-down item carries the exact 30000/1001 that typing 29.97 could not give.
    EXPECT_EQ(mp4.customPreset->settings.frameRateNum, 30000);
    EXPECT_EQ(mp4.customPreset->settings.frameRateDen, 1001);
}

TEST_F(FormatSettingsDialogTest, OkStoresIntoCustomAndReturnsThePositions) {
    catalog::MediaFormat& mp4 = *catalog->FindFormat("MC_mp4");
    auto dialog = Open("MC_mp4", "H.264 video - HD 720p");
    // 800 matches no preset, so OK must keep Custom and store 800 as 800000.
    TypeInto(Control<QComboBox>(dialog.get(), kIdVideoBitRateBox), "800");
    Choose(Control<QComboBox>(dialog.get(), kIdAudioBitRate), 0);  // Auto
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // One OK marks the catalogue once.
    EXPECT_EQ(catalog->changed, 1);
    EXPECT_EQ(dialog->FormatPosition(), ListPosition(*catalog, "MC_mp4"));
    // The returned position is Custom's, one past MP4's last preset.
    EXPECT_EQ(dialog->PresetPosition(), static_cast<int>(mp4.presets.size()));
    const catalog::PresetRecord& custom = mp4.customPreset->settings;
    EXPECT_EQ(custom.name, "Custom");
    EXPECT_EQ(custom.videoBitRate, 800000);
    // Values left alone, the width and the H.264 codec, come from the preset the dialog opened on.
    EXPECT_EQ(custom.width, 1280);
    EXPECT_EQ(custom.videoCodec, "VC_libx264");
    // Auto is stored as a bit rate of 0.
    EXPECT_EQ(custom.audioBitRate, 0);

    // OK with a built-in preset's settings returns that preset, and Custom holds them.
    dialog = Open("MC_mp4", "For Web - 480p");
    dialog->accept();
    // OK with unchanged settings returns the matched preset's position rather than Custom's.
    EXPECT_EQ(dialog->PresetPosition(), PresetPosition(mp4, "For Web - 480p"));
    EXPECT_TRUE(catalog::PresetsMatch(*mp4.customPreset, *mp4.presets[static_cast<std::size_t>(PresetPosition(mp4, "For Web - 480p"))]));
    // Custom receives the settings but keeps its own name.
    EXPECT_EQ(mp4.customPreset->settings.name, "Custom");
}

TEST_F(FormatSettingsDialogTest, CancelChangesNothing) {
    catalog::MediaFormat& mp4 = *catalog->FindFormat("MC_mp4");
    // Snapshot of Custom's record, to compare with after Cancel.
    const catalog::PresetRecord before = mp4.customPreset->settings;
    auto dialog = Open("MC_mp4", "H.264 video - HD 720p");
    TypeInto(Control<QComboBox>(dialog.get(), kIdVideoBitRateBox), "512");
    Control<QCheckBox>(dialog.get(), kIdVideoCheck)->click();
    dialog->reject();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Neither the typed bit rate nor the switched-off video reaches Custom.
    EXPECT_EQ(mp4.customPreset->settings, before);
    EXPECT_EQ(catalog->changed, 0);
}

TEST_F(FormatSettingsDialogTest, EveryFormatHiddenLeavesNothingToEdit) {
    // A hidden group hides its formats from the list, so no format is listed at all.
    for (const auto& group : catalog->groups) group->flags |= catalog::kItemHidden;
    // Positions 3 and 3 point at nothing, so the dialog has no current format and disables the
    // editing controls.
    FormatSettingsDialog dialog(*catalog, 3, 3);
    EXPECT_EQ(dialog.CurrentFormat(), nullptr);
    EXPECT_FALSE(PresetList(&dialog)->isEnabled());
    EXPECT_FALSE(Control(&dialog, kIdVideoFrame)->isEnabled());
    // OK without a current format stores nothing and leaves the counter at 0.
    dialog.accept();
    EXPECT_EQ(catalog->changed, 0);
}

// Encoders with quality-based rate control show "Quality (CRF)" and "Speed"; a quality
// replaces the bit rate, and the choice is matched against the presets like any value.
TEST_F(FormatSettingsDialogTest, QualityReplacesTheBitRateAndIsMatched) {
    auto dialog = Open("MC_mkv", "H.265 - same quality");
    const int same = PresetPosition(*catalog->FindFormat("MC_mkv"), "H.265 - same quality");
    EXPECT_EQ(dialog->PresetPosition(), same);
    auto* quality = Control<QComboBox>(dialog.get(), kIdQuality);
    auto* speed = Control<QComboBox>(dialog.get(), kIdSpeed);
    auto* bitRate = Control<QComboBox>(dialog.get(), kIdVideoBitRateBox);
    ASSERT_TRUE(quality && speed && bitRate);
    EXPECT_TRUE(quality->isVisible() && quality->isEnabled());
    // The preset's quality and speed are kHevcQuality and kHevcSpeed.
    EXPECT_EQ(quality->currentText(), QString::number(catalog::kHevcQuality));
    EXPECT_EQ(speed->currentText(), catalog::kHevcSpeed);
    EXPECT_EQ(speed->itemText(1), "ultrafast") << "fastest first, after Auto";
    EXPECT_FALSE(bitRate->isEnabled()) << "a quality replaces the bit rate";

    // Quality 30 differs from the preset's, so Custom; choosing the preset's quality again
    // restores the match.
    Choose(quality, quality->findText("30"));
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");
    Choose(quality, quality->findText(QString::number(catalog::kHevcQuality)));
    EXPECT_EQ(dialog->PresetPosition(), same);
    // Speed is part of the match as well.
    Choose(speed, speed->findText("slow"));
    EXPECT_EQ(PresetList(dialog.get())->currentText(), "Custom");

    Choose(quality, 0);  // "Off (bit rate)"
    // With quality off the bit rate is used again, so its box is enabled.
    EXPECT_TRUE(bitRate->isEnabled());
    TypeInto(bitRate, "900");
    dialog->accept();
    const catalog::PresetRecord& custom = catalog->FindFormat("MC_mkv")->customPreset->settings;
    // Quality 0 is the off state; the bit rate typed as 900 is stored as 900000, and the speed
    // chosen earlier is kept.
    EXPECT_EQ(custom.videoQuality, 0);
    EXPECT_EQ(custom.videoBitRate, 900000);
    EXPECT_EQ(custom.videoSpeed, "slow");

    // An encoder without it shows neither row.
    auto mpeg4 = Open("MC_mp4", "MPEG-4 video");
    // MPEG-4's encoder has no quality-based rate control, so both rows are hidden.
    EXPECT_FALSE(Control(mpeg4.get(), kIdQuality)->isVisible());
    EXPECT_FALSE(Control(mpeg4.get(), kIdSpeed)->isVisible());
}
