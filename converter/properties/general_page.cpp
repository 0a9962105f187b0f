#include "converter/properties/general_page.h"

#include "common/tools/info_rows.h"
#include "common/widgets/control_id.h"
#include "converter/properties/properties_ids.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace properties {

namespace {

constexpr int kLabelColumnWidth = 80;

QTreeWidget* MakeInfoList(int id, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    widgets::SetControlId(list, id);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, kLabelColumnWidth);
    return list;
}

QLineEdit* MakePathEdit(int id, const std::string& path, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(path), parent);
    widgets::SetControlId(edit, id);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    return edit;
}

}  // namespace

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
        // The heading of each group: the file's and each stream's. A stream
        // without a bit rate has a group one row shorter, so rows are not
        // simply counted in fives.
        if (i == 0 || rows[i].label.starts_with("Stream #")) {
            for (int column = 0; column < 2; ++column) {
                item->setFont(column, bold);
                item->setBackground(column, QColor(240, 240, 240));
            }
        }
    }
    list.scrollToTop();
}

CConversionPage1::CConversionPage1(const converter::ConvertItem& item, QWidget* parent)
    : QWidget(parent), item_(item) {
    widgets::SetControlId(this, kGeneralPageId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Input:"), this));
    layout->addWidget(MakePathEdit(kIdSourcePath, item.sourcePath, this));
    sourceInfo_ = MakeInfoList(kIdSourceInfo, this);
    layout->addWidget(sourceInfo_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Output:"), this));
    layout->addWidget(MakePathEdit(kIdOutputPath, item.outputPath, this));
    outputInfo_ = MakeInfoList(kIdOutputInfo, this);
    layout->addWidget(outputInfo_, 1);
}

void CConversionPage1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!filled_) Fill();
}

void CConversionPage1::Fill() {
    filled_ = true;
    auto fill = [](QTreeWidget& list, bool probed, const tools::MediaInfo& info, const std::string& path) {
        std::vector<tools::InfoRow> rows;
        if (probed) tools::AddInfoRows(rows, info, path);
        FillInfoList(list, rows);
    };
    fill(*sourceInfo_, item_.flags & converter::kItemSourceProbed, item_.sourceInfo, item_.sourcePath);
    fill(*outputInfo_, item_.flags & converter::kItemOutputProbed, item_.outputInfo, item_.outputPath);
}

}  // namespace properties
