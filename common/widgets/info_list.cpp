#include "common/widgets/info_list.h"

#include "common/widgets/control_id.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace widgets {

namespace {

// The button face of the classic look, with its text colour, so that a
// heading reads the same under a dark theme.
const QColor kHeadingBackground(240, 240, 240);
const QColor kHeadingText(0, 0, 0);

// The file's group and each stream's. A stream without a bit rate has a group
// one row shorter, so rows are not simply counted in fives.
bool IsInfoHeading(const std::vector<tools::InfoRow>& rows, size_t index) {
    return index == 0 || rows[index].label.starts_with("Stream #");
}

}  // namespace

QTreeWidget* MakeInfoList(int controlId, int labelColumnWidth, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    SetControlId(list, controlId);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, labelColumnWidth);
    return list;
}

void FillInfoList(QTreeWidget& list, const std::vector<tools::InfoRow>& rows) {
    list.clear();
    QFont bold = list.font();
    bold.setBold(true);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(&list);
        const QString label = QString::fromStdString(rows[i].label);
        const QString value = QString::fromStdString(rows[i].value);
        item->setText(0, label);
        item->setText(1, value);
        // Info tips: a value too long for its column is read in full here.
        item->setToolTip(0, label);
        item->setToolTip(1, value);
        if (IsInfoHeading(rows, i)) {
            for (int column = 0; column < 2; ++column) {
                item->setFont(column, bold);
                item->setBackground(column, kHeadingBackground);
                item->setForeground(column, kHeadingText);
            }
        }
    }
    list.scrollToTop();
}

}  // namespace widgets
