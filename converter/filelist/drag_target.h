// Where a dragged row of the file list would land: the geometry rules of a row
// drag without any widget, so they can be checked on plain numbers.
#pragma once

#include <optional>
#include <vector>

namespace filelist {

// One row's place in the list's client area (bottom and right exclusive).
struct RowBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct DropTarget {
    int row = -1;
    bool after = false;  // the place after `row` rather than before it
    bool operator==(const DropTarget&) const = default;
};

// The drop target for a pointer at (x, y) while `dragged` is being dragged.
// `inside` tells whether the point lies in the list's client area. The upper
// half of a row targets the place before it, the lower half the place after
// it; the first row's upper half and the last row's lower half reach without
// limit. Targets that would leave the order as it is give none.
std::optional<DropTarget> ComputeDropTarget(const std::vector<RowBox>& rows, int x, int y,
                                            bool inside, int dragged);

// The position the row is inserted at for a target (before the old row is deleted).
inline int DropDestination(const DropTarget& target) { return target.row + (target.after ? 1 : 0); }

// The position a moved row ends up at once the old row is gone, or -1 when the
// move changes nothing or is refused (the row being converted never moves).
int MovedRowPosition(int dragged, int destination, int currentRow);

}  // namespace filelist
