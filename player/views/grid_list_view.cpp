/*
 * Implements CGridListView, a scroll area that lays cells out through GridMetrics in content
 * coordinates and shifts them by the vertical scroll bar's value to get viewport coordinates.
 * Selection and focus (the current index) live in a QItemSelectionModel, and the Shift anchor is a
 * persistent index, so all three follow the model's rows. The hot cell is a plain row number,
 * which model changes reset to -1. Model signals, resizes and metric changes lead to
 * RelayoutAndUpdate, which recomputes the scroll range and repaints. paintEvent then asks the
 * metrics which cells meet the dirty band and hands each one to the subclass's DrawCell.
 */
#include "player/views/grid_list_view.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace player {

// Mouse tracking delivers moves with no button held, which keeps the hot cell current. Opaque
// painting is possible because paintEvent fills the dirty area itself. Cells are laid out from the
// viewport's width, so the horizontal bar stays off.
CGridListView::CGridListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    metrics_.viewportWidth = viewport()->width();
}

// The previous selection model is deleted and replaced, so selection, focus and anchor start empty
// for the new model. A structural change clears hot_ because the same row number may now name
// another entry.
void CGridListView::SetModel(QAbstractItemModel* model) {
    model_ = model;
    delete selection_;
    selection_ = new QItemSelectionModel(model_, this);
    const auto changed = [this] {
        hot_ = -1;
        RelayoutAndUpdate();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model_, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model_, &QAbstractItemModel::modelReset, this, changed);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                // Only the changed rows are repainted, and UpdateCell skips any that lie outside
                // the viewport.
                for (int row = first.row(); row <= last.row(); ++row)
                    UpdateCell(row);
            });
    // A selection or focus change repaints the whole viewport rather than single cells.
    connect(selection_, &QItemSelectionModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(selection_, &QItemSelectionModel::currentChanged, viewport(), qOverload<>(&QWidget::update));
    RelayoutAndUpdate();
}

int CGridListView::Count() const { return model_ ? model_->rowCount() : 0; }

QModelIndex CGridListView::ModelIndex(int row) const { return model_ ? model_->index(row, 0) : QModelIndex(); }

// Style and thumbnail size move every cell, so the focused one is brought back into view after the
// relayout.
void CGridListView::SetMetrics(int style, QSize thumbnail, bool showTitle) {
    metrics_.style = style;
    metrics_.thumbnail = thumbnail;
    metrics_.showTitle = showTitle;
    RelayoutAndUpdate();
    EnsureVisible(FocusIndex());
}

// Converts content to viewport coordinates: a cell at y=300 with the bar at 200 is drawn at y=100.
QRect CGridListView::CellRect(int index) const {
    return metrics_.CellRect(index).translated(0, -verticalScrollBar()->value());
}

// The reverse of CellRect: the scroll value is added back before the metrics test the point.
int CGridListView::HitTest(QPoint viewportPos) const {
    return metrics_.HitTest(viewportPos + QPoint(0, verticalScrollBar()->value()), Count());
}

std::pair<int, int> CGridListView::VisibleRange() const {
    return metrics_.VisibleRange(verticalScrollBar()->value(), viewport()->height(), Count());
}

bool CGridListView::IsSelected(int index) const {
    return selection_ && selection_->isRowSelected(index, QModelIndex());
}

// Rows are collected range by range, then sorted and deduplicated, which gives the ascending list
// without repeats that the header promises.
std::vector<int> CGridListView::SelectedIndexes() const {
    std::vector<int> rows;
    if (!selection_)
        return rows;
    for (const QItemSelectionRange& range : selection_->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The smallest top row over all ranges, or -1 with no selection or no selection model.
int CGridListView::FirstSelected() const {
    int first = -1;
    if (selection_)
        for (const QItemSelectionRange& range : selection_->selection())
            if (first < 0 || range.top() < first)
                first = range.top();
    return first;
}

// An index outside 0..Count()-1 clears the selection instead of selecting anything.
void CGridListView::SelectOnly(int index) {
    if (!selection_)
        return;
    if (index < 0 || index >= Count()) {
        selection_->clearSelection();
        return;
    }
    selection_->select(ModelIndex(index), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CGridListView::SelectAll() {
    if (!selection_ || Count() == 0)
        return;
    selection_->select(QItemSelection(ModelIndex(0), ModelIndex(Count() - 1)),
                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CGridListView::ClearSelection() {
    if (selection_)
        selection_->clearSelection();
}

int CGridListView::FocusIndex() const {
    return selection_ && selection_->currentIndex().isValid() ? selection_->currentIndex().row() : -1;
}

// NoUpdate moves the current index without touching the selection.
void CGridListView::SetFocusIndex(int index, bool keepAnchor) {
    if (!selection_)
        return;
    selection_->setCurrentIndex(ModelIndex(index), QItemSelectionModel::NoUpdate);
    if (!keepAnchor)
        anchor_ = ModelIndex(index);
}

// Both the old and the new hot cell are repainted; UpdateCell ignores -1.
void CGridListView::SetHotIndex(int index) {
    if (index == hot_)
        return;
    UpdateCell(hot_);
    hot_ = index;
    UpdateCell(hot_);
}

// Scrolls by the least amount needed, keeping a kCellGap margin in grid style. Example: cell rows
// 500..599, viewport 400 high, bar at 0: 599+1+8 = 608 > 400, so the bar moves to 208.
void CGridListView::EnsureVisible(int index) {
    if (index < 0 || index >= Count())
        return;
    const QRect cell = metrics_.CellRect(index);
    const int margin = metrics_.IsGrid() ? kCellGap : 0;
    QScrollBar* bar = verticalScrollBar();
    if (cell.top() - margin < bar->value())
        bar->setValue(cell.top() - margin);
    else if (cell.bottom() + 1 + margin > bar->value() + viewport()->height())
        bar->setValue(cell.bottom() + 1 + margin - viewport()->height());
}

void CGridListView::UpdateCell(int index) {
    if (index < 0 || index >= Count())
        return;
    const QRect rect = CellRect(index);
    if (rect.intersects(viewport()->rect()))
        viewport()->update(rect);
}

// The width is copied first because the column count and cell size that the scroll range depends
// on are derived from it.
void CGridListView::RelayoutAndUpdate() {
    metrics_.viewportWidth = viewport()->width();
    UpdateScrollBars();
    viewport()->update();
    emit layoutChanged();
}

// With content 1000 high and a page of 400 the range is 0..600; content shorter than the viewport
// gives 0..0. One step scrolls one grid row plus its gap, or one list row.
void CGridListView::UpdateScrollBars() {
    QScrollBar* bar = verticalScrollBar();
    const int content = metrics_.ContentHeight(Count());
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setSingleStep(metrics_.IsGrid() ? metrics_.CellSize().height() + kCellGap : kListRowHeight);
    bar->setRange(0, std::max(0, content - page));
}

void CGridListView::DrawBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, palette().base());
}

// The dirty rect's top is moved into content coordinates to find the candidate cells. Each cell is
// checked against the rect again because a band can hold cells that lie beside a narrow dirty
// area. lastPainted_ counts only the cells actually drawn.
void CGridListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    DrawBackground(painter, dirty);
    const int top = verticalScrollBar()->value();
    const auto [first, last] = metrics_.VisibleRange(top + dirty.top(), dirty.height(), Count());
    const int focus = FocusIndex();
    lastPainted_ = 0;
    for (int index = first; index <= last; ++index) {
        const QRect rect = CellRect(index);
        if (!rect.intersects(dirty))
            continue;
        DrawCell(painter, index, rect, {IsSelected(index), index == focus, index == hot_});
        ++lastPainted_;
    }
}

void CGridListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The focus is read before the relayout changes the columns, then scrolled back into view.
    const int focus = FocusIndex();
    RelayoutAndUpdate();
    EnsureVisible(focus);
}

void CGridListView::scrollContentsBy(int, int) {
    // The cell under a still mouse changes as the cells move.
    if (hot_ >= 0 || viewport()->underMouse())
        SetHotIndex(viewport()->underMouse() ? HitTest(viewport()->mapFromGlobal(QCursor::pos())) : -1);
    // The whole viewport is repainted after a scroll rather than moving pixels.
    viewport()->update();
    emit layoutChanged();
}

// Non-arrow keys return false so keyPressEvent can pass them to the base class. A negative target
// consumes the key without changing anything. Ctrl moves only the focus. Shift selects from the
// anchor to the target. A plain arrow moves focus, anchor and a single selection together.
bool CGridListView::HandleArrowKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int focus = FocusIndex();
    const int target = ArrowTarget(key, focus, Count(), Columns());
    if (target < 0)
        return true;
    if (modifiers & Qt::ControlModifier) {
        SetFocusIndex(target, true);
    } else if (modifiers & Qt::ShiftModifier) {
        // With no anchor, the range starts at the focus, or at row 0 when nothing has focus.
        // Example: focus 3, target 4 selects rows 3..4 and records 3 as the anchor.
        const int anchor = anchor_.isValid() ? anchor_.row() : std::max(focus, 0);
        SetFocusIndex(target, true);
        selection_->select(QItemSelection(ModelIndex(std::min(anchor, target)), ModelIndex(std::max(anchor, target))),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!anchor_.isValid())
            anchor_ = ModelIndex(anchor);
    } else {
        SetFocusIndex(target);
        SelectOnly(target);
    }
    EnsureVisible(target);
    return true;
}

// A click on empty space clears the selection unless Ctrl or Shift is held. Shift selects from the
// anchor and keeps it, and Ctrl+Shift adds that range to the existing selection. Ctrl alone
// toggles the row and makes it the anchor.
void CGridListView::ClickSelect(int index, Qt::KeyboardModifiers modifiers) {
    if (!selection_)
        return;
    if (index < 0) {
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            ClearSelection();
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        const int anchor = anchor_.isValid() ? anchor_.row() : index;
        const auto mode = (modifiers & Qt::ControlModifier) ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::ClearAndSelect;
        selection_->select(QItemSelection(ModelIndex(std::min(anchor, index)), ModelIndex(std::max(anchor, index))),
                           mode | QItemSelectionModel::Rows);
        SetFocusIndex(index, true);
        if (!anchor_.isValid())
            anchor_ = ModelIndex(anchor);
    } else if (modifiers & Qt::ControlModifier) {
        selection_->select(ModelIndex(index), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        SetFocusIndex(index);
    } else {
        SelectOnly(index);
        SetFocusIndex(index);
    }
}

void CGridListView::keyPressEvent(QKeyEvent* event) {
    if (!HandleArrowKey(event->key(), event->modifiers()))
        QAbstractScrollArea::keyPressEvent(event);
}

void CGridListView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int index = HitTest(event->position().toPoint());
    // A right click on a selected cell leaves the selection as it is. A right click on an
    // unselected cell or on empty space selects as a left click would. Other buttons never change
    // the selection.
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && !IsSelected(index)))
        ClickSelect(index, event->modifiers());
}

void CGridListView::mouseMoveEvent(QMouseEvent* event) {
    SetHotIndex(HitTest(event->position().toPoint()));
}

void CGridListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focused cell is repainted whenever the widget gains or loses keyboard focus.
    UpdateCell(FocusIndex());
}

void CGridListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    UpdateCell(FocusIndex());
}

bool CGridListView::viewportEvent(QEvent* event) {
    // Leaving the viewport clears the hot cell; the event still reaches the base class.
    if (event->type() == QEvent::Leave)
        SetHotIndex(-1);
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace player
