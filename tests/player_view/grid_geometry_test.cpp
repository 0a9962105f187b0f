// The cells of the grid and the list as tables: sizes, columns, places, hits,
// the visible band, drop slots and markers, and the arrow keys.
#include "player/views/grid_geometry.h"

#include <gtest/gtest.h>

using namespace player;

namespace {

GridMetrics Grid(int width, bool titles = true, QSize thumb = {160, 90}) {
    GridMetrics m;
    m.style = kStyleGrid;
    m.thumbnail = thumb;
    m.showTitle = titles;
    m.viewportWidth = width;
    return m;
}

GridMetrics List(int width) {
    GridMetrics m;
    m.style = kStyleList;
    m.viewportWidth = width;
    return m;
}

}  // namespace

TEST(GridGeometry, CellSizesAndColumns) {
    struct Case {
        GridMetrics metrics;
        QSize cell;
        int columns;
    };
    const Case cases[] = {
        {Grid(700), {170, 130}, 3},             // 8 + 3 * 178 = 542, a fourth needs 720
        {Grid(720), {170, 130}, 4},
        {Grid(719), {170, 130}, 3},
        {Grid(100), {170, 130}, 1},             // never fewer than one
        {Grid(700, false), {170, 100}, 3},      // without titles
        {Grid(400, true, {100, 60}), {110, 100}, 3},
        {List(300), {300, 20}, 1},
        {List(0), {1, 20}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.metrics.CellSize(), c.cell) << c.metrics.viewportWidth;
        EXPECT_EQ(c.metrics.Columns(), c.columns) << c.metrics.viewportWidth;
    }
}

TEST(GridGeometry, CellPlacesAndContentHeight) {
    const GridMetrics grid = Grid(720);  // 4 columns, cells 170 x 130
    EXPECT_EQ(grid.CellRect(0), QRect(8, 8, 170, 130));
    EXPECT_EQ(grid.CellRect(3), QRect(8 + 3 * 178, 8, 170, 130));
    EXPECT_EQ(grid.CellRect(4), QRect(8, 8 + 138, 170, 130));
    EXPECT_EQ(grid.ThumbnailRect(grid.CellRect(0)), QRect(13, 13, 160, 90));
    EXPECT_EQ(grid.ContentHeight(0), 0);
    EXPECT_EQ(grid.ContentHeight(1), 8 + 138);
    EXPECT_EQ(grid.ContentHeight(5), 8 + 2 * 138);
    const GridMetrics list = List(300);
    EXPECT_EQ(list.CellRect(3), QRect(0, 60, 300, 20));
    EXPECT_EQ(list.ContentHeight(10000), 200000);
}

TEST(GridGeometry, HitTesting) {
    const GridMetrics grid = Grid(720);
    struct Case {
        QPoint pos;
        int count;
        int hit;
    };
    const Case gridCases[] = {
        {{8, 8}, 10, 0},      {{177, 137}, 10, 0},   {{178, 50}, 10, -1},  // the gap between columns
        {{186, 8}, 10, 1},    {{50, 140}, 10, -1},    {{50, 146}, 10, 4},   // the gap between rows, the next row
        {{4, 4}, 10, -1},     {{715, 50}, 10, -1},    {{50, 146}, 4, -1},   // around, right of the last column, past the end
        {{-1, 20}, 10, -1},
    };
    for (const Case& c : gridCases)
        EXPECT_EQ(grid.HitTest(c.pos, c.count), c.hit) << c.pos.x() << "," << c.pos.y();
    const GridMetrics list = List(300);
    EXPECT_EQ(list.HitTest({5, 0}, 3), 0);
    EXPECT_EQ(list.HitTest({299, 59}, 3), 2);
    EXPECT_EQ(list.HitTest({5, 60}, 3), -1);
}

TEST(GridGeometry, VisibleRangeCoversExactlyTheRowsInTheBand) {
    const GridMetrics grid = Grid(720);  // rows every 138 from 8, 130 high
    struct Case {
        int top, height, count, first, last;
    };
    const Case cases[] = {
        {0, 100, 100, 0, 3},      // the first row only
        {0, 147, 100, 0, 7},      // reaches into the second row (starts at 146)
        {0, 146, 100, 0, 3},      // ends just before it
        {137, 10, 100, 0, 7},     // the first row's last pixel is 137
        {138, 10, 100, 4, 7},     // the gap, then the second row
        {138, 5, 100, 4, 3},      // only the gap: nothing
        {1000, 500, 10, 10, 9},   // past the end: nothing
        {0, 500, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const auto [first, last] = grid.VisibleRange(c.top, c.height, c.count);
        if (c.last < c.first) {
            EXPECT_GT(first, last) << c.top;
            continue;
        }
        EXPECT_EQ(first, c.first) << c.top << "+" << c.height;
        EXPECT_EQ(last, c.last) << c.top << "+" << c.height;
    }
    const GridMetrics list = List(300);
    EXPECT_EQ(list.VisibleRange(30, 40, 100), std::make_pair(1, 3));
    EXPECT_EQ(list.VisibleRange(1990, 200, 100), std::make_pair(99, 99));
}

TEST(GridGeometry, DropSlotsAndMarkers) {
    const GridMetrics grid = Grid(720);  // 4 columns
    EXPECT_TRUE(grid.VerticalMarker());
    struct Case {
        QPoint pos;
        int slot;
    };
    const Case gridCases[] = {
        {{20, 50}, 0},    // left half of cell 0
        {{150, 50}, 1},   // right half of cell 0
        {{190, 50}, 1},   // left half of cell 1
        {{700, 50}, 4},   // right of the last column: after cell 3
        {{20, 160}, 4},   // left half of cell 4
        {{20, 2000}, 6},  // below everything: the end
    };
    for (const Case& c : gridCases)
        EXPECT_EQ(grid.DropSlot(c.pos, 6), c.slot) << c.pos.x() << "," << c.pos.y();
    EXPECT_EQ(grid.DropMarker(1, 6), QRect(178 + 8 - 4 - 1, 8, 2, 130));  // in the gap before cell 1
    EXPECT_EQ(grid.DropMarker(6, 6).left(), grid.CellRect(5).right() + 4);

    const GridMetrics oneColumn = Grid(200);
    EXPECT_FALSE(oneColumn.VerticalMarker());
    EXPECT_EQ(oneColumn.DropSlot({50, 50}, 5), 0);
    EXPECT_EQ(oneColumn.DropSlot({50, 100}, 5), 1);
    EXPECT_EQ(oneColumn.DropMarker(1, 5).height(), 2);

    const GridMetrics list = List(300);
    EXPECT_FALSE(list.VerticalMarker());
    EXPECT_EQ(list.DropSlot({5, 9}, 5), 0);
    EXPECT_EQ(list.DropSlot({5, 11}, 5), 1);
    EXPECT_EQ(list.DropSlot({5, 500}, 5), 5);
    EXPECT_EQ(list.DropMarker(2, 5), QRect(0, 39, 300, 2));

    // Moving an entry to a slot: after itself means one place less.
    EXPECT_EQ(MoveDestination(1, 4), 3);
    EXPECT_EQ(MoveDestination(3, 1), 1);
    EXPECT_EQ(MoveDestination(2, 2), 2);
    EXPECT_EQ(MoveDestination(2, 3), 2);
}

TEST(GridGeometry, ArrowKeysStayInsideTheList) {
    struct Case {
        int key, focus, count, columns, target;
    };
    const Case cases[] = {
        {Qt::Key_Left, 0, 10, 4, 0},   {Qt::Key_Left, 5, 10, 4, 4},   {Qt::Key_Right, 9, 10, 4, 9},
        {Qt::Key_Right, 3, 10, 4, 4},  {Qt::Key_Up, 2, 10, 4, 2},     {Qt::Key_Up, 6, 10, 4, 2},
        {Qt::Key_Down, 2, 10, 4, 6},   {Qt::Key_Down, 7, 10, 4, 9},   // short last row: its last entry
        {Qt::Key_Down, 9, 10, 4, 9},   {Qt::Key_Down, 4, 10, 1, 5},   // the list: one by one
        {Qt::Key_Down, -1, 10, 4, 0},  {Qt::Key_Down, 0, 0, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrowTarget(c.key, c.focus, c.count, c.columns), c.target) << c.key << " from " << c.focus;
}
