// How the format settings dialog draws its format list (1073): headings bold
// on a light grey band with a line along the top (not above the first item),
// formats indented, the extension in a column at the right edge.
#pragma once

#include <QStyledItemDelegate>

namespace formatdialogs {

class FormatListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace formatdialogs
