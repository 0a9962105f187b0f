/*
 * Converts the "label|patterns|" filter text into Qt name filters, and maps the stored 1-based
 * index to and from the dialog's selection.
 */
#include "common/widgets/file_dialog_filters.h"

#include <QFileDialog>

namespace widgets {

QStringList NameFilters(std::string_view filter) {
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
    QStringList filters;
    // Walks the pieces in pairs. "Text (*.a;*.b)|*.a;*.b|" splits into three pieces: i=0 gives
    // "Text (*.a *.b)", and at i=2 the trailing empty piece has no partner, so the loop ends.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString label = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        // The label's own pattern list gives way to the one Qt reads.
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        // Only a "(" after the first character is cut away, so a label that starts with "(" is
        // kept whole.
        if (open > 0) label = label.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

void SetNameFilters(QFileDialog& dialog, std::string_view filter, int filterIndex) {
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (filters.isEmpty()) return;
    const bool inRange = filterIndex >= 1 && filterIndex <= static_cast<int>(filters.size());
    // With two filters, index 0 or 5 selects the first.
    dialog.selectNameFilter(filters[inRange ? filterIndex - 1 : 0]);
}

int SelectedFilterIndex(const QFileDialog& dialog) {
    const qsizetype at = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    // indexOf gives -1 when nothing matches, which is reported as 1.
    return at < 0 ? 1 : static_cast<int>(at) + 1;
}

}  // namespace widgets
