// The presets manager's working list, its button rules and its layout rules.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/formatdialogs/manager_layout.h"
#include "converter/formatdialogs/preset_work_list.h"

#include <gtest/gtest.h>

using namespace formatdialogs;

namespace {

// The work list is loaded from MKV cut to its first four presets; every change stays in the list
// until Store writes it into the format.
class WorkListTest : public ::testing::Test {
protected:
    WorkListTest() : catalog(catalog::MakeBuiltInCatalog()), mkv(*catalog->FindFormat("MC_mkv")) {
        mkv.presets.resize(4);  // the four of the first revision are enough here
        list.Load(&mkv);
    }

    // Names of the list's presets, in their current order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->settings.name.str());
        return names;
    }

    std::unique_ptr<catalog::FormatCatalog> catalog;
    catalog::MediaFormat& mkv;  // Auto, HD 720p, HD 1080p, DVD Quality; default Auto
    PresetWorkList list;
};

}  // namespace

TEST_F(WorkListTest, ChangesReachTheFormatOnlyWhenStored) {
    EXPECT_EQ(list.DefaultPosition(), 0);
    EXPECT_FALSE(list.Modified());
    // MoveDown returns the row the preset lands on; the default mark follows Auto from row 0 to
    // row 1.
    EXPECT_EQ(list.MoveDown(0), 1);  // the heart goes with its preset
    EXPECT_EQ(Names(), (std::vector<std::string>{"HD 720p", "Auto", "HD 1080p", "DVD Quality"}));
    EXPECT_EQ(list.DefaultPosition(), 1);
    // HD 1080p moves from row 2 to row 1 and pushes Auto down to row 2, and the default follows
    // Auto.
    EXPECT_EQ(list.MoveUp(2), 1);  // moving another onto its place does not take the heart
    EXPECT_EQ(list.DefaultPosition(), 2);
    // Moving the first row up or the last row down leaves it where it is.
    EXPECT_EQ(list.MoveUp(0), 0);
    EXPECT_EQ(list.MoveDown(3), 3);
    EXPECT_TRUE(list.Modified());
    // Before Store the format keeps its old order.
    EXPECT_EQ(mkv.presets.front()->settings.name, "Auto");
    list.Store();
    EXPECT_FALSE(list.Modified());
    // Store writes the order HD 720p, HD 1080p, Auto, DVD Quality, with the default at Auto's row
    // 2.
    EXPECT_EQ(mkv.presets[1]->settings.name, "HD 1080p");
    EXPECT_EQ(mkv.defaultPreset, 2);
    EXPECT_EQ(mkv.presets[2]->settings.name, "Auto");
}

TEST_F(WorkListTest, DeletingSparesPresetsInUseAndTheDefaultFallsToTheFirst) {
    // Marks HD 1080p, row 2 of the format, as in use for as long as current lives.
    catalog::PresetUse current(mkv.presets[2]);
    // Of rows 0, 2 and 3 only Auto and DVD Quality go; the return value counts the presets
    // removed.
    EXPECT_EQ(list.RemoveUnused({0, 2, 3}), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"HD 720p", "HD 1080p"}));
    // The default, Auto, was removed, so no row holds it until Store picks row 0.
    EXPECT_EQ(list.DefaultPosition(), -1);
    list.Store();
    EXPECT_EQ(mkv.defaultPreset, 0);
    EXPECT_EQ(mkv.presets.size(), 2u);
    // An empty list stores default 0 as well.
    list.Load(&mkv);
    list.SetDefault(1);
    EXPECT_EQ(list.RemoveUnused({1, 0}), 1);  // HD 1080p is in use
    list.Store();
    EXPECT_EQ(mkv.presets.size(), 1u);
    // HD 1080p, the default, becomes row 0 once HD 720p is removed.
    EXPECT_EQ(mkv.defaultPreset, 0);
}

TEST_F(WorkListTest, NewPresetsCopyTheSelectionOrTheDefault) {
    // Copies the first selected row, HD 720p, under the name "New Preset" and ties the copy to
    // MKV.
    catalog::PresetPtr copy = list.NewPresetFor({1, 3});
    EXPECT_EQ(copy->settings.name, "New Preset");
    EXPECT_TRUE(catalog::PresetsMatch(*copy, *mkv.presets[1]));
    EXPECT_EQ(copy->format, &mkv);
    mkv.defaultPreset = 3;
    // With nothing selected, the format's default preset is copied.
    EXPECT_TRUE(catalog::PresetsMatch(*list.NewPresetFor({}), *mkv.presets[3]));
    mkv.defaultPreset = 9;  // not a position of the list: all Auto, no entries
    catalog::PresetPtr empty = list.NewPresetFor({});
    EXPECT_EQ(empty->videoEntry, nullptr);
    EXPECT_EQ(empty->settings.width, 0);
    EXPECT_EQ(empty->settings.name, "New Preset");

    // Insert puts the preset after the first selected row: after row 1, so at row 2.
    EXPECT_EQ(list.Insert(copy, {1, 3}), 2);
    EXPECT_EQ(list.At(2), copy);
    list.SetDefault(3);
    // Inserting at row 1 pushes the default from row 3 to row 4.
    EXPECT_EQ(list.Insert(empty, {0}), 1);  // the heart keeps its preset
    EXPECT_EQ(list.DefaultPosition(), 4);
    // With nothing selected the preset is appended; the list has six rows, so it lands at row 6.
    EXPECT_EQ(list.Insert(catalog::NewPreset(mkv), {}), 6);
    EXPECT_EQ(list.Count(), 7);
}

// Each case pairs a manager state with the buttons it allows. The first field is false only for a
// group, the second holds the selected rows and the third the row count, so {4} of 5 is the last
// row; the last flag, set only in the fourth case, turns Delete off although a row is selected.
TEST(ManagerButtons, EnablingRules) {
    struct Case {
        ManagerState state;
        std::vector<ManagerButton> enabled;
    };
    using B = ManagerButton;
    const Case cases[] = {
        {{false, {}, 0, false}, {B::ResetAll}},  // a group
        {{true, {}, 5, false}, {B::AddPreset, B::Reset, B::ResetAll}},
        {{true, {0}, 5, false}, {B::AddPreset, B::Delete, B::Edit, B::Default, B::MoveDown, B::Reset, B::ResetAll}},
        {{true, {4}, 5, true}, {B::AddPreset, B::Edit, B::Default, B::MoveUp, B::Reset, B::ResetAll}},
        {{true, {2, 4}, 5, false},
         {B::AddPreset, B::Delete, B::Edit, B::Default, B::MoveUp, B::MoveDown, B::Reset, B::ResetAll}},
    };
    // Every button is checked in every case, so a button wrongly enabled fails the test as well as
    // one wrongly disabled.
    const B all[] = {B::AddPreset, B::Delete, B::Edit, B::Default, B::MoveUp, B::MoveDown, B::Reset, B::ResetAll};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        for (B button : all) {
            const bool expected =
                std::find(cases[i].enabled.begin(), cases[i].enabled.end(), button) != cases[i].enabled.end();
            EXPECT_EQ(ButtonEnabled(button, cases[i].state), expected) << "case " << i << " button " << int(button);
        }
}

// The rules: a 12-pixel margin on each edge, a button column as wide as the widest button (110),
// 18 pixels between the list and the column, and 6 pixels between buttons.
TEST(ManagerLayoutRules, ControlsFollowTheEdges) {
    ManagerLayoutInput in;
    in.tree = QRect(12, 30, 220, 100);
    in.presetsLabel = QRect(244, 12, 60, 16);
    in.list = QRect(244, 30, 300, 100);
    in.buttons = std::vector<QSize>(8, QSize(96, 24));
    in.buttons[0] = QSize(110, 24);
    in.close = QSize(96, 24);
    for (const QSize client : {QSize(600, 400), QSize(1200, 800)}) {
        in.client = client;
        const ManagerLayout out = ComputeManagerLayout(in);
        EXPECT_EQ(out.tree.topLeft(), in.tree.topLeft());
        EXPECT_EQ(out.tree.width(), 220);
        // QRect's bottom() and right() are inclusive, hence the +1: at a height of 400 the tree
        // ends at y 387, 12 pixels from the edge.
        EXPECT_EQ(out.tree.bottom() + 1, client.height() - 12);
        EXPECT_EQ(out.list.topLeft(), in.list.topLeft());
        EXPECT_EQ(out.list.bottom() + 1, client.height() - 12);
        // At 600 wide the column starts at 600 - 12 - 110 = 478, and the list ends 18 pixels
        // before it, at x 460.
        const int columnLeft = client.width() - 12 - 110;
        EXPECT_EQ(out.list.right() + 1, columnLeft - 18);
        EXPECT_EQ(out.presetsLabel.right(), out.list.right());
        EXPECT_EQ(out.presetsLabel.top(), 12);
        ASSERT_EQ(out.buttons.size(), 8u);
        EXPECT_EQ(out.buttons[0].top(), in.list.top());
        for (std::size_t i = 0; i < out.buttons.size(); ++i) {
            EXPECT_EQ(out.buttons[i].right() + 1, client.width() - 12);
            // Each button keeps its own size.
            EXPECT_EQ(out.buttons[i].size(), in.buttons[i]);
            if (i > 0) {
                EXPECT_EQ(out.buttons[i].top(), out.buttons[i - 1].bottom() + 1 + 6);
            }
        }
        // An inclusive bottom-right corner at size - 13 puts the close button's outer edge 12
        // pixels in: (587, 387) for 600 x 400.
        EXPECT_EQ(out.close.bottomRight(), QPoint(client.width() - 13, client.height() - 13));
    }
}
