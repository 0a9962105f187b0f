#include "player/views/entry_properties_dialog.h"

#include "common/tools/info_rows.h"
#include "common/tools/media_info.h"
#include "common/tools/probe.h"
#include "common/widgets/control_id.h"
#include "common/widgets/info_list.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace player {
namespace {

// The caption: the file name, or the whole text when it has none (an address
// ending in "/").
QString EntryName(const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    return QString::fromStdString(name.empty() ? file : name);
}

}  // namespace

CEntryPropertiesDialog::CEntryPropertiesDialog(const playlist::PlaylistItem& item, const tools::MediaInfo* info,
                                               QWidget* parent)
    : QDialog(parent) {
    widgets::SetControlId(this, kEntryPropertiesDialogId);
    setWindowTitle(EntryName(item.file));
    resize(420, 440);
    auto* layout = new QVBoxLayout(this);
    path_ = new QLineEdit(QString::fromStdString(item.file), this);
    widgets::SetControlId(path_, kIdEntryPath);
    path_->setReadOnly(true);
    path_->setCursorPosition(0);
    layout->addWidget(path_);
    info_ = widgets::MakeInfoList(kIdEntryInfo, kEntryInfoLabelWidth, this);
    layout->addWidget(info_, 1);
    std::vector<tools::InfoRow> rows;
    if (info)
        tools::AddInfoRows(rows, *info, item.file);
    widgets::FillInfoList(*info_, rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Close), 2);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RunEntryPropertiesDialog(QWidget* parent, const playlist::PlaylistItem& item) {
    tools::MediaInfo info;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = tools::ProbeMediaFile(item.file, info) == 0;
    QApplication::restoreOverrideCursor();
    CEntryPropertiesDialog dialog(item, read ? &info : nullptr, parent);
    dialog.exec();
}

}  // namespace player
