/*
 * Turns a client size and the design rectangles into final control rectangles. The button column
 * hugs the right margin, the tree and list stretch down to the bottom margin, and Close sits in
 * the bottom-right corner.
 */
#include "converter/formatdialogs/manager_layout.h"

#include <algorithm>

namespace formatdialogs {

ManagerLayout ComputeManagerLayout(const ManagerLayoutInput& in) {
    ManagerLayout out;
    const int right = in.client.width() - kManagerMargin;
    const int bottom = in.client.height() - kManagerMargin;
    int columnWidth = 0;
    for (const QSize& size : in.buttons) columnWidth = std::max(columnWidth, size.width());
    const int columnLeft = right - columnWidth;
    // The list ends 18 pixels left of the button column, and the rects use inclusive right and
    // bottom edges, hence the -1. Example: width 860 and buttons 96 wide give right 848, column
    // left 752 and list right edge 733.
    const int listRight = columnLeft - 18;

    out.tree = QRect(in.tree.topLeft(), QPoint(in.tree.right(), bottom - 1));
    out.presetsLabel = QRect(in.presetsLabel.topLeft(), QPoint(listRight - 1, in.presetsLabel.bottom()));
    out.list = QRect(in.list.topLeft(), QPoint(listRight - 1, bottom - 1));
    int top = in.list.top();
    for (const QSize& size : in.buttons) {
        out.buttons.emplace_back(QPoint(right - size.width(), top), size);
        // Each button keeps its own size and sits 6 pixels below the one before it, starting level
        // with the list's top.
        top += size.height() + 6;
    }
    out.close = QRect(QPoint(right - in.close.width(), bottom - in.close.height()), in.close);
    return out;
}

}  // namespace formatdialogs
