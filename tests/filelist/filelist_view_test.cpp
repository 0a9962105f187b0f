// The file list control as a widget: columns, drawing, links, keys, row drags
// and in-place editing of the Output cell, on the offscreen platform.
#include "converter/filelist/cell_geometry.h"
#include "converter/filelist/file_list_delegate.h"
#include "converter/filelist/file_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace filelist;
using namespace converter;

namespace {

// Each test gets a fresh 1000x600 view, so selection, current row and drag state never carry over
// from one test to the next.
class FileListViewTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp skips the test body if the offscreen window is never exposed, instead of
    // letting pixel checks run on an unpainted viewport.
    void SetUp() override {
        view.resize(1000, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // After the first show, which fits the columns to the real client width.
        view.SetupColumns(QSize(160, 90), 1000);
    }

    // The Output cell gets text only when a status is given, e.g. Add("a.mp4", kStatusSucceeded)
    // sets Output to "a.mp4.out", the text the edit test expects in the editor. The returned value
    // is the row index from AppendRow.
    int Add(const std::string& name, int32_t status = kStatusNone, int32_t kind = kKindOther) {
        auto item = std::make_unique<ConvertItem>();
        item->sourcePath = "/videos/" + name;
        item->kind = kind;
        const int row = view.Model()->AppendRow(std::move(item));
        view.Model()->SetCellText(row, kColumnInput, QString::fromStdString(name));
        if (status != kStatusNone) {
            view.Model()->SetRowStatus(row, status);
            view.Model()->SetCellText(row, kColumnOutput, QString::fromStdString(name) + ".out");
        }
        return row;
    }

    // Geometry comes from the view itself, so hit points and pixel probes follow any column resize
    // or move.
    QRect Cell(int row, int column) { return view.visualRect(view.Model()->index(row, column)); }
    // Centred horizontally in the Length column, dy pixels below the row's top: h / 2 is the
    // middle, h - 5 the lower half and 3 the very top.
    QPoint RowPoint(int row, int dy) {
        const QRect cell = Cell(row, kColumnLength);
        return QPoint(cell.center().x(), cell.top() + dy);
    }

    // The event is sent straight to the viewport and handled before sendEvent returns. Moves carry
    // NoButton as the changing button, with `buttons` holding what is still pressed. A release
    // passes NoButton because nothing is held afterwards.
    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), view.viewport()->mapToGlobal(QPointF(pos)), button, buttons, mods);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // A press on `from`, moves towards `to` and a release there.
    void Drag(const QPoint& from, const QPoint& to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Integer division can leave a remainder, so after three quarter steps the last move goes
        // exactly to `to`. For example, y 35 to 255 gives a step of 55, so moves go to 90, 145,
        // 200 and then 255.
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i) Mouse(QEvent::MouseMove, from + step * i, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Reads the Input text of each row in model order, so after a drag the vector shows the new
    // row order.
    std::vector<QString> Names() {
        std::vector<QString> out;
        for (int i = 0; i < view.Model()->Count(); ++i) out.push_back(view.Model()->CellText(i, kColumnInput));
        return out;
    }

    // The grab is in viewport coordinates, the same as visualRect, so Cell rectangles index the
    // image directly.
    QImage Picture() { return view.viewport()->grab().toImage(); }

    FileListView view;
};

// Both edges of the area are included, points outside the image are skipped, and only RGB is
// compared with alpha masked off. Returns true at the first match.
bool HasColour(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

// Processes events every 10 ms until done() holds. After `ms` it returns false instead of failing,
// so each caller decides whether to assert.
template <typename F>
bool WaitUntil(F done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// A loose test for link text, so antialiased edge pixels of the blue word still count.
bool IsBlue(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 120 && qGreen(pixel) < 120; }

int CountBlue(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && IsBlue(image.pixel(x, y))) ++n;
    return n;
}

}  // namespace

// The thumbnail column is the thumbnail width plus 8 (160 gives 168, 100 gives 108). The row
// height is the thumbnail height plus 10 (60 gives 70). The last column takes what is left of the
// 1000-pixel client width: 1000 - 160 - 568 = 272, so all widths add up to 1000.
TEST_F(FileListViewTest, ColumnsAndRowHeight) {
    const QHeaderView* header = view.horizontalHeader();
    const int widths[] = {24, 168, 200, 200, 56, 80, 1000 - 160 - 568};
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
    view.SetupColumns(QSize(100, 60), 500);
    EXPECT_EQ(header->sectionSize(kColumnThumbnail), 108);
    EXPECT_EQ(header->sectionSize(kColumnStatus), 64);  // never below 64
    Add("a.mp4");
    EXPECT_EQ(view.rowHeight(0), 70);
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_EQ(view.property("controlId").toInt(), kFileListId);
}

TEST_F(FileListViewTest, PlayLinksAreHitOnlyWhereDrawn) {
    Add("a.mp4");
    Add("b.mp4", kStatusSucceeded);
    Add("c.mp4", kStatusFailed);
    // The link rectangle must be wide enough that its centre and a point 4 pixels right of it are
    // distinct places.
    const int width = view.LinkWidth();
    ASSERT_GT(width, 5);
    auto linkPoint = [&](int row, int column) { return LinkRect(Cell(row, column), width).center(); };
    // The Input link exists on every row, including one with no status. The Output link appears
    // only on the succeeded row.
    EXPECT_EQ(view.LinkAt(linkPoint(0, kColumnInput)), (LinkHit{0, kColumnInput}));
    EXPECT_EQ(view.LinkAt(linkPoint(1, kColumnOutput)), (LinkHit{1, kColumnOutput}));
    EXPECT_EQ(view.LinkAt(linkPoint(2, kColumnOutput)), std::nullopt);  // not succeeded
    EXPECT_EQ(view.LinkAt(linkPoint(0, kColumnOutput)), std::nullopt);
    // Right of the word and above the band: no link.
    EXPECT_EQ(view.LinkAt(LinkRect(Cell(0, kColumnInput), width).topRight() + QPoint(4, 0)), std::nullopt);
    EXPECT_EQ(view.LinkAt(Cell(0, kColumnInput).topLeft() + QPoint(6, 6)), std::nullopt);

    // What is hit is what is drawn.
    const QImage picture = Picture();
    // A threshold of more than 5 blue pixels tolerates antialiasing, while the failed row must
    // have none at all.
    EXPECT_GT(CountBlue(picture, LinkBand(Cell(0, kColumnInput))), 5);
    EXPECT_GT(CountBlue(picture, LinkBand(Cell(1, kColumnOutput))), 5);
    EXPECT_EQ(CountBlue(picture, LinkBand(Cell(2, kColumnOutput))), 0);

    // The signal carries row and column. Clicking where the failed row's link would be leaves the
    // count at 1.
    QSignalSpy links(&view, &FileListView::linkClicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint(1, kColumnOutput));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links[0][0].toInt(), 1);
    EXPECT_EQ(links[0][1].toInt(), kColumnOutput);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkPoint(2, kColumnOutput));
    EXPECT_EQ(links.count(), 1);
}

// Each key press emits exactly one command: plain Delete first, then Ctrl+Delete, each with its
// own id compared as given.
TEST_F(FileListViewTest, DeleteKeysSendRemoveCommands) {
    Add("a.mp4");
    view.setFocus();
    QSignalSpy commands(&view, &FileListView::command);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands[0][0].toInt(), 32791);
    EXPECT_EQ(commands[1][0].toInt(), 32801);
}

// Four rows cover a video, an audio-only file and two other files, so both the even and odd other
// rows are drawn.
TEST_F(FileListViewTest, NarrowColumnsAndEmptyThumbnails) {
    Add("a.mp4", kStatusNone, kKindVideo);
    Add("b.mp3", kStatusNone, kKindAudioOnly);
    Add("c.txt", kStatusNone, kKindOther);
    Add("d.txt", kStatusNone, kKindOther);
    QImage picture = Picture();
    // A video row without a picture shows a black box of the thumbnail size.
    const QRect box0 = ThumbnailRect(Cell(0, kColumnThumbnail), QSize(160, 90));
    // The box is placed 2 pixels in from the cell's left and 5 down. With a row height of 100 (90
    // + 10), that leaves 5 pixels above and below.
    EXPECT_EQ(box0, QRect(Cell(0, kColumnThumbnail).left() + 2, Cell(0, kColumnThumbnail).top() + 5, 160, 90));
    EXPECT_EQ(picture.pixel(box0.topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0u);
    EXPECT_NE(picture.pixel(box0.center()) & 0xFFFFFF, 0u);  // the film picture in the middle
    const QRect box1 = ThumbnailRect(Cell(1, kColumnThumbnail), QSize(160, 90));
    // An audio-only row also gets the black box.
    EXPECT_EQ(picture.pixel(box1.topLeft() + QPoint(3, 3)) & 0xFFFFFF, 0u);
    // Anything else: RGB 248 on odd rows, the background on even rows.
    const QRect box3 = ThumbnailRect(Cell(3, kColumnThumbnail), QSize(160, 90));
    EXPECT_EQ(picture.pixel(box3.center()) & 0xFFFFFF, qRgb(248, 248, 248) & 0xFFFFFF);
    // The frame one pixel outside, corners cut.
    EXPECT_EQ(picture.pixel(box0.left() + 10, box0.top() - 1) & 0xFFFFFF, kThumbnailFrameColour & 0xFFFFFF);
    EXPECT_NE(picture.pixel(box0.left() - 1, box0.top() - 1) & 0xFFFFFF, kThumbnailFrameColour & 0xFFFFFF);

    // A narrow thumbnail column squeezes the box to 2 pixels inside both edges.
    view.horizontalHeader()->resizeSection(kColumnThumbnail, 60);
    picture = Picture();
    const QRect cell = Cell(0, kColumnThumbnail);
    EXPECT_EQ(picture.pixel(cell.left() + 3, cell.center().y()) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.pixel(cell.right() - 2, cell.center().y()) & 0xFFFFFF, 0u);
    // The cell's last pixel column lies outside the squeezed box, so it is not black.
    EXPECT_NE(picture.pixel(cell.right(), cell.center().y()) & 0xFFFFFF, 0u);

    // A column narrower than 9 pixels shows only its background.
    view.horizontalHeader()->resizeSection(kColumnThumbnail, 8);
    picture = Picture();
    const QRect tiny = Cell(0, kColumnThumbnail);
    // At 8 pixels neither the black box nor its frame appears anywhere in the cell.
    EXPECT_FALSE(HasColour(picture, tiny, qRgb(0, 0, 0)));
    EXPECT_FALSE(HasColour(picture, tiny, kThumbnailFrameColour));
}

TEST_F(FileListViewTest, RowsDrawTheirBackgroundsAndThumbnails) {
    Add("a.mp4");
    Add("b.mp4");
    QImage thumb(160, 90, QImage::Format_RGB32);
    thumb.fill(qRgb(200, 30, 30));
    // The picture is already 160x90, so its centre pixel keeps the fill colour exactly.
    view.Model()->Item(0)->thumbnail = thumb;
    view.SelectRow(1);
    view.clearFocus();  // the selection shows without the focus too
    const QImage picture = Picture();
    const QRect thumbBox = ThumbnailRect(Cell(0, kColumnThumbnail), QSize(160, 90));
    EXPECT_EQ(picture.pixel(thumbBox.center()) & 0xFFFFFF, qRgb(200, 30, 30) & 0xFFFFFF);
    // Selected row: the gradient from 240,248,255 at its top.
    const QRect selected = Cell(1, kColumnLength);
    // The selected row's top pixel line carries the gradient's start colour even though the view
    // has no focus.
    EXPECT_EQ(picture.pixel(selected.left() + 2, selected.top()) & 0xFFFFFF, kSelectedTopColour & 0xFFFFFF);
    // The 1-pixel line along each row's bottom.
    EXPECT_EQ(picture.pixel(Cell(0, kColumnLength).left() + 2, Cell(0, kColumnLength).bottom()) & 0xFFFFFF,
              kRowLineColour & 0xFFFFFF);
}

// The bar needs the current row, the converting status and a nonzero total. With a total of 0 no
// track is drawn at all.
TEST_F(FileListViewTest, ProgressBarOnlyWithATotal) {
    Add("a.mp4");
    view.Model()->SetCurrentRow(0);
    view.Model()->SetRowStatus(0, kStatusConverting);
    view.Model()->SetProgressTotal(0);
    view.Model()->SetProgressDone(0);
    const QRect bar = ProgressBarRect(Cell(0, kColumnStatus));
    const QImage before = Picture();
    // The background is sampled before any bar exists, so the filled part can be told apart from
    // it later.
    const QColor background = before.pixel(bar.center());
    EXPECT_FALSE(HasColour(before, bar, qRgb(200, 200, 200)));  // no track edge without a total

    view.Model()->SetProgressTotal(1000);
    view.Model()->SetStatusText(0, "Converting...", 500);
    const QImage during = Picture();
    EXPECT_TRUE(HasColour(during, bar, qRgb(200, 200, 200)));  // the track's edge
    // The left part is filled (not the track colour), the right part is not.
    const QRgb left = during.pixel(bar.left() + 10, bar.top() + 2);
    const QRgb right = during.pixel(bar.right() - 10, bar.top() + 2);
    // The left and right samples differ, and the left one differs from the background, so only
    // part of the track is filled.
    EXPECT_NE(left, right);
    EXPECT_NE(QColor(left), background);

    // Rows other than the current one get no bar.
    Add("b.mp4");
    const QImage other = Picture();
    EXPECT_FALSE(HasColour(other, ProgressBarRect(Cell(1, kColumnStatus)), qRgb(200, 200, 200)));
}

TEST_F(FileListViewTest, DraggingRowsMovesThem) {
    for (const char* name : {"a", "b", "c", "d"}) Add(name);
    const int h = view.rowHeight(0);
    // Row 1 onto the lower half of the last row: to the end.
    view.SelectRow(0);
    // After the release, the dragged row is -1 and the drop target is cleared, so no drag state
    // lingers.
    Drag(RowPoint(0, h / 2), RowPoint(3, h - 5));
    EXPECT_EQ(Names(), (std::vector<QString>{"b", "c", "d", "a"}));
    EXPECT_EQ(view.DraggedRow(), -1);
    EXPECT_EQ(view.CurrentDropTarget(), std::nullopt);

    // Row 2 to the lower half of row 1: nothing changes.
    view.SelectRow(1);
    // Dropping after the row directly above leaves the row where it already is.
    Drag(RowPoint(1, h / 2), RowPoint(0, h - 5));
    EXPECT_EQ(Names(), (std::vector<QString>{"b", "c", "d", "a"}));

    // Upwards to the top.
    view.SelectRow(2);
    // Three pixels from row 0's top means a drop before row 0, so d moves to the front.
    Drag(RowPoint(2, h / 2), RowPoint(0, 3));
    EXPECT_EQ(Names(), (std::vector<QString>{"d", "b", "c", "a"}));

    // The row being converted does not move.
    view.Model()->SetCurrentRow(1);
    view.SelectRow(1);
    Drag(RowPoint(1, h / 2), RowPoint(3, h - 5));
    EXPECT_EQ(Names(), (std::vector<QString>{"d", "b", "c", "a"}));
    view.Model()->SetCurrentRow(-1);
}

TEST_F(FileListViewTest, DragShowsMarkerAndEmptiesTheDraggedRow) {
    for (const char* name : {"a", "b", "c"}) Add(name);
    const int h = view.rowHeight(0);
    view.SelectRow(0);
    Mouse(QEvent::MouseButtonPress, RowPoint(0, h / 2), Qt::LeftButton);
    // A 10-pixel move first, then a move into the lower part of row 2. That gives target row 2
    // with the flag set, and a marker line at that row's bottom edge.
    Mouse(QEvent::MouseMove, RowPoint(0, h / 2) + QPoint(0, 10), Qt::LeftButton);
    Mouse(QEvent::MouseMove, RowPoint(2, h - 4), Qt::LeftButton);
    EXPECT_EQ(view.DraggedRow(), 0);
    EXPECT_EQ(view.CurrentDropTarget(), (DropTarget{2, true}));
    const QImage picture = Picture();
    const QRect last = Cell(2, kColumnLength);
    EXPECT_EQ(picture.pixel(last.center().x(), last.bottom()) & 0xFFFFFF, kDropMarkerColour & 0xFFFFFF);
    // The dragged row is drawn empty (no text, no selection gradient).
    const QRect dragged = Cell(0, kColumnLength);
    // The bottom pixel line is left out, since the row separator is drawn there.
    EXPECT_FALSE(HasColour(picture, dragged.adjusted(0, 0, 0, -1), kSelectedTopColour));
    // Leaving the viewport to the right clears the target and shows the forbidden cursor.
    Mouse(QEvent::MouseMove, QPoint(view.viewport()->width() + 50, 10), Qt::LeftButton);
    EXPECT_EQ(view.CurrentDropTarget(), std::nullopt);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ForbiddenCursor);
    // Back inside over a place that changes nothing, and released there.
    Mouse(QEvent::MouseMove, RowPoint(0, 5), Qt::LeftButton);
    EXPECT_EQ(view.CurrentDropTarget(), std::nullopt);
    Mouse(QEvent::MouseButtonRelease, RowPoint(0, 5), Qt::NoButton);
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "b", "c"}));
}

TEST_F(FileListViewTest, DraggingOutRemovesAndStopsForTheCurrentRow) {
    for (const char* name : {"a", "b", "c"}) Add(name);
    const int h = view.rowHeight(0);
    // A point 40 pixels below the viewport. Releasing a dragged row there removes it.
    const QPoint outside(view.viewport()->width() / 2, view.viewport()->height() + 40);
    view.SelectRow(2);
    Drag(RowPoint(2, h / 2), outside);
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "b"}));
    // The header of column 0 shows the row count, which becomes "2" after the removal.
    EXPECT_EQ(view.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "2");

    // The row being converted: the window is asked to stop first.
    view.Model()->SetCurrentRow(1);
    std::vector<int> commands;
    // Stands in for the window: on the stop command it clears the current row within the emit, so
    // the view can then remove the row it asked about.
    QObject::connect(&view, &FileListView::command, &view, [&](int id) {
        commands.push_back(id);
        if (id == kCommandStop) view.Model()->SetCurrentRow(-1);  // the batch ends
    });
    view.SelectRow(1);
    Drag(RowPoint(1, h / 2), outside);
    EXPECT_EQ(commands, std::vector<int>{kCommandStop});
    EXPECT_EQ(Names(), (std::vector<QString>{"a"}));
}

TEST_F(FileListViewTest, OutputCellEditsOnlyOnConvertedRows) {
    Add("a.mp4", kStatusSucceeded);
    Add("b.mp4", kStatusFailed);
    QSignalSpy edits(view.Model(), &FileListModel::outputNameEdited);

    // A failed row opens no editor and leaves the edit row at -1.
    EXPECT_FALSE(view.EditOutputCell(1));  // not succeeded
    EXPECT_EQ(view.EditRow(), -1);
    ASSERT_TRUE(view.EditOutputCell(0));
    // The editor is a QLineEdit placed over the Output cell, prefilled with the current output
    // text.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a.mp4.out");
    EXPECT_EQ(editor->geometry(), Cell(0, kColumnOutput));
    editor->setText("renamed.mp4");
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits up to 3 s for the signal, so a commit delivered through the event loop still counts.
    // Its second argument is the new name, and after the commit both edit row and edit column
    // return to -1.
    WaitUntil([&] { return edits.count() == 1; });
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits[0][1].toString(), "renamed.mp4");
    EXPECT_EQ(view.EditRow(), -1);
    EXPECT_EQ(view.EditColumn(), -1);

    // A click on a selected succeeded row's Output label opens the edit too,
    // a click on an unselected one only selects.
    view.SelectRow(1);
    const QPoint label = Cell(0, kColumnOutput).topLeft() + QPoint(10, 10);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, label);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(view.viewport()->findChild<QLineEdit*>(), nullptr);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, label);
    EXPECT_EQ(view.EditRow(), 0);
    EXPECT_EQ(view.EditColumn(), kColumnOutput);
    // The edit row and column are set at once, but the editor may appear only later, hence the
    // wait. Escape then cancels, and the edit count stays at 1.
    ASSERT_TRUE(WaitUntil([&] { return view.viewport()->findChild<QLineEdit*>() != nullptr; }));
    QTest::keyClick(view.viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(edits.count(), 1);
}

// With nothing selected the first selected row is -1. SelectAllRows lists rows in ascending order.
// SelectRow replaces the selection, since the first selected row becomes 2, not 0.
TEST_F(FileListViewTest, SelectionHelpers) {
    for (const char* name : {"a", "b", "c"}) Add(name);
    EXPECT_EQ(view.FirstSelectedRow(), -1);
    view.SelectAllRows();
    EXPECT_EQ(view.SelectedRows(), (std::vector<int>{0, 1, 2}));
    view.SelectRow(2);
    EXPECT_EQ(view.FirstSelectedRow(), 2);
}
