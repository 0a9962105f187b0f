// The format and preset lists on the built-in catalogue: headings and visible
// formats, the heading-skipping selection, "Custom", the preset remembered per
// format and the use count of the current preset.
#include "common/widgets/tab_columns_combo.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/preset_labels.h"
#include "converter/mainwindow/format_chooser.h"

#include <gtest/gtest.h>

using namespace converter;

namespace {

class FormatChooserTest : public ::testing::Test {
protected:
    FormatChooserTest() : catalog(catalog::MakeBuiltInCatalog()), chooser(*catalog, formats, presets) {}

    // The list position of a format (the list is filled first when empty).
    int PositionOf(const std::string& identifier) {
        if (chooser.EntryCount() == 0) chooser.Init(1, 0);
        return chooser.PositionOfFormat(catalog->FindFormat(identifier));
    }

    int PresetNamed(const std::string& name) {
        for (int i = 0; i < presets.count(); ++i)
            if (widgets::SplitTabColumns(presets.itemText(i)).first.toStdString() == name) return i;
        return -1;
    }

    std::unique_ptr<catalog::FormatCatalog> catalog;
    widgets::TabColumnsComboBox formats{18};
    widgets::TabColumnsComboBox presets;
    FormatChooser chooser;
};

}  // namespace

TEST_F(FormatChooserTest, HeadingsAndVisibleFormats) {
    chooser.Init(1, 0);
    std::vector<QString> headings;
    int formatsListed = 0;
    for (int i = 0; i < formats.count(); ++i) {
        if (chooser.IsHeading(i)) {
            headings.push_back(formats.itemText(i));
            EXPECT_TRUE(formats.IsHeading(i));
        } else {
            ++formatsListed;
        }
    }
    EXPECT_EQ(headings, (std::vector<QString>{"Video", "Audio", "Device"}));
    EXPECT_TRUE(chooser.IsHeading(0));
    int visible = 0;
    for (catalog::MediaFormat* format : catalog->Formats()) visible += format->IsHidden() ? 0 : 1;
    EXPECT_EQ(formatsListed, visible);
    EXPECT_GE(PositionOf("MC_mp4"), 1);
    EXPECT_EQ(formats.itemText(PositionOf("MC_mp4")), "MP4\t.mp4");
    EXPECT_EQ(PositionOf("MC_webm"), -1);  // hidden
    // A hidden group and a group without visible formats have no heading.
    catalog->FindGroup("MCG_Audio")->flags |= catalog::kItemHidden;
    for (auto& format : catalog->FindGroup("MCG_Device")->formats) format->flags |= catalog::kItemHidden;
    chooser.Refill();
    headings.clear();
    for (int i = 0; i < formats.count(); ++i)
        if (chooser.IsHeading(i)) headings.push_back(formats.itemText(i));
    EXPECT_EQ(headings, std::vector<QString>{"Video"});
}

TEST_F(FormatChooserTest, StoredPositionsOutOfRangeFallBackToTheFirstFormat) {
    chooser.Init(57000, 3);  // far past the end: position 0, a heading, so the format after it
    EXPECT_EQ(chooser.FormatPosition(), 1);
    EXPECT_EQ(formats.currentIndex(), 1);
    ASSERT_TRUE(chooser.HasFormat());
    catalog::MediaFormat* firstVisible = nullptr;
    for (auto& format : catalog->groups[0]->formats)
        if (!format->IsHidden() && !firstVisible) firstVisible = format.get();
    EXPECT_EQ(chooser.CurrentFormat(), firstVisible);
    EXPECT_EQ(chooser.PresetPosition(), 3);
    chooser.Init(-4, 9999);
    EXPECT_EQ(chooser.FormatPosition(), 1);
    EXPECT_EQ(chooser.PresetPosition(), 0);
    // A heading position selects the first format of its group.
    const int audioHeading = [&] {
        for (int i = 1; i < formats.count(); ++i)
            if (chooser.IsHeading(i)) return i;
        return -1;
    }();
    chooser.SelectFormatPosition(audioHeading);
    EXPECT_EQ(chooser.FormatPosition(), audioHeading + 1);
}

TEST_F(FormatChooserTest, PresetsWithLabelsAndCustom) {
    chooser.Init(PositionOf("MC_mp4"), 0);
    catalog::MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    ASSERT_EQ(chooser.CurrentFormat(), mp4);
    ASSERT_EQ(presets.count(), static_cast<int>(mp4->presets.size()) + 1);
    for (size_t i = 0; i < mp4->presets.size(); ++i)
        EXPECT_EQ(presets.itemText(static_cast<int>(i)).toStdString(), catalog::PresetLabel(*mp4->presets[i]));
    EXPECT_EQ(presets.itemText(presets.count() - 1), "Custom");
    EXPECT_EQ(mp4->customPosition, presets.count() - 1);
    const int h264 = PresetNamed("H.264 video");
    ASSERT_GE(h264, 0);
    chooser.UserSelectedPreset(h264);
    EXPECT_EQ(chooser.CurrentPreset(), mp4->presets[h264]);
    EXPECT_EQ(presets.currentIndex(), h264);
    chooser.UserSelectedPreset(presets.count() - 1);
    EXPECT_EQ(chooser.CurrentPreset(), mp4->customPreset);
}

TEST_F(FormatChooserTest, EachFormatRemembersItsPresetAndUseCountsFollow) {
    const int a = PositionOf("MC_mp4");
    const int b = PositionOf("MC_avi");
    ASSERT_GE(b, 0);
    chooser.Init(a, 0);
    catalog::MediaFormat* mp4 = catalog->FindFormat("MC_mp4");
    catalog::MediaFormat* avi = catalog->FindFormat("MC_avi");
    EXPECT_EQ(mp4->presets[0]->useCount, 1);
    chooser.UserSelectedPreset(3);
    EXPECT_EQ(mp4->presets[0]->useCount, 0);
    EXPECT_EQ(mp4->presets[3]->useCount, 1);
    chooser.UserSelectedFormat(b);
    // A format chosen for the first time starts at its default preset.
    EXPECT_EQ(chooser.PresetPosition(), avi->defaultPreset);
    EXPECT_EQ(mp4->presets[3]->useCount, 0);
    EXPECT_EQ(avi->presets[avi->defaultPreset]->useCount, 1);
    chooser.UserSelectedPreset(1);
    chooser.UserSelectedFormat(a);
    EXPECT_EQ(chooser.PresetPosition(), 3);  // A's preset 3 again
    EXPECT_EQ(mp4->presets[3]->useCount, 1);
    chooser.UserSelectedFormat(b);
    EXPECT_EQ(chooser.PresetPosition(), 1);
    // Choosing the format that is already chosen changes nothing.
    chooser.UserSelectedFormat(b);
    EXPECT_EQ(chooser.PresetPosition(), 1);
    EXPECT_EQ(avi->presets[1]->useCount, 1);
}
