/*
 * Turns a pointer position into a drop place for a row drag, and a drop place into the moved row's
 * final index, refusing any move that would keep the order.
 */
#include "converter/filelist/drag_target.h"

namespace filelist {

std::optional<DropTarget> ComputeDropTarget(const std::vector<RowBox>& rows, int x, int y,
                                            bool inside, int dragged) {
    if (!inside) return std::nullopt;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        const RowBox& box = rows[i];
        if (x < box.left || x >= box.right) continue;
        const int middle = box.top + (box.bottom - box.top) / 2;
        const bool upper = y < middle && (i == 0 || y >= box.top);
        const bool lower = y >= middle && (i == count - 1 || y < box.bottom);
        if (!upper && !lower) continue;
        DropTarget target{i, lower};
        if (i == dragged) return std::nullopt;
        // Example: with row 3 dragged and the pointer in row 2's lower half, the target is {2,
        // after}, which is the place row 3 already holds, so there is none.
        if (target.after && i == dragged - 1) return std::nullopt;
        if (!target.after && i == dragged + 1) return std::nullopt;
        return target;
    }
    return std::nullopt;
}

int MovedRowPosition(int dragged, int destination, int currentRow) {
    if (dragged < 0 || destination < 0) return -1;
    if (destination == dragged || destination == dragged + 1) return -1;
    if (dragged == currentRow) return -1;
    // Example: dragging row 1 to destination 4 ends at 3, because deleting row 1 shifts the later
    // rows up by one.
    return destination < dragged ? destination : destination - 1;
}

}  // namespace filelist
