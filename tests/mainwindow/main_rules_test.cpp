// The main window's rules that need no window: command enabling, the layout
// arithmetic and renaming a converted file.
#include "converter/mainwindow/main_commands.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_layout.h"
#include "converter/mainwindow/rename_output.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace converter;

namespace {

// Every context starts with a format selected and a non-empty output text, so only the batch
// state, the row and selection counts and the two success flags change between the cases below.
// The control test later changes saveToInputFolders, formatSelected and outputTextEmpty itself.
CommandContext Context(BatchState state, int rows, int selected, bool firstOk, bool someOk) {
    CommandContext c;
    c.state = state;
    c.rowCount = rows;
    c.selectedCount = selected;
    c.firstSelectedSucceeded = firstOk;
    c.someRowSucceeded = someOk;
    c.formatSelected = true;
    c.outputTextEmpty = false;
    return c;
}

// Looks the id up in the command table and evaluates its rule against the context. An unknown id
// records a failure with the id and counts as disabled, so the null row is never dereferenced.
bool Enabled(int id, const CommandContext& c) {
    const CommandRow* row = FindCommand(id);
    EXPECT_NE(row, nullptr) << id;
    return row && RuleHolds(row->rule, c);
}

}  // namespace

// The four contexts: an empty idle list; three rows with one unconverted row selected; a
// converting batch whose first selected row succeeded; and an idle list where only some other row
// succeeded. Each case row lists the expected enabled state in that order. For example, kCmdPlay
// holds only when the first selected row succeeded, while kCmdPlayAll needs only some succeeded
// row.
TEST(MainCommands, ListCommandsFollowTheirRules) {
    const CommandContext empty = Context(BatchState::Idle, 0, 0, false, false);
    const CommandContext oneNew = Context(BatchState::Idle, 3, 1, false, false);
    const CommandContext firstOk = Context(BatchState::Converting, 3, 2, true, true);
    const CommandContext otherOk = Context(BatchState::Idle, 3, 1, false, true);
    struct Case {
        int id;
        bool empty, oneNew, firstOk, otherOk;
    };
    // kIdStart holds for the empty idle list and fails only while converting, so this rule does
    // not look at the row count. kIdStop holds only in the converting context.
    const Case cases[] = {
        {kCmdAddFiles, true, true, true, true},
        {kCmdAddFolder, true, true, true, true},
        {kCmdRemove, false, true, true, true},
        {kCmdRemoveAll, false, true, true, true},
        {kCmdPlaySource, false, true, true, true},
        {kCmdPlay, false, false, true, false},
        {kCmdPlayAll, false, false, true, true},
        {kCmdAddToITunes, false, false, true, false},
        {kCmdAddAllToITunes, false, false, true, true},
        {kCmdCopyToFolder, false, false, true, false},
        {kCmdCopyAllToFolder, false, false, true, true},
        {kCmdRename, false, false, true, false},
        {kCmdConversionProperties, false, true, true, true},
        {kCmdSelectAll, true, true, true, true},
        {kCmdAutoPlay, true, true, true, true},
        {kCmdFormatsManager, true, true, true, true},
        {kIdStart, true, true, false, true},
        {kIdStop, false, false, true, false},
    };
    // Each expectation streams the id, so a failure names the command and the context it failed
    // in.
    for (const Case& c : cases) {
        EXPECT_EQ(Enabled(c.id, empty), c.empty) << c.id;
        EXPECT_EQ(Enabled(c.id, oneNew), c.oneNew) << c.id;
        EXPECT_EQ(Enabled(c.id, firstOk), c.firstOk) << c.id;
        EXPECT_EQ(Enabled(c.id, otherOk), c.otherOk) << c.id;
    }
}

// Controls take their rules from ControlRules() rather than from the command table. The lambda
// records a failure for an unknown id and returns Always, so the loop keeps running.
TEST(MainCommands, ControlsFollowTheBatchState) {
    CommandContext c = Context(BatchState::Idle, 1, 0, false, false);
    auto rule = [](int id) {
        for (const ControlRule& r : ControlRules())
            if (r.id == id) return r.rule;
        ADD_FAILURE() << id;
        return EnableRule::Always;
    };
    // Each case gives the state, the two flags, and the subset of `all` expected to be enabled.
    // While idle, saving to input folders turns off the output folder and the browse button. With
    // no format selected, the preset list and the format settings are off. Converting or stopping
    // leaves only Open Folder on.
    struct Case {
        BatchState state;
        bool saveToInput, formatSelected;
        std::set<int> enabled;
    };
    const std::set<int> all = {kIdFormatList, kIdPresetList, kIdFormatSettings, kIdSaveToInputFolders,
                               kIdOutputFolder, kIdBrowseFolder, kIdOpenFolder, kIdStart};
    const Case cases[] = {
        {BatchState::Idle, false, true, all},
        {BatchState::Idle, true, true,
         {kIdFormatList, kIdPresetList, kIdFormatSettings, kIdSaveToInputFolders, kIdOpenFolder, kIdStart}},
        {BatchState::Idle, false, false,
         {kIdFormatList, kIdSaveToInputFolders, kIdOutputFolder, kIdBrowseFolder, kIdOpenFolder, kIdStart}},
        {BatchState::Converting, false, true, {kIdOpenFolder}},
        {BatchState::Stopping, false, true, {kIdOpenFolder}},
    };
    // Every control in `all` is checked in every case, so a control that is enabled but not listed
    // fails just as much as a listed control that is disabled.
    for (const Case& k : cases) {
        c.state = k.state;
        c.saveToInputFolders = k.saveToInput;
        c.formatSelected = k.formatSelected;
        for (int id : all) EXPECT_EQ(RuleHolds(rule(id), c), k.enabled.contains(id)) << id;
    }
    // After the loop, c still holds the last case (Stopping, saveToInputFolders false,
    // formatSelected true). Only the state and outputTextEmpty are changed from there.
    c.state = BatchState::Stopping;
    EXPECT_FALSE(Enabled(kIdStop, c));  // "Stopping" is disabled
    c.outputTextEmpty = true;
    EXPECT_FALSE(RuleHolds(rule(kIdOpenFolder), c));
}

// The menu has four popups, indexed by the kPopup constants. A 0 in an item list is a separator,
// which is why the text check below skips it.
TEST(MainCommands, MenusAndAccelerators) {
    const auto& menu = MainMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[kPopupOptions].name, "_OPTIONS_");
    EXPECT_EQ(menu[kPopupHelp].items, (std::vector<int>{32831, 0, 32834, 0, 32814, 32815, 0, 57664}));
    EXPECT_EQ(menu[kPopupMainDialog].items, (std::vector<int>{32772, 0, 32773, 32774, 32821}));
    EXPECT_EQ(menu[kPopupList].items.size(), 15u);
    // Every item of every popup has a command with a text.
    for (const PopupRow& popup : menu)
        for (int id : popup.items)
            if (id != 0) {
                ASSERT_NE(FindCommand(id), nullptr) << id;
                EXPECT_FALSE(FindCommand(id)->menuText.empty()) << id;
            }
    // The accelerator list is keyed by its key text, which lets two keys lead to one command:
    // Ctrl+N and Ins both map to 32781.
    std::map<std::string, int> keys;
    for (const AcceleratorSpec& a : Accelerators()) keys[std::string(a.keys)] = a.command;
    EXPECT_EQ(keys, (std::map<std::string, int>{{"Ctrl+A", 57642}, {"Ctrl+N", 32781}, {"Ins", 32781},
                                                {"Ctrl+Ins", 32786}, {"Ctrl+P", 32808}, {"F2", 32794}}));
    // Tooltips carry their key hint in parentheses after the text.
    EXPECT_EQ(FindCommand(kCmdRemove)->tooltip, "Remove selected items (Delete)");
    EXPECT_EQ(FindCommand(kCmdAddFolder)->tooltip, "Add files in a specified folder to convert (Ctrl+Insert)");
}

// The client is 1000 by 700 with fixed control sizes, and each expectation ties one edge to the
// window or to a neighbour. Take the options toolbar: it sits 4 px from the right edge at y 11, so
// x = 1000 - 4 - 150 = 846. The file toolbar ends 12 px before it, so its right()+1 is 834.
TEST(MainLayout, ControlsKeepTheirPlaces) {
    LayoutInput in;
    in.client = QSize(1000, 700);
    in.optionsToolbar = QSize(150, 26);
    in.fileToolbarHeight = 30;
    in.onTop = in.autoClose = in.autoAddToITunes = in.saveToInput = QSize(200, 20);
    in.closeButton = in.startButton = QSize(88, 30);
    in.settingsWidth = 88;
    in.settingsHeight = 26;
    in.comboHeight = 24;
    in.openButton = QSize(56, 26);
    in.browseButton = QSize(28, 26);
    in.folderLabel = in.formatLabel = QSize(100, 16);
    in.formatList = QSize(240, 24);
    in.presetLeft = 258;
    in.presetHeight = 24;
    // QRect's right() and bottom() are inclusive, so right()+1 and bottom()+1 give the exclusive
    // edges compared below.
    const LayoutResult out = ComputeMainLayout(in);
    const auto& r = out.rects;
    EXPECT_EQ(r.at(kIdOptionsToolbar), QRect(1000 - 4 - 150, 11, 150, 26));
    EXPECT_EQ(r.at(kIdFileToolbar).left(), 6);
    EXPECT_EQ(r.at(kIdFileToolbar).right() + 1, 1000 - 4 - 150 - 12);
    // The always-on-top box ends 9 px above the bottom, so it spans 671..690. Auto-close ends 1 px
    // above it, spanning 650..669. bottomBand reaches 8 px above auto-close, so it is 700 - 642 =
    // 58.
    EXPECT_EQ(r.at(kIdAlwaysOnTop).bottom() + 1, 700 - 9);
    EXPECT_EQ(r.at(kIdAutoClose).bottom() + 1, r.at(kIdAlwaysOnTop).top() - 1);
    EXPECT_EQ(out.bottomBand, 700 - (r.at(kIdAutoClose).top() - 8));
    EXPECT_EQ(r.at(kIdClose).right() + 1, 1000 - 10);
    EXPECT_EQ(r.at(kIdStart).right() + 1, r.at(kIdClose).left() - 6);
    EXPECT_EQ(r.at(kIdStop), r.at(kIdStart));
    // Save to input folders ends 5 px above the band, at 700 - 58 - 5 = 637, so its top is 617.
    // The output folder then ends 4 px higher, at 613. Its right edge, 1000 - 16 - 88 = 896,
    // leaves a column for the 88-wide buttons.
    EXPECT_EQ(r.at(kIdSaveToInputFolders).bottom() + 1, 700 - out.bottomBand - 5);
    // When iTunes is not visible, the auto-add box gets no rectangle at all.
    EXPECT_FALSE(r.contains(kIdAutoAddToITunes));
    EXPECT_EQ(r.at(kIdOutputFolder).bottom() + 1, r.at(kIdSaveToInputFolders).top() - 4);
    EXPECT_EQ(r.at(kIdOutputFolder).right() + 1, 1000 - 16 - 88);
    EXPECT_EQ(r.at(kIdOpenFolder).right() + 1, 1000 - 10);
    EXPECT_EQ(r.at(kIdOpenFolder).top(), r.at(kIdOutputFolder).top() - 1);
    EXPECT_EQ(r.at(kIdBrowseFolder).left(), 1000 - 10 - 88);
    EXPECT_EQ(r.at(kIdFolderLabel).bottom() + 1, r.at(kIdOutputFolder).top() - 2);
    EXPECT_EQ(r.at(kIdFormatList).bottom() + 1, r.at(kIdFolderLabel).top() - 6);
    EXPECT_EQ(r.at(kIdPresetList).bottom(), r.at(kIdFormatList).bottom());
    EXPECT_EQ(r.at(kIdPresetList).right() + 1, 1000 - 16 - 88);
    EXPECT_EQ(r.at(kIdFormatSettings).right() + 1, 1000 - 10);
    EXPECT_EQ(r.at(kIdFormatSettings).top(), r.at(kIdPresetList).top());
    EXPECT_EQ(r.at(kIdFormatLabel).bottom() + 1, r.at(kIdPresetList).top() - 2);
    // The file list spans the full width, from y 48 down to 8 px above the format label.
    EXPECT_EQ(r.at(kIdFileList), QRect(0, 48, 1000, r.at(kIdFormatLabel).top() - 8 - 48));

    // With iTunes the extra check box sits under "Save to input folders".
    in.iTunesVisible = true;
    // With iTunes visible, the auto-add box takes the slot 5 px above the band, and save-to-input
    // sits directly on top of it.
    const LayoutResult withITunes = ComputeMainLayout(in);
    EXPECT_EQ(withITunes.rects.at(kIdAutoAddToITunes).bottom() + 1, 700 - withITunes.bottomBand - 5);
    EXPECT_EQ(withITunes.rects.at(kIdSaveToInputFolders).bottom() + 1,
              withITunes.rects.at(kIdAutoAddToITunes).top());

    // A tiny window is laid out as if it were 400 by 280.
    in.client = QSize(100, 50);
    // The 100 by 50 client is laid out at 400 by 280, so the close button's exclusive right edge
    // is 400 - 10 = 390.
    const LayoutResult tiny = ComputeMainLayout(in);
    EXPECT_EQ(tiny.client, QRect(0, 0, 400, 280));
    EXPECT_EQ(tiny.rects.at(kIdClose).right() + 1, 390);
    // The bottom band is never below 52 pixels.
    in.onTop = in.autoClose = QSize(100, 5);
    EXPECT_EQ(ComputeMainLayout(in).bottomBand, 52);
}

// RenameWithinFolder refuses an empty name, ".", "..", any name with a directory part, and a name
// already taken, and each refusal leaves the source file in place. On success it fills `renamed`
// with the new full path in the same folder. Spaces and quotes in the name are accepted. A source
// that does not exist fails.
TEST(RenameOutput, RenamesWithinTheFolderOnly) {
    testsupport::TempDir dir;
    const std::string file = dir.file("clip.mp4");
    std::ofstream(file) << "data";
    std::ofstream(dir.file("taken.mp4")) << "other";
    std::string renamed;
    for (const char* bad : {"", ".", "..", "sub/clip.mp4", "../clip.mp4", "taken.mp4"}) {
        EXPECT_FALSE(RenameWithinFolder(file, bad, renamed)) << bad;
        EXPECT_TRUE(std::filesystem::exists(file)) << bad;
    }
    {
        // The >> read stops at whitespace; "other" contains none, so the whole content is
        // compared.
        std::ifstream taken(dir.file("taken.mp4"));
        std::string content;
        taken >> content;
        EXPECT_EQ(content, "other");  // never replaced
    }
    ASSERT_TRUE(RenameWithinFolder(file, "new name \"1\".mp4", renamed));
    EXPECT_EQ(renamed, dir.file("new name \"1\".mp4"));
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(RenameWithinFolder(dir.file("missing.mp4"), "x.mp4", renamed));
}
