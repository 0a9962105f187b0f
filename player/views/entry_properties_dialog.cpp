/*
 * Shows one playlist entry's path in a read-only line and its media information in a list. When no
 * information is passed in, a worker thread probes the file with a cancel flag and posts the
 * result back to the dialog's thread. That queued call joins the worker and fills the list. The
 * destructor sets the flag and joins, so the worker never outlives the dialog.
 */
#include "player/views/entry_properties_dialog.h"

#include "common/tools/info_rows.h"
#include "common/tools/probe.h"
#include "common/widgets/control_id.h"
#include "common/widgets/info_list.h"
#include "platform/process_runner.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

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
    : QDialog(parent), item_(item) {
    widgets::SetControlId(this, kEntryPropertiesDialogId);
    setWindowTitle(EntryName(item.file));
    resize(420, 440);
    auto* layout = new QVBoxLayout(this);
    path_ = new QLineEdit(QString::fromStdString(item.file), this);
    widgets::SetControlId(path_, kIdEntryPath);
    path_->setReadOnly(true);
    // Puts the cursor at 0 so a long path shows its beginning.
    path_->setCursorPosition(0);
    layout->addWidget(path_);
    info_ = widgets::MakeInfoList(kIdEntryInfo, kEntryInfoLabelWidth, this);
    layout->addWidget(info_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Close), 2);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (info)
        ShowInfo(info);
    else
        StartReading();
}

CEntryPropertiesDialog::~CEntryPropertiesDialog() {
    // Sets the flag that was handed to the probe, then waits for the worker to finish.
    platform::WriteCancelFlag(&cancel_, 2);
    if (reader_.joinable())
        reader_.join();
}

void CEntryPropertiesDialog::StartReading() {
    reading_ = true;
    info_->setCursor(Qt::BusyCursor);
    // The lambda takes its own copy of the path. The result is held in a shared_ptr so that the
    // queued call keeps it alive after the worker returns.
    reader_ = std::thread([this, file = item_.file] {
        auto info = std::make_shared<tools::MediaInfo>();
        const bool read = tools::ProbeMediaFile(file, *info, &cancel_) == 0;
        // Dropped with the dialog when it has gone meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, read, info] {
                // Runs on the dialog's thread after the worker has posted its last call, so the
                // join only waits for that thread to finish returning.
                reader_.join();
                reading_ = false;
                info_->unsetCursor();
                // A non-zero probe result passes null, which leaves the list empty and emits
                // infoRead(false).
                ShowInfo(read ? info.get() : nullptr);
            },
            Qt::QueuedConnection);
    });
}

void CEntryPropertiesDialog::ShowInfo(const tools::MediaInfo* info) {
    std::vector<tools::InfoRow> rows;
    if (info)
        tools::AddInfoRows(rows, *info, item_.file);
    widgets::FillInfoList(*info_, rows);
    emit infoRead(info != nullptr);
}

void RunEntryPropertiesDialog(QWidget* parent, const playlist::PlaylistItem& item) {
    CEntryPropertiesDialog dialog(item, nullptr, parent);
    dialog.exec();
}

}  // namespace player
