// The two-column information list of the properties windows: a label column
// of a fixed width and a value column filling the rest, with the heading of
// each group (the file's and each stream's) in bold on the button-face colour.
#pragma once

#include "common/tools/info_rows.h"

#include <vector>

class QTreeWidget;
class QWidget;

namespace widgets {

// An empty list without header, full-row selection and no editing.
QTreeWidget* MakeInfoList(int controlId, int labelColumnWidth, QWidget* parent);

// Replaces the list's rows; each cell's info tip holds its whole text.
void FillInfoList(QTreeWidget& list, const std::vector<tools::InfoRow>& rows);

}  // namespace widgets
