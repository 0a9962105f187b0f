// File dialog filters written as "Text (*.a;*.b)|*.a;*.b|...|" (pairs of a
// label and ";"-separated patterns, ended by an empty label) on Qt's file
// dialog, which reads "Text (*.a *.b)". Filter indexes count from 1, as the
// stored settings do; 0 stands for the first filter.
#pragma once

#include <QStringList>

#include <string_view>

class QFileDialog;

namespace widgets {

// Qt's name filters, in order. "*.*" means every file there and becomes "*"
// here, since Qt would take only names with a dot.
QStringList NameFilters(std::string_view filter);

// Gives the dialog those filters and selects the one at `filterIndex`
// (0 or out of range: the first).
void SetNameFilters(QFileDialog& dialog, std::string_view filter, int filterIndex);

// The 1-based index of the dialog's selected filter, 1 when none matches.
int SelectedFilterIndex(const QFileDialog& dialog);

}  // namespace widgets
