// A grid or list of cells over the rows of a list model: cell geometry for
// both styles, selection (kept in a QItemSelectionModel so it follows the rows
// through inserts, moves and removals), the focused and the hot cell, the
// arrow keys, scrolling and hit testing. Only the cells that meet the visible
// area are drawn, each through DrawCell, so a long list scrolls smoothly.
#pragma once

#include "player/views/grid_geometry.h"

#include <QAbstractScrollArea>
#include <QItemSelectionModel>

#include <vector>

class QAbstractItemModel;

namespace player {

class CGridListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct CellState {
        bool selected = false;
        bool focused = false;
        bool hot = false;
    };

    explicit CGridListView(QWidget* parent = nullptr);

    void SetModel(QAbstractItemModel* model);
    QItemSelectionModel* Selection() const { return selection_; }
    int Count() const;

    // Style, thumbnail size and titles; the viewport's width is the view's own.
    void SetMetrics(int style, QSize thumbnail, bool showTitle);
    const GridMetrics& Metrics() const { return metrics_; }
    int Columns() const { return metrics_.Columns(); }

    // In viewport coordinates.
    QRect CellRect(int index) const;
    int HitTest(QPoint viewportPos) const;
    std::pair<int, int> VisibleRange() const;

    bool IsSelected(int index) const;
    std::vector<int> SelectedIndexes() const;  // ascending
    int FirstSelected() const;
    void SelectOnly(int index);
    void SelectAll();
    void ClearSelection();
    int FocusIndex() const;
    // The focus (also the anchor of Shift selections unless `keepAnchor`).
    void SetFocusIndex(int index, bool keepAnchor = false);
    int HotIndex() const { return hot_; }
    void SetHotIndex(int index);
    void EnsureVisible(int index);
    void UpdateCell(int index);

    // Cells drawn by the last paint, for tests and benchmarks.
    int LastPaintedCells() const { return lastPainted_; }

signals:
    // The cells moved: a resize, a scroll, a new style or a change of the rows.
    void layoutChanged();

protected:
    virtual void DrawCell(QPainter& painter, int index, const QRect& rect, const CellState& state) = 0;
    // Everything that is not a cell; by default the palette's base colour.
    virtual void DrawBackground(QPainter& painter, const QRect& rect);
    // The arrow keys move the focus and the selection; Qt::Key values.
    bool HandleArrowKey(int key, Qt::KeyboardModifiers modifiers);
    // Selection by a click on `index` (-1: empty space) as lists do it.
    void ClickSelect(int index, Qt::KeyboardModifiers modifiers);
    void RelayoutAndUpdate();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateScrollBars();
    QModelIndex ModelIndex(int row) const;

    QAbstractItemModel* model_ = nullptr;
    QItemSelectionModel* selection_ = nullptr;
    GridMetrics metrics_;
    int hot_ = -1;
    QPersistentModelIndex anchor_;
    int lastPainted_ = 0;
};

}  // namespace player
