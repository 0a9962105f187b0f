/*
 * Builds the read-only "General" page from one ConvertItem, held by const reference, so the item
 * must outlive the page. The constructor lays out the source and output paths, a preset line when
 * the item has a preset, two info lists and, when there is one, a status line. The lists stay
 * empty until the page is first shown, when Fill loads the prober's rows into them.
 */
#include "converter/properties/general_page.h"

#include "common/tools/info_rows.h"
#include "common/widgets/control_id.h"
#include "common/widgets/info_list.h"
#include "converter/catalog/format_preset.h"
#include "converter/catalog/preset_labels.h"
#include "converter/properties/properties_ids.h"
#include "converter/worker/convert_status.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace properties {

namespace {

constexpr int kLabelColumnWidth = 80;

QTreeWidget* MakeInfoList(int id, QWidget* parent) { return widgets::MakeInfoList(id, kLabelColumnWidth, parent); }

QLineEdit* MakePathEdit(int id, const std::string& path, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(path), parent);
    widgets::SetControlId(edit, id);
    edit->setReadOnly(true);
    // Putting the cursor at 0 after the text is set keeps the beginning of a path longer than the
    // box in view.
    edit->setCursorPosition(0);
    return edit;
}

}  // namespace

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
    // What the output is made with: a quality-based preset names its quality and speed.
    if (item.preset) {
        const std::string text = item.preset->settings.name.str() + ": " + catalog::PresetSummary(*item.preset);
        layout->addWidget(MakePathEdit(kIdOutputPreset, text, this));
    }
    outputInfo_ = MakeInfoList(kIdOutputInfo, this);
    layout->addWidget(outputInfo_, 1);
    // Why the file failed, or what to know about its output.
    const std::string& detail = item.statusReason.empty() ? item.statusNote : item.statusReason;
    if (!detail.empty()) {
        auto* status = new QLabel(QString::fromStdString(converter::StatusText(item.status) + " " + detail), this);
        status->setObjectName(QStringLiteral("statusDetail"));
        status->setWordWrap(true);
        status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(status);
    }
}

void CConversionPage1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!filled_) Fill();
}

void CConversionPage1::Fill() {
    // Set first, so any later show event skips Fill and the lists are filled once.
    filled_ = true;
    auto fill = [](QTreeWidget& list, bool probed, const tools::MediaInfo& info, const std::string& path) {
        std::vector<tools::InfoRow> rows;
        // A file that was not probed passes an empty row list to its list.
        if (probed) tools::AddInfoRows(rows, info, path);
        widgets::FillInfoList(list, rows);
    };
    fill(*sourceInfo_, item_.flags & converter::kItemSourceProbed, item_.sourceInfo, item_.sourcePath);
    fill(*outputInfo_, item_.flags & converter::kItemOutputProbed, item_.outputInfo, item_.outputPath);
    // 80 pixels cut "Width x Height" and "Sample Rate" in most fonts: the label
    // column grows to its longest label, the same in both lists.
    int width = kLabelColumnWidth;
    // Example: if the source list's labels need 95 pixels and the output's need 88, both columns
    // become 95; if both need less than 80, both stay at 80.
    for (QTreeWidget* list : {sourceInfo_, outputInfo_}) {
        list->resizeColumnToContents(0);
        width = std::max(width, list->columnWidth(0));
    }
    for (QTreeWidget* list : {sourceInfo_, outputInfo_}) list->setColumnWidth(0, width);
}

}  // namespace properties
