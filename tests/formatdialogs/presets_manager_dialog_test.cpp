// "Video/Audio Formats Settings" offscreen on the built-in catalogue: the tree,
// the presets list with its heart, the buttons and their rules, and closing.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/preset_labels.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/preset_dialog.h"
#include "converter/formatdialogs/preset_table_model.h"
#include "converter/formatdialogs/presets_manager_dialog.h"
#include "converter/formatdialogs/stream_settings_panel.h"

#include "dialog_test_util.h"
#include "window_test_util.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace formatdialogs;
using dialogtest::Control;

namespace {

// Each test shows a manager on a fresh built-in catalogue with the counter at 0; catalog is
// declared before dialog, so it exists when the dialog is built from it.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() : catalog(catalog::MakeBuiltInCatalog()), dialog(*catalog) {
        catalog->changed = 0;
        dialog.show();
    }

    // Makes the tree item of a group or format current, which loads its presets into the list.
    void SelectInTree(const catalog::CatalogItem* item) { dialog.Tree()->setCurrentItem(dialog.ItemOf(item)); }
    catalog::MediaFormat& Format(const char* id) { return *catalog->FindFormat(id); }

    std::vector<std::string> ListNames() const {
        std::vector<std::string> names;
        const QAbstractItemModel* model = dialog.List()->model();
        // Column 0 of the list model holds the preset name.
        for (int row = 0; row < model->rowCount(); ++row) names.push_back(model->index(row, 0).data().toString().toStdString());
        return names;
    }
    // Returns the only row whose heart role is true, or -1; a second such row fails the test.
    int HeartRow() const {
        const QAbstractItemModel* model = dialog.List()->model();
        int heart = -1;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(PresetTableModel::kHeartRole).toBool()) {
                EXPECT_EQ(heart, -1) << "two hearts";
                heart = row;
            }
        return heart;
    }
    bool Enabled(int id) const { return Control(&dialog, id)->isEnabled(); }

    std::unique_ptr<catalog::FormatCatalog> catalog;
    PresetsManagerDialog dialog;
};

}  // namespace

TEST_F(ManagerTest, OpensOnTheFirstFormatWithItsPresets) {
    EXPECT_EQ(dialog.windowTitle(), "Video/Audio Formats Settings");
    QTreeWidget* tree = dialog.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Video");
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    // The first format under Video is current, and the list holds its presets, WMV's five.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(0));
    EXPECT_EQ(dialog.ItemOf(&Format("MC_mkv"))->text(0), "MKV (.mkv)");
    // Hidden formats are unchecked.
    EXPECT_EQ(dialog.ItemOf(&Format("MC_webm"))->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dialog.ItemOf(&Format("MC_mp4"))->checkState(0), Qt::Checked);

    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Auto", "HD 720p", "HD 1080p", "For PowerPoint", "For Yahoo"}));
    EXPECT_EQ(HeartRow(), 0);
    const QAbstractItemModel* model = dialog.List()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Settings");
    // Column 1 shows the same summary that PresetSummary builds for the preset.
    EXPECT_EQ(model->index(1, 1).data().toString().toStdString(),
              catalog::PresetSummary(*Format("MC_wmv").presets[1]));
    EXPECT_EQ(dialog.List()->header()->sectionSize(0), 140);
    EXPECT_EQ(dialog.List()->header()->sectionSize(1), 820);
    EXPECT_EQ(Control(&dialog, kIdFormatTree)->toolTip().left(8), "Formats\n");
    EXPECT_EQ(Control(&dialog, kIdDefaultPreset)->toolTip(), "Set as default");
    // Nothing selected yet.
    EXPECT_TRUE(Enabled(kIdAddPreset) && Enabled(kIdReset) && Enabled(kIdResetAll));
    EXPECT_FALSE(Enabled(kIdDeletePreset) || Enabled(kIdEditPreset) || Enabled(kIdMoveUp));
}

TEST_F(ManagerTest, AGroupEmptiesAndDisablesTheList) {
    // A group has no presets to show, so the list and the per-format buttons are off; Reset All
    // still works on the whole catalogue.
    SelectInTree(catalog->groups[0].get());
    EXPECT_EQ(dialog.List()->model()->rowCount(), 0);
    EXPECT_FALSE(dialog.List()->isEnabled());
    EXPECT_FALSE(Enabled(kIdAddPreset));
    EXPECT_FALSE(Enabled(kIdReset));
    EXPECT_TRUE(Enabled(kIdResetAll));
    SelectInTree(&Format("MC_mkv"));
    EXPECT_TRUE(dialog.List()->isEnabled());
    // MKV's full built-in list has ten presets.
    EXPECT_EQ(ListNames().size(), 10u);
}

TEST_F(ManagerTest, ClosingWritesTheCheckStatesAndMarksTheCatalogue) {
    // The tree's check boxes reach the flags only when the dialog closes.
    dialog.ItemOf(&Format("MC_mkv"))->setCheckState(0, Qt::Unchecked);
    dialog.ItemOf(&Format("MC_webm"))->setCheckState(0, Qt::Checked);
    dialog.ItemOf(catalog->FindGroup("MCG_Audio"))->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Format("MC_mkv").IsHidden());  // only when closing
    // Escape closes the manager as an accept.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Format("MC_mkv").IsHidden());
    EXPECT_EQ(Format("MC_mkv").flags, 65539u);
    EXPECT_FALSE(Format("MC_webm").IsHidden());
    // Unchecking a group hides the group itself; MP3's own flag stays clear.
    EXPECT_TRUE(catalog->FindGroup("MCG_Audio")->IsHidden());
    EXPECT_FALSE(Format("MC_mp3").IsHidden());  // a group hides its formats from the lists by itself
    EXPECT_EQ(catalog->changed, 1);
    // ListShownFormats leaves out both the hidden MKV and MP3 under its hidden group.
    const std::vector<catalog::FormatListEntry> shown = catalog::ListShownFormats(*catalog);
    for (const catalog::FormatListEntry& entry : shown) {
        EXPECT_NE(entry.format, &Format("MC_mkv"));
        EXPECT_NE(entry.format, &Format("MC_mp3"));
    }
}

TEST_F(ManagerTest, ClosingWithoutChangesStillMarksTheCatalogue) {
    // Closing counts as a change even when nothing was touched.
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(catalog->changed, 1);
}

TEST_F(ManagerTest, APresetInUseCannotBeDeleted) {
    catalog::MediaFormat& wmv = Format("MC_wmv");
    // Holds WMV's HD 720p as in use for as long as current lives.
    catalog::PresetUse current(wmv.presets[1]);  // the main window's current preset
    dialog.SelectRows({1, 3});
    EXPECT_FALSE(Enabled(kIdDeletePreset));
    dialog.SelectRows({0, 1, 3});
    ASSERT_TRUE(Enabled(kIdDeletePreset));
    // Auto and For PowerPoint are removed; HD 720p, being in use, stays.
    dialog.Press(kIdDeletePreset);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"HD 720p", "HD 1080p", "For Yahoo"}));
    // The default went; storing makes the first preset the default.
    EXPECT_EQ(HeartRow(), -1);
    dialog.accept();
    EXPECT_EQ(wmv.presets.size(), 3u);
    EXPECT_EQ(wmv.defaultPreset, 0);
    // The kept preset is the very object marked in use, now at row 0.
    EXPECT_EQ(wmv.presets[0], current.get());
}

TEST_F(ManagerTest, TheHeartMovesWithItsPresetAndByClickOrSpace) {
    catalog::MediaFormat& wmv = Format("MC_wmv");
    dialog.SelectRows({0});
    // Auto moves to row 1 with its heart, and the selection follows it.
    dialog.Press(kIdMoveDown);
    EXPECT_EQ(ListNames()[1], "Auto");
    EXPECT_EQ(HeartRow(), 1);
    EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{1});
    dialog.SelectRows({2});
    // HD 1080p moves up over Auto; the heart stays with Auto, now at row 2.
    dialog.Press(kIdMoveUp);
    EXPECT_EQ(ListNames()[1], "HD 1080p");
    EXPECT_EQ(HeartRow(), 2);
    EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{1});

    // The space bar gives the heart to the selected item.
    dialog.List()->setFocus();
    QTest::keyClick(dialog.List(), Qt::Key_Space);
    EXPECT_EQ(HeartRow(), 1);
    // A click on a state image gives it to that item.
    const QRect cell = dialog.List()->visualRect(dialog.List()->model()->index(4, 0));
    // A point 4 pixels into row 4's name cell, at half its height, falls on the state image.
    QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(4, cell.height() / 2));
    EXPECT_EQ(HeartRow(), 4);
    dialog.SelectRows({3});
    // The default button gives the heart to the selected row 3.
    dialog.Press(kIdDefaultPreset);
    EXPECT_EQ(HeartRow(), 3);

    // Another tree item stores the list into its format.
    SelectInTree(&Format("MC_mkv"));
    // Leaving WMV stores its list: the default at row 3 and HD 1080p at row 1.
    EXPECT_EQ(wmv.defaultPreset, 3);
    EXPECT_EQ(wmv.presets[1]->settings.name, "HD 1080p");
}

TEST_F(ManagerTest, AddPresetCopiesTheSelectionAndInsertsAfterIt) {
    catalog::MediaFormat& mkv = Format("MC_mkv");
    // Cut to four presets so the insert positions are easy to follow.
    mkv.presets.resize(4);  // Auto, HD 720p, HD 1080p, DVD Quality
    SelectInTree(&mkv);
    dialog.SelectRows({1});  // HD 720p
    std::string shownName;
    bool sameSettings = false;
    windowtest::WhenDialogShows<PresetDialog>([&](PresetDialog* editor) {
        shownName = editor->NameBox()->text().toStdString();
        // The editor's panel is written into a fresh preset so its settings can be compared with
        // HD 720p.
        catalog::PresetPtr probe = catalog::NewPreset(mkv);
        editor->Panel()->WriteInto(*probe);
        sameSettings = catalog::PresetsMatch(*probe, *mkv.presets[1]);
        editor->NameBox()->setText("HD 720p copy");
        editor->accept();
    });
    dialog.Press(kIdAddPreset);
    EXPECT_EQ(shownName, "New Preset");
    EXPECT_TRUE(sameSettings);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Auto", "HD 720p", "HD 720p copy", "HD 1080p", "DVD Quality"}));
    // The new row, after HD 720p, becomes the selection, and the heart stays on Auto.
    EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(HeartRow(), 0);
    // The insert lives only in the work list until the dialog is accepted.
    EXPECT_EQ(mkv.presets.size(), 4u);  // not stored yet

    // Cancel in the preset dialog leaves the list as it was.
    windowtest::WhenDialogShows<PresetDialog>([](PresetDialog* editor) { editor->reject(); });
    dialog.Press(kIdAddPreset);
    EXPECT_EQ(ListNames().size(), 5u);
    dialog.accept();
    EXPECT_EQ(mkv.presets.size(), 5u);
    EXPECT_EQ(mkv.presets[2]->settings.name, "HD 720p copy");
    // The stored preset belongs to MKV.
    EXPECT_EQ(mkv.presets[2]->format, &mkv);
}

TEST_F(ManagerTest, EditChangesTheFirstSelectedPreset) {
    catalog::MediaFormat& wmv = Format("MC_wmv");
    // With rows 3 and 4 selected, Edit opens the first of them, For PowerPoint.
    dialog.SelectRows({3, 4});
    windowtest::WhenDialogShows<PresetDialog>([](PresetDialog* editor) {
        EXPECT_EQ(editor->NameBox()->text(), "For PowerPoint");
        editor->NameBox()->setText("Slides");
        editor->accept();
    });
    dialog.Press(kIdEditPreset);
    EXPECT_EQ(ListNames()[3], "Slides");
    // Edit changes the preset object itself, so the format's preset is renamed before any store.
    EXPECT_EQ(wmv.presets[3]->settings.name, "Slides");  // the preset itself was edited
}

TEST_F(ManagerTest, ResetBringsBackTheBuiltInPresets) {
    catalog::MediaFormat& mp4 = Format("MC_mp4");
    SelectInTree(&mp4);
    ASSERT_EQ(ListNames().size(), 36u);
    // Four of the 36 presets are deleted and the default moved to row 3 before Reset.
    dialog.SelectRows({0, 1, 2, 5});
    dialog.Press(kIdDeletePreset);
    dialog.SelectRows({3});
    dialog.Press(kIdDefaultPreset);
    EXPECT_EQ(ListNames().size(), 32u);
    // Reset brings back all 36 built-in presets with Auto first and the default at row 0, undoing
    // both changes.
    dialog.Press(kIdReset);
    EXPECT_EQ(ListNames().size(), 36u);
    EXPECT_EQ(HeartRow(), 0);
    EXPECT_EQ(ListNames()[0], "Auto");
    dialog.accept();
    EXPECT_EQ(mp4.presets.size(), 36u);
    EXPECT_EQ(mp4.defaultPreset, 0);
}

TEST_F(ManagerTest, ResetAllKeepsNamesFlagsAndCustomPresets) {
    catalog::MediaFormat& mp4 = Format("MC_mp4");
    catalog::MediaFormat& wmv = Format("MC_wmv");
    // MP4 is cut to two presets, renamed and given a custom bit rate directly in the catalogue.
    mp4.presets.resize(2);
    mp4.displayName = "My MP4";
    mp4.customPreset->settings.videoBitRate = 123000;
    dialog.SelectRows({0});
    dialog.Press(kIdDeletePreset);
    // Reset All restores MP4's 36 presets at once, and WMV's deleted row returns to the list.
    dialog.Press(kIdResetAll);
    EXPECT_EQ(ListNames().size(), 5u);  // MC_wmv, still selected
    EXPECT_EQ(mp4.presets.size(), 36u);
    EXPECT_EQ(mp4.displayName, "My MP4");
    // The display name and Custom's settings survive Reset All.
    EXPECT_EQ(mp4.customPreset->settings.videoBitRate, 123000);
    dialog.accept();
    EXPECT_EQ(wmv.presets.size(), 5u);
}

TEST_F(ManagerTest, TheWindowKeepsItsLeastSize) {
    // Asking for 200 x 100 still leaves at least 600 x 400.
    dialog.resize(200, 100);
    EXPECT_GE(dialog.width(), 600);
    EXPECT_GE(dialog.height(), 400);
    dialog.resize(1000, 700);
    const QRect close = Control(&dialog, kIdOk)->geometry();
    // The close button and both lists end 12 pixels from the right and bottom edges, as the layout
    // rules require.
    EXPECT_EQ(close.right() + 1, 1000 - 12);
    EXPECT_EQ(close.bottom() + 1, 700 - 12);
    EXPECT_EQ(dialog.List()->geometry().bottom() + 1, 700 - 12);
    EXPECT_EQ(dialog.Tree()->geometry().bottom() + 1, 700 - 12);
}
