/*
 * Shows the file list as a table over its own model and delegate, and turns mouse and keyboard
 * input into row drags, link clicks, edits and commands for the window. A row drag runs from
 * mousePressEvent through mouseMoveEvent. StartRowDrag renders the row into a floating picture,
 * MoveRowDrag follows the pointer and keeps dropTarget_, and EndRowDrag moves the row, removes it
 * when dropped outside, or does nothing. editRow_ and editColumn_ name the one cell an edit may
 * open in; clicks arm them and edit() checks them.
 */
#include "converter/filelist/file_list_view.h"

#include "converter/filelist/cell_geometry.h"
#include "converter/filelist/file_list_delegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace filelist {

FileListView::FileListView(QWidget* parent)
    : QTableView(parent), model_(new FileListModel(this)), delegate_(new FileListDelegate(this)) {
    setObjectName(QStringLiteral("fileList"));
    setProperty("controlId", kFileListId);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts on a click in a selected cell, and edit() narrows this further to the armed
    // Output cell.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setShowGrid(false);
    setWordWrap(true);
    setMouseTracking(true);
    setDragEnabled(false);
    // Files dropped from outside go to the window, which adds them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(0);
    connect(model_, &FileListModel::busyChanged, this, [this] { viewport()->update(); });
    MeasureLinks();
    // 800 is a first width for the Status column; showEvent fits the columns again once the
    // viewport has a real width.
    SetupColumns(thumbnail_, 800);
}

FileListView::~FileListView() {
    if (dragImage_) delete dragImage_;
}

void FileListView::SetupColumns(const QSize& thumbnail, int clientWidth) {
    thumbnail_ = thumbnail;
    QHeaderView* header = horizontalHeader();
    header->resizeSection(kColumnState, 24);
    header->resizeSection(kColumnThumbnail, thumbnail.width() + 8);
    header->resizeSection(kColumnInput, 200);
    header->resizeSection(kColumnOutput, 200);
    header->resizeSection(kColumnLength, 56);
    header->resizeSection(kColumnSize, 80);
    // The other columns sum to 568 plus the thumbnail width, so Status takes the remaining width,
    // at least 64. Example: client width 800 and thumbnail width 96 give 800 - 96 - 568 = 136.
    header->resizeSection(kColumnStatus, std::max(64, clientWidth - thumbnail.width() - 568));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(thumbnail.height() + kRowExtraHeight);
}

void FileListView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Only the first show with a non-zero viewport width refits the columns.
    if (!columnsFitted_ && viewport()->width() > 0) {
        columnsFitted_ = true;
        SetupColumns(thumbnail_, viewport()->width());
    }
}

void FileListView::MeasureLinks() {
    // linkWidth_ must use the same underlined font the delegate draws Play with, so it is measured
    // again on every font change.
    linkWidth_ = QFontMetrics(LinkFont()).horizontalAdvance(QStringLiteral("Play"));
}

QFont FileListView::LinkFont() const {
    QFont link = font();
    link.setUnderline(true);
    return link;
}

void FileListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) MeasureLinks();
    QTableView::changeEvent(event);
}

int FileListView::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> FileListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // Rows come out ascending without duplicates, so FirstSelectedRow is the lowest selected row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void FileListView::SelectAllRows() {
    selectAll();
    setFocus(Qt::ShortcutFocusReason);
}

void FileListView::SelectRow(int row) {
    if (row < 0 || row >= model_->Count()) return;
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::RemoveRow(int row) {
    const converter::ConvertItem* item = model_->Item(row);
    if (!item) return;
    if (model_->IsConvertingRow(row)) {
        // The worker must let go of the item before the row goes.
        emit command(kCommandStop);
        // The item is looked up again, since handling the stop command may have changed the rows;
        // if no row holds it any longer, nothing is deleted.
        row = model_->RowOfItem(item);
        if (row < 0) return;
    }
    model_->DeleteRow(row);
}

bool FileListView::EditOutputCell(int row) {
    if (row < 0 || row >= model_->Count()) return false;
    // The cell is armed before edit() is called, because edit() opens only the armed cell; on
    // failure it is disarmed again.
    editRow_ = row;
    editColumn_ = kColumnOutput;
    const QModelIndex index = model_->index(row, kColumnOutput);
    scrollTo(index);
    if (edit(index, QAbstractItemView::AllEditTriggers, nullptr)) return true;
    editRow_ = editColumn_ = -1;
    return false;
}

bool FileListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the chosen Output cell of a converted row can be edited.
    if (index.isValid() && trigger != QAbstractItemView::NoEditTriggers) {
        const bool allowed = index.row() == editRow_ && index.column() == editColumn_ &&
                             editColumn_ == kColumnOutput &&
                             index.data(kStatusRole).toInt() == converter::kStatusSucceeded;
        if (!allowed) return false;
    }
    return QTableView::edit(index, trigger, event);
}

void FileListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Closing any editor disarms the edit cell, so the next edit has to be armed afresh.
    editRow_ = editColumn_ = -1;
}

// This applies the same rules the delegate uses to draw Play: Input or Output column, a non-empty
// name, Output only when succeeded, and a cell at least kMinDrawnCellWidth wide.
std::optional<LinkHit> FileListView::LinkAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return std::nullopt;
    const int column = index.column();
    if (column != kColumnInput && column != kColumnOutput) return std::nullopt;
    if (index.data(Qt::DisplayRole).toString().isEmpty()) return std::nullopt;
    if (column == kColumnOutput && index.data(kStatusRole).toInt() != converter::kStatusSucceeded)
        return std::nullopt;
    const QRect cell = visualRect(index);
    if (cell.width() < kMinDrawnCellWidth) return std::nullopt;
    if (!LinkRect(cell, linkWidth_).contains(pos)) return std::nullopt;
    return LinkHit{index.row(), column};
}

void FileListView::UpdateHoverCursor(const QPoint& pos) {
    if (LinkAt(pos))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        // The keypad flag is masked out so the keypad's Delete acts the same; Delete alone
        // removes, Ctrl+Delete removes all, and while an editor is open the key goes to the base
        // class.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            emit command(kCommandRemove);
            return;
        }
        if (mods == Qt::ControlModifier) {
            emit command(kCommandRemoveAll);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPos_ = pos;
        const QModelIndex index = indexAt(pos);
        // Whether the pressed row was already selected before this press decides, on release,
        // whether the click may arm an edit.
        rowSelectedAtPress_ = index.isValid() && selectionModel()->isRowSelected(index.row(), QModelIndex());
    }
    UpdateHoverCursor(pos);
    QTableView::mousePressEvent(event);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Once a drag runs, every move goes to it and the base class sees none.
    if (draggedRow_ >= 0) {
        MoveRowDrag(pos);
        return;
    }
    // A drag starts only with the left button held since a press in the list, no open editor, some
    // row selected, and a move of at least the start drag distance; the dragged row is the first
    // selected one, not necessarily the pressed one.
    if (pressed_ && (event->buttons() & Qt::LeftButton) && state() != QAbstractItemView::EditingState &&
        FirstSelectedRow() >= 0 &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        StartRowDrag(pos);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) UpdateHoverCursor(pos);
    QTableView::mouseMoveEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) pressed_ = false;
    if (draggedRow_ >= 0 && event->button() == Qt::LeftButton) {
        EndRowDrag(pos);
        QTableView::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A link click disarms editing and is reported after the base class has handled the
        // release.
        if (const std::optional<LinkHit> link = LinkAt(pos)) {
            editRow_ = editColumn_ = -1;
            QTableView::mouseReleaseEvent(event);
            emit linkClicked(link->row, link->column);
            return;
        }
        editRow_ = editColumn_ = -1;
        const QModelIndex index = indexAt(pos);
        // A click on a cell of a row that was already selected at press arms that cell; edit()
        // still accepts only an Output cell of a succeeded row.
        if (index.isValid() && index.column() != kColumnState && rowSelectedAtPress_ &&
            state() != QAbstractItemView::EditingState) {
            editRow_ = index.row();
            editColumn_ = index.column();
        }
    }
    QTableView::mouseReleaseEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    editRow_ = editColumn_ = -1;
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit doubleClickedList();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // From the keyboard, the menu opens at the centre of the first selected row when that centre
    // is visible, and otherwise at the viewport's top left corner.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        QPoint local(0, 0);
        const int row = FirstSelectedRow();
        if (row >= 0) {
            const QRect rowRect = visualRect(model_->index(row, 0)).united(
                visualRect(model_->index(row, kColumnCount - 1)));
            if (viewport()->rect().contains(rowRect.center())) local = rowRect.center();
        }
        at = viewport()->mapToGlobal(local);
    }
    emit contextMenuWanted(at);
    event->accept();
}

std::vector<RowBox> FileListView::RowBoxes() const {
    std::vector<RowBox> boxes;
    // Boxes are in viewport coordinates: left follows horizontal scrolling and right spans all
    // sections, so rows scrolled out of view get boxes outside the viewport.
    const int left = -horizontalOffset();
    const int right = left + horizontalHeader()->length();
    boxes.reserve(model_->Count());
    for (int row = 0; row < model_->Count(); ++row) {
        const int top = rowViewportPosition(row);
        boxes.push_back({left, top, right, top + rowHeight(row)});
    }
    return boxes;
}

QPixmap FileListView::RenderRow(int row) {
    // The picture is no wider than the viewport or the header, and at least 1 by 1 pixel.
    const int width = std::max(1, std::min(horizontalHeader()->length(), viewport()->width()));
    const int height = std::max(1, rowHeight(row));
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // This is set around the painting so PaintCell draws each cell selected, without the row line
    // or the empty place.
    renderingDragImage_ = true;
    QHeaderView* header = horizontalHeader();
    // Columns are painted in visual order at their viewport positions, so the picture matches the
    // row as shown.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        const QRect cell(header->sectionViewportPosition(column), 0, header->sectionSize(column), height);
        delegate_->PaintCell(&painter, cell, model_->index(row, column), true);
    }
    renderingDragImage_ = false;
    painter.end();
    // White is the drag image's transparent colour.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

void FileListView::StartRowDrag(const QPoint& pos) {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    const QPixmap picture = RenderRow(row);
    draggedRow_ = row;
    dropTarget_.reset();
    // The picture keeps the pointer's offset into the row, so it first covers the row itself.
    // Example: a press at (150, 70) on a row whose top is 60 gives the offset (150, 10).
    dragOffset_ = QPoint(pos.x(), pos.y() - rowViewportPosition(row));
    // A frameless tooltip window that lets mouse input pass through, so the view keeps receiving
    // the drag's events.
    dragImage_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragImage_->setAttribute(Qt::WA_ShowWithoutActivating);
    dragImage_->setPixmap(picture);
    dragImage_->resize(picture.size());
    dragImage_->move(viewport()->mapToGlobal(pos) - dragOffset_);
    dragImage_->show();
    viewport()->update();
    MoveRowDrag(pos);
}

void FileListView::MoveRowDrag(const QPoint& pos) {
    if (dragImage_) dragImage_->move(viewport()->mapToGlobal(pos) - dragOffset_);
    const bool inside = viewport()->rect().contains(pos);
    UpdateMarker(ComputeDropTarget(RowBoxes(), pos.x(), pos.y(), inside, draggedRow_));
    // The cursor is a move cursor over a valid target, an arrow inside the list without one, and
    // forbidden outside, where a drop removes the row.
    if (dropTarget_)
        viewport()->setCursor(Qt::DragMoveCursor);
    else if (inside)
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(Qt::ForbiddenCursor);
}

void FileListView::EndRowDrag(const QPoint& pos) {
    if (dragImage_) {
        dragImage_->hide();
        dragImage_->deleteLater();
    }
    const std::optional<DropTarget> target = dropTarget_;
    UpdateMarker(std::nullopt);
    const int dragged = draggedRow_;
    draggedRow_ = -1;
    viewport()->unsetCursor();
    if (target) {
        const int destination = DropDestination(*target);
        // MovedRowPosition refuses moves that change nothing and moves of the current row; MoveRow
        // checks again and also refuses the workers' rows.
        if (MovedRowPosition(dragged, destination, model_->CurrentRow()) >= 0) model_->MoveRow(dragged, destination);
    } else if (!viewport()->rect().contains(pos)) {
        RemoveRow(dragged);
    }
    viewport()->update();
}

QRect FileListView::MarkerRect(const DropTarget& target) const {
    const std::vector<RowBox> boxes = RowBoxes();
    if (target.row < 0 || target.row >= static_cast<int>(boxes.size())) return {};
    const RowBox& box = boxes[target.row];
    const bool first = target.row == 0 && !target.after;
    const bool last = target.row == static_cast<int>(boxes.size()) - 1 && target.after;
    // Example: a boundary between rows at y 60 gives a 2-pixel marker over 59 and 60; the list's
    // top edge gets 1 pixel at the first row's top, and its bottom edge gets 1 pixel on the last
    // row's bottom pixel.
    const int thickness = first || last ? 1 : 2;
    // On the boundary: half above and half below it, inside the list at its ends.
    int y = target.after ? box.bottom : box.top;
    if (first) y = box.top;
    else if (last) y = box.bottom - 1;
    else y -= 1;
    return QRect(box.left, y, box.right - box.left, thickness);
}

void FileListView::UpdateMarker(const std::optional<DropTarget>& target) {
    if (target == dropTarget_) return;
    // The old and the new marker areas are both repainted, with a pixel to spare above and below.
    if (dropTarget_) viewport()->update(MarkerRect(*dropTarget_).adjusted(0, -1, 0, 1));
    dropTarget_ = target;
    if (dropTarget_) viewport()->update(MarkerRect(*dropTarget_).adjusted(0, -1, 0, 1));
}

void FileListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!dropTarget_) return;
    QPainter painter(viewport());
    // The marker is painted over the rows after the base class has drawn them.
    painter.fillRect(MarkerRect(*dropTarget_), QColor(kDropMarkerColour));
}

}  // namespace filelist
