/*
 * Computes the layout of a playlist view that is either a single column of fixed-height rows or a
 * grid of thumbnail cells separated by kCellGap. The cell size and column count follow from the
 * thumbnail size, the title flag and the viewport width. Cell rectangles, hit testing, visible
 * ranges, drop slots and drop markers are all derived from them, so they share the same
 * coordinates. ArrowTarget moves through the same row-major order.
 */
#include "player/views/grid_geometry.h"

#include <algorithm>

namespace player {

QSize GridMetrics::CellSize() const {
    if (!IsGrid())
        return {std::max(viewportWidth, 1), kListRowHeight};
    // For example, a 160x90 thumbnail with titles gives a 170x130 cell.
    return {thumbnail.width() + 10, thumbnail.height() + (showTitle ? 40 : 10)};
}

int GridMetrics::Columns() const {
    if (!IsGrid())
        return 1;
    const int step = CellSize().width() + kCellGap;
    // One gap is kept at the left edge, and there is always at least one column. For example, with
    // a gap of 10, a viewport 700 wide and cells 170 wide: (700 - 10) / 180 = 3 columns.
    return std::max(1, (viewportWidth - kCellGap) / step);
}

QRect GridMetrics::CellRect(int index) const {
    const QSize size = CellSize();
    if (!IsGrid())
        return {0, index * kListRowHeight, size.width(), size.height()};
    const int columns = Columns();
    const int row = index / columns, column = index % columns;
    return {kCellGap + column * (size.width() + kCellGap), kCellGap + row * (size.height() + kCellGap),
            size.width(), size.height()};
}

int GridMetrics::ContentHeight(int count) const {
    if (count <= 0)
        return 0;
    if (!IsGrid())
        return count * kListRowHeight;
    // Rounds up, so 7 items in 3 columns need 3 rows.
    const int rows = (count + Columns() - 1) / Columns();
    return kCellGap + rows * (CellSize().height() + kCellGap);
}

int GridMetrics::HitTest(QPoint pos, int count) const {
    if (pos.x() < 0 || pos.y() < 0)
        return -1;
    int index;
    if (!IsGrid()) {
        index = pos.y() / kListRowHeight;
    } else {
        const QSize size = CellSize();
        const int column = (pos.x() - kCellGap) / (size.width() + kCellGap);
        const int row = (pos.y() - kCellGap) / (size.height() + kCellGap);
        // The explicit check is needed because integer division truncates toward zero: a point
        // inside the leading gap would otherwise compute column or row 0.
        if (pos.x() < kCellGap || pos.y() < kCellGap || column >= Columns())
            return -1;
        index = row * Columns() + column;
    }
    // The containment test rejects points in the gaps between cells, and the count test rejects
    // the empty places in a short last row.
    if (index >= count || !CellRect(index).contains(pos))
        return -1;
    return index;
}

std::pair<int, int> GridMetrics::VisibleRange(int top, int height, int count) const {
    if (count <= 0 || height <= 0)
        return {0, -1};
    const int bottom = top + height;  // exclusive
    if (!IsGrid()) {
        const int first = std::max(0, top / kListRowHeight);
        const int last = std::min(count - 1, (bottom - 1) / kListRowHeight);
        return {first, last};
    }
    const int cellHeight = CellSize().height(), step = cellHeight + kCellGap;
    // Row r spans [kCellGap + r * step, kCellGap + r * step + cellHeight).
    const int beforeFirst = top - kCellGap - cellHeight;
    // The first row is the first one whose bottom edge lies below top. For example, with a gap of
    // 10, cells 130 high and a step of 140: top 150 gives beforeFirst 10 and row 1, while top 139
    // gives -1 and row 0, which spans 10..139.
    const int firstRow = beforeFirst < 0 ? 0 : beforeFirst / step + 1;
    if (bottom - kCellGap <= 0)
        return {0, -1};
    // The last row is the last one that starts above bottom. For example, bottom 300 gives 289 /
    // 140 = 2, and row 2 starts at 290.
    const int lastRow = (bottom - kCellGap - 1) / step;
    const int columns = Columns();
    // The range is inclusive. The first index can reach count, which makes the range empty.
    return {std::min(firstRow * columns, count), std::min(count - 1, (lastRow + 1) * columns - 1)};
}

QRect GridMetrics::ThumbnailRect(const QRect& cell) const {
    return {cell.x() + kThumbnailInset, cell.y() + kThumbnailInset, thumbnail.width(), thumbnail.height()};
}

int GridMetrics::DropSlot(QPoint pos, int count) const {
    if (count <= 0)
        return 0;
    if (!VerticalMarker()) {
        // One column: the half of a row (or cell with its gap) decides.
        const int step = IsGrid() ? CellSize().height() + kCellGap : kListRowHeight;
        const int origin = IsGrid() ? kCellGap / 2 : 0;
        const int y = pos.y() - origin;
        if (y < 0)
            return 0;
        // Rounds to the nearest boundary between rows. For example, with rows 20 high, y 33 gives
        // (33 + 10) / 20 = slot 2.
        return std::min(count, (y + step / 2) / step);
    }
    const QSize size = CellSize();
    const int stepX = size.width() + kCellGap, stepY = size.height() + kCellGap;
    const int columns = Columns();
    const int row = std::max(0, (pos.y() - kCellGap / 2) / stepY);
    // The column can equal columns, which means after the last cell of that row.
    const int column = std::clamp((pos.x() - kCellGap / 2 + stepX / 2) / stepX, 0, columns);
    return std::clamp(row * columns + column, 0, count);
}

QRect GridMetrics::DropMarker(int slot, int count) const {
    if (!VerticalMarker()) {
        if (!IsGrid())
            return {0, std::min(slot, count) * kListRowHeight - 1, CellSize().width(), 2};
        const int step = CellSize().height() + kCellGap;
        return {kCellGap, slot * step + kCellGap / 2 - 1, CellSize().width(), 2};
    }
    // Before the slot's cell, or after the last cell at the end.
    const bool atEnd = slot >= count;
    const QRect cell = CellRect(atEnd ? count - 1 : slot);
    // A slot past the end puts the marker half a gap to the right of the last cell; otherwise it
    // sits half a gap to the left of the slot's cell.
    const int x = atEnd ? cell.right() + 1 + kCellGap / 2 - 1 : cell.left() - kCellGap / 2 - 1;
    return {x, cell.top(), 2, cell.height()};
}

// Returns -1 for an empty list and 0 when the focus is invalid. Left and Right step by one across
// row ends, clamped to the list. Up stays put in the top row.
int ArrowTarget(int key, int focus, int count, int columns) {
    if (count <= 0)
        return -1;
    if (focus < 0 || focus >= count)
        return 0;
    columns = std::max(columns, 1);
    switch (key) {
    case Qt::Key_Left: return std::max(focus - 1, 0);
    case Qt::Key_Right: return std::min(focus + 1, count - 1);
    case Qt::Key_Up: return focus >= columns ? focus - columns : focus;
    case Qt::Key_Down:
        if (focus + columns < count)
            return focus + columns;
        // The last row may be short: go to its last entry when it lies below.
        return (count - 1) / columns > focus / columns ? count - 1 : focus;
    default: return focus;
    }
}

}  // namespace player
