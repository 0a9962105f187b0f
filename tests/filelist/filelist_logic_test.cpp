// The file list's rules that need no widget: status looks, the batch caption,
// drop targets and row moves, and the model's bookkeeping.
#include "converter/filelist/cell_geometry.h"
#include "converter/filelist/drag_target.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/list_status.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace filelist;
using namespace converter;

TEST(ListStatus, EveryStatusHasItsTextIconAndMode) {
    struct Case {
        int32_t status;
        std::string text;
        int icon;
        int mode;
    };
    const Case cases[] = {
        {kStatusNone, "", kIconNone, kProgressNone},
        {kStatusPreparing, "Preparing...", kIconArrow, kProgressPreparing},
        {kStatusConverting, "Converting...", kIconArrow, kProgressConverting},
        {kStatusSucceeded, "Succeeded!", kIconCheck, kProgressNone},
        {kStatusCanceled, "Canceled!", kIconInformation, kProgressNone},
        {kStatusCanceledExists, "Canceled: file already exists!", kIconInformation, kProgressNone},
        {kStatusFailed, "Failed!", kIconExclamation, kProgressNone},
        {kStatusFailedNoSource, "Failed: source file not exists!", kIconExclamation, kProgressNone},
        {kStatusFailedUnsupported, "Failed: source file not supported!", kIconExclamation, kProgressNone},
        {kStatusFailedOutputFolder, "Failed: can't create output folder!", kIconExclamation, kProgressNone},
        {kStatusFailedConvert, "Failed: can't convert to target format!", kIconExclamation, kProgressNone},
        {3, "", kIconNone, kProgressNone},
        {-7, "", kIconNone, kProgressNone},
    };
    for (const Case& c : cases) {
        const StatusLook look = LookOfStatus(c.status);
        EXPECT_EQ(look.text, c.text) << c.status;
        EXPECT_EQ(look.icon, c.icon) << c.status;
        EXPECT_EQ(look.mode, c.mode) << c.status;
    }
}

TEST(ListStatus, BatchCaption) {
    EXPECT_EQ(BatchCaption("Corvina", -1, -1, 5), "Corvina");
    EXPECT_EQ(BatchCaption("Corvina", -1, 40, 5), "Corvina");
    EXPECT_EQ(BatchCaption("Corvina", 0, -1, 5), "1/5");
    EXPECT_EQ(BatchCaption("Corvina", 2, 0, 5), "0% - 3/5");
    EXPECT_EQ(BatchCaption("Corvina", 4, 100, 5), "100% - 5/5");
}

TEST(CellGeometry, BarAndPercent) {
    EXPECT_EQ(FilledWidth(100, 0, 0), 0);     // no total: nothing filled
    EXPECT_EQ(FilledWidth(100, 50, 200), 25);
    EXPECT_EQ(FilledWidth(100, 300, 200), 100);  // never past the whole width
    EXPECT_EQ(FilledWidth(100, -5, 200), 0);
    EXPECT_EQ(FilledWidth(7, 1, 3), 2);
    EXPECT_EQ(PercentDone(1, 3), 33);
    EXPECT_EQ(PercentDone(199, 200), 99);
    EXPECT_EQ(PercentDone(201, 200), 100);
    // Huge totals do not overflow.
    EXPECT_EQ(FilledWidth(1000, int64_t{1} << 61, int64_t{1} << 62), 500);
}

TEST(CellGeometry, ThumbnailRectIsSqueezedInNarrowColumns) {
    const QSize thumb(160, 90);
    EXPECT_EQ(ThumbnailRect(QRect(10, 0, 168, 100), thumb), QRect(12, 5, 160, 90));
    EXPECT_EQ(ThumbnailRect(QRect(10, 0, 300, 100), thumb), QRect(12, 5, 160, 90));
    EXPECT_EQ(ThumbnailRect(QRect(10, 0, 60, 100), thumb), QRect(12, 5, 56, 90));
    // The link's band is the bottom 16 pixels inside the margin.
    EXPECT_EQ(LinkRect(QRect(0, 0, 200, 100), 25), QRect(4, 80, 25, 16));
}

namespace {

// Five rows of height 20 from y = 0, from x = 0 to 500.
std::vector<RowBox> FiveRows() {
    std::vector<RowBox> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({0, i * 20, 500, i * 20 + 20});
    return rows;
}

}  // namespace

TEST(DragTarget, TargetsFollowTheHalvesOfRows) {
    const std::vector<RowBox> rows = FiveRows();
    struct Case {
        int x, y;
        bool inside;
        int dragged;
        std::optional<DropTarget> expected;
    };
    const Case cases[] = {
        {10, 5, true, 2, DropTarget{0, false}},    // upper half of the first row
        {10, -300, true, 2, DropTarget{0, false}}, // above the first row without limit
        {10, 15, true, 2, DropTarget{0, true}},
        {10, 25, true, 2, DropTarget{1, false}},
        {10, 35, true, 2, std::nullopt},           // after the row just above the dragged one
        {10, 45, true, 2, std::nullopt},           // the dragged row itself
        {10, 55, true, 2, std::nullopt},           // before the row just below
        {10, 65, true, 2, std::nullopt},           // upper half of the row just below
        {10, 75, true, 2, DropTarget{3, true}},
        {10, 95, true, 2, DropTarget{4, true}},
        {10, 900, true, 2, DropTarget{4, true}},   // below the last row without limit
        {10, 50, false, 2, std::nullopt},          // outside the client area
        {600, 50, true, 2, std::nullopt},          // right of the rows
        {10, 15, true, 1, std::nullopt},           // row 2 to the lower half of row 1: no move
        {10, 95, true, 0, DropTarget{4, true}},    // row 1 to the lower half of the last row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeDropTarget(rows, c.x, c.y, c.inside, c.dragged), c.expected)
            << "x=" << c.x << " y=" << c.y << " dragged=" << c.dragged;
    }
    EXPECT_EQ(ComputeDropTarget({}, 5, 5, true, -1), std::nullopt);
}

TEST(DragTarget, MovedRowPosition) {
    EXPECT_EQ(MovedRowPosition(0, 5, -1), 4);   // to the end of five rows
    EXPECT_EQ(MovedRowPosition(3, 0, -1), 0);
    EXPECT_EQ(MovedRowPosition(2, 2, -1), -1);
    EXPECT_EQ(MovedRowPosition(2, 3, -1), -1);
    EXPECT_EQ(MovedRowPosition(2, 0, 2), -1);   // the row being converted stays
    EXPECT_EQ(MovedRowPosition(2, 0, 1), 0);
}

namespace {

std::unique_ptr<ConvertItem> MakeItem(const std::string& path, int32_t status = kStatusNone) {
    auto item = std::make_unique<ConvertItem>();
    item->sourcePath = path;
    item->status = status;
    return item;
}

std::vector<std::string> Sources(const FileListModel& model) {
    std::vector<std::string> out;
    for (int i = 0; i < model.Count(); ++i) out.push_back(model.Item(i)->sourcePath);
    return out;
}

}  // namespace

TEST(FileListModel, CountHeadingFollowsAdditionsAndRemovals) {
    FileListModel model;
    QSignalSpy counts(&model, &FileListModel::countChanged);
    EXPECT_EQ(model.headerData(kColumnState, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.headerData(kColumnInput, Qt::Horizontal, Qt::DisplayRole).toString(), "Input");
    EXPECT_EQ(model.headerData(kColumnStatus, Qt::Horizontal, Qt::DisplayRole).toString(), "Status");
    model.AppendRow(MakeItem("a"));
    model.AppendRow(MakeItem("b"));
    EXPECT_EQ(model.AppendRow(MakeItem("c")), 2);
    EXPECT_EQ(model.headerData(kColumnState, Qt::Horizontal, Qt::DisplayRole).toString(), "3");
    model.DeleteRow(1);
    EXPECT_EQ(model.headerData(kColumnState, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
    EXPECT_EQ(Sources(model), (std::vector<std::string>{"a", "c"}));
    model.DeleteAll();
    EXPECT_EQ(model.headerData(kColumnState, Qt::Horizontal, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(counts.count(), 5);
    EXPECT_EQ(model.AppendRow(nullptr), -1);
}

TEST(FileListModel, StatusSetsTextIconAndProgress) {
    FileListModel model;
    model.AppendRow(MakeItem("a"));
    model.SetCurrentRow(0);
    model.SetProgressTotal(500);
    model.SetProgressDone(120);
    model.SetRowStatus(0, kStatusConverting);
    EXPECT_EQ(model.Item(0)->status, kStatusConverting);
    EXPECT_EQ(model.CellText(0, kColumnStatus), "Converting...");
    EXPECT_EQ(model.RowIcon(0), kIconArrow);
    EXPECT_EQ(model.ProgressModeOfCurrent(), kProgressConverting);
    EXPECT_EQ(model.ProgressDone(), 0);  // cleared for statuses 1 and 2
    EXPECT_EQ(model.ProgressTotal(), 500);

    model.SetStatusText(0, "Converting...", 250);
    EXPECT_EQ(model.ProgressDone(), 250);
    model.SetStatusText(0, "Something", -1);  // -1 leaves the done value
    EXPECT_EQ(model.ProgressDone(), 250);
    EXPECT_EQ(model.CellText(0, kColumnStatus), "Something");

    model.SetRowStatus(0, kStatusFailedConvert);
    EXPECT_EQ(model.CellText(0, kColumnStatus), "Failed: can't convert to target format!");
    EXPECT_EQ(model.RowIcon(0), kIconExclamation);
    EXPECT_EQ(model.ProgressModeOfCurrent(), kProgressNone);
    EXPECT_EQ(model.ProgressDone(), 250);  // final statuses keep it
    // Why it failed is in the status cell's tooltip; the cell keeps the status text.
    model.Item(0)->statusReason = "no space left on the device";
    EXPECT_EQ(model.data(model.index(0, kColumnStatus), Qt::ToolTipRole).toString(),
              "Failed: can't convert to target format!\nno space left on the device");
    EXPECT_EQ(model.CellText(0, kColumnStatus), "Failed: can't convert to target format!");

    model.SetRowStatus(0, 77);
    EXPECT_EQ(model.CellText(0, kColumnStatus), "");
    EXPECT_EQ(model.RowIcon(0), kIconNone);
    // Rows that do not exist are ignored.
    model.SetRowStatus(5, kStatusSucceeded);
    model.SetCellText(-1, kColumnOutput, "x");
    model.SetStatusText(9, "x", 3);
    EXPECT_EQ(model.Count(), 1);
}

TEST(FileListModel, DeletionsAndMovesShiftTheCurrentRow) {
    FileListModel model;
    for (const char* name : {"a", "b", "c", "d", "e"}) model.AppendRow(MakeItem(name));
    std::atomic<int> workerIndex{2};
    model.UseCurrentRowOf(&workerIndex);
    EXPECT_EQ(model.CurrentRow(), 2);
    ConvertItem* converting = model.Item(2);

    model.DeleteRow(0);  // before the current row
    EXPECT_EQ(workerIndex.load(), 1);
    EXPECT_EQ(model.Item(workerIndex), converting);
    model.DeleteRow(3);  // after it
    EXPECT_EQ(workerIndex.load(), 1);
    EXPECT_EQ(Sources(model), (std::vector<std::string>{"b", "c", "d"}));

    EXPECT_FALSE(model.MoveRow(1, 0));  // the row being converted never moves
    EXPECT_FALSE(model.MoveRow(0, 1));  // no change
    EXPECT_FALSE(model.MoveRow(0, 0));
    ConvertItem* moved = model.Item(0);
    EXPECT_TRUE(model.MoveRow(0, 3));   // b to the end, across the current row
    EXPECT_EQ(Sources(model), (std::vector<std::string>{"c", "d", "b"}));
    EXPECT_EQ(model.Item(2), moved);    // the same item, not a copy
    EXPECT_EQ(model.Item(workerIndex), converting);
    EXPECT_TRUE(model.MoveRow(2, 0));   // and back in front of it
    EXPECT_EQ(Sources(model), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(model.Item(workerIndex), converting);
    EXPECT_FALSE(model.MoveRow(2, 3));  // d after itself: no change
    model.UseCurrentRowOf(nullptr);
    EXPECT_EQ(model.CurrentRow(), -1);
}

TEST(FileListModel, SeveralWorkersRowsShiftAndKeepTheirOwnBars) {
    FileListModel model;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) model.AppendRow(MakeItem(name));
    std::atomic<int> first{2}, second{3}, last{3};
    model.TrackWorkerRows({&first, &second}, &last);
    EXPECT_TRUE(model.IsConvertingRow(2));
    EXPECT_TRUE(model.IsConvertingRow(3));
    EXPECT_FALSE(model.IsConvertingRow(1));

    // Each worker's row has a bar of its own; the single-worker figures stay put.
    model.SetRowStatus(2, kStatusConverting);
    model.SetRowStatus(3, kStatusPreparing);
    model.SetRowProgressTotal(2, 1000);
    model.SetRowProgressDone(2, 400);
    model.SetRowProgressTotal(3, 50);
    model.SetStatusText(3, "x", 10);
    EXPECT_EQ(model.BarOf(2).mode, kProgressConverting);
    EXPECT_EQ(model.BarOf(2).total, 1000);
    EXPECT_EQ(model.BarOf(2).done, 400);
    EXPECT_EQ(model.BarOf(3).mode, kProgressPreparing);
    EXPECT_EQ(model.BarOf(3).done, 10);
    EXPECT_EQ(model.BarOf(1).mode, kProgressNone);
    EXPECT_EQ(model.ProgressTotal(), 0);

    ConvertItem* a = model.Item(2);
    ConvertItem* b = model.Item(3);
    model.DeleteRow(0);
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 2);
    EXPECT_EQ(last.load(), 2);
    EXPECT_EQ(model.Item(first), a);
    EXPECT_EQ(model.Item(second), b);
    EXPECT_EQ(model.BarOf(1).done, 400);  // the bar travels with the row
    EXPECT_FALSE(model.MoveRow(1, 4));     // no worker's row moves
    EXPECT_FALSE(model.MoveRow(2, 0));
    EXPECT_TRUE(model.MoveRow(4, 0));      // f in front: everything shifts down one
    EXPECT_EQ(model.Item(first), a);
    EXPECT_EQ(model.Item(second), b);
    EXPECT_EQ(last.load(), 3);
    EXPECT_EQ(Sources(model), (std::vector<std::string>{"f", "b", "c", "d", "e"}));

    model.TrackWorkerRows({}, nullptr);
    EXPECT_FALSE(model.IsConvertingRow(2));
    EXPECT_EQ(model.BarOf(2).mode, kProgressNone);
    model.DeleteAll();
    EXPECT_EQ(last.load(), 3);  // no longer followed
}

TEST(FileListModel, CellsKeepTheirTextsWhenMoved) {
    FileListModel model;
    model.AppendRow(MakeItem("a", kStatusSucceeded));
    model.AppendRow(MakeItem("b"));
    model.SetCellText(0, kColumnInput, "a.mp4");
    model.SetCellText(0, kColumnOutput, "a.webm");
    model.SetCellText(0, kColumnLength, "00:00:02\n");
    model.SetRowStatus(0, kStatusSucceeded);
    ASSERT_TRUE(model.MoveRow(0, 2));
    EXPECT_EQ(model.CellText(1, kColumnInput), "a.mp4");
    EXPECT_EQ(model.CellText(1, kColumnOutput), "a.webm");
    EXPECT_EQ(model.CellText(1, kColumnLength), "00:00:02\n");
    EXPECT_EQ(model.CellText(1, kColumnStatus), "Succeeded!");
    EXPECT_EQ(model.RowIcon(1), kIconCheck);
}

TEST(FileListModel, EditedOutputNameIsOnlyARequest) {
    FileListModel model;
    model.AppendRow(MakeItem("a", kStatusSucceeded));
    model.SetCellText(0, kColumnOutput, "a.mp4");
    QSignalSpy edits(&model, &FileListModel::outputNameEdited);
    EXPECT_FALSE(model.setData(model.index(0, kColumnOutput), "b.mp4", Qt::EditRole));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][0].toInt(), 0);
    EXPECT_EQ(edits[0][1].toString(), "b.mp4");
    EXPECT_EQ(model.CellText(0, kColumnOutput), "a.mp4");
    EXPECT_FALSE(model.setData(model.index(0, kColumnInput), "x", Qt::EditRole));
    EXPECT_EQ(edits.count(), 1);
}
