// Where the cells of a grid-or-list view lie, as pure functions of the style,
// the thumbnail size and the viewport's width. Positions are in content
// coordinates (the scrolled area), so they hold for any scroll offset.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace player {

constexpr int kStyleGrid = 1;
constexpr int kStyleList = 2;
constexpr int kCellGap = 8;         // between grid cells and around them
constexpr int kListRowHeight = 20;
constexpr int kThumbnailInset = 5;  // the thumbnail area inside a grid cell

struct GridMetrics {
    int style = kStyleGrid;
    QSize thumbnail{160, 90};
    bool showTitle = true;
    int viewportWidth = 0;

    bool IsGrid() const { return style == kStyleGrid; }
    // A grid cell, or a list row as wide as the viewport.
    QSize CellSize() const;
    // At least one.
    int Columns() const;
    QRect CellRect(int index) const;
    int ContentHeight(int count) const;
    // The cell under a point, -1 between cells or past the last one.
    int HitTest(QPoint pos, int count) const;
    // The first and last index that meet the band [top, top + height); first > last when none.
    std::pair<int, int> VisibleRange(int top, int height, int count) const;
    // The grid cell's thumbnail area.
    QRect ThumbnailRect(const QRect& cell) const;
    // A drop marker runs between cells across the rows when several columns show.
    bool VerticalMarker() const { return IsGrid() && Columns() > 1; }
    // Where an entry dropped at `pos` would go: the index it is inserted before (0..count).
    int DropSlot(QPoint pos, int count) const;
    // The white line 2 pixels wide that shows a drop slot.
    QRect DropMarker(int slot, int count) const;
};

// The focus after an arrow key: Left and Right by one entry, Up and Down by a
// row, staying inside the list. `key` is a Qt::Key.
int ArrowTarget(int key, int focus, int count, int columns);

// The place an entry moved from `from` to drop slot `slot` ends up at.
inline int MoveDestination(int from, int slot) { return slot > from ? slot - 1 : slot; }

}  // namespace player
