// The main window's commands: their rules and handlers, removing and renaming,
// the list's menus and the output folder.
#include "converter/mainwindow/main_window.h"

#include "common/widgets/control_id.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/filelist/file_list_lock.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/filelist/list_status.h"
#include "converter/mainwindow/about_box.h"
#include "converter/mainwindow/adding_bar.h"
#include "converter/mainwindow/app_links.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_layout.h"
#include "converter/mainwindow/output_folder_combo.h"
#include "converter/mainwindow/rename_output.h"
#include "converter/mainwindow/source_loader.h"
#include "converter/worker/convert_item.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <set>

namespace converter {

namespace {

// Commands whose actions come with later parts: disabled until a handler is set.
const std::set<int> kLaterCommands = {
    kIdFormatSettings, kCmdFormatsManager,  kCmdConversionProperties, kCmdCheckForUpdates,
    kCmdPlay,          kCmdPlayAll,         kCmdPlaySource,           kCmdCopyToFolder,
    kCmdCopyAllToFolder, kCmdAddToITunes,   kCmdAddAllToITunes,       kCmdAddFolder,
    kCmdAppSettings,
};

// Returns only the last path component, e.g. "C:/out/clip.mp4" gives "clip.mp4"; a path that ends
// in a separator gives "".
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// --- Commands and their rules --------------------------------------------------

void MainWindow::SetFormatSource(std::function<bool()> formatSelected,
                                 std::function<std::shared_ptr<catalog::FormatPreset>()> selectedPreset) {
    formatSelected_ = std::move(formatSelected);
    selectedPreset_ = std::move(selectedPreset);
    // Refreshed at once, because CurrentContext asks formatSelected_ and falls back to the format
    // list's count only while it is empty.
    UpdateCommandStates();
}

// An empty handler removes the entry, so a command in kLaterCommands turns disabled again; the
// refresh is deferred, so several calls in a row cost one update.
void MainWindow::SetCommandHandler(int id, std::function<void()> handler) {
    if (handler)
        handlers_[id] = std::move(handler);
    else
        handlers_.erase(id);
    ScheduleCommandUpdate();
}

// Commands outside kLaterCommands are always available here, and those inside need a handler; the
// two toggles depend only on afterBatch_, even when a handler is set for them.
bool MainWindow::CommandAvailable(int id) const {
    // The two toggles are offered once their after-batch step exists.
    if (id == kCmdAutoPlay) return static_cast<bool>(afterBatch_.playAll);
    if (id == kCmdAutoShutdown) return static_cast<bool>(afterBatch_.shutdown);
    return !kLaterCommands.contains(id) || handlers_.contains(id);
}

// A snapshot of everything the enable rules test, taken fresh on each call rather than cached.
CommandContext MainWindow::CurrentContext() const {
    CommandContext c;
    c.state = batchState_;
    c.rowCount = Rows()->Count();
    const std::vector<int> selected = list_->SelectedRows();
    c.selectedCount = static_cast<int>(selected.size());
    // Only the first selected row counts, so with rows 2 (failed) and 5 (succeeded) selected this
    // stays false.
    c.firstSelectedSucceeded = !selected.empty() && Rows()->Item(selected.front())->status == kStatusSucceeded;
    // Stops at the first succeeded row; an empty list leaves it false.
    for (int row = 0; row < c.rowCount && !c.someRowSucceeded; ++row)
        c.someRowSucceeded = Rows()->Item(row)->status == kStatusSucceeded;
    c.formatSelected = formatSelected_ ? formatSelected_() : formatList_->count() > 0;
    c.saveToInputFolders = saveToInput_->isChecked();
    c.outputTextEmpty = outputFolder_->currentText().isEmpty();
    return c;
}

// Coalesces requests: updatePending_ stays true until the zero-delay timer runs on the event loop,
// and calls made before then return here; the timer is tied to this, so it does not fire after the
// window is gone.
void MainWindow::ScheduleCommandUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        UpdateCommandStates();
    });
}

void MainWindow::UpdateCommandStates() {
    const CommandContext context = CurrentContext();
    for (const auto& [id, action] : actions_) {
        const CommandRow* row = FindCommand(id);
        // An action with no command row is disabled whatever its handler.
        action->setEnabled(row && CommandAvailable(id) && RuleHolds(row->rule, context));
    }
    if (QAction* a = Command(kCmdAutoPlay)) a->setChecked(state_.autoPlay);
    if (QAction* a = Command(kCmdAutoOpen)) a->setChecked(state_.autoOpen);
    if (QAction* a = Command(kCmdAutoShutdown)) a->setChecked(state_.autoShutdown);
    for (const ControlRule& rule : ControlRules()) {
        if (QWidget* control = Control(rule.id)) control->setEnabled(CommandAvailable(rule.id) && RuleHolds(rule.rule, context));
    }
    // Stop follows only the Converting rule, without CommandAvailable.
    stop_->setEnabled(RuleHolds(EnableRule::Converting, context));
}

void MainWindow::ExecuteCommand(int id) {
    // A command runs only while its rule allows it, whatever asked for it.
    if (const CommandRow* row = FindCommand(id)) {
        // Enabled states can lag behind the list (the update is deferred), so the rule is checked
        // again here.
        if (!CommandAvailable(id) || !RuleHolds(row->rule, CurrentContext())) return;
    } else {
        // Ids with no command row can be blocked only by a matching control rule, which skips
        // CommandAvailable; ids with neither run unchecked.
        for (const ControlRule& rule : ControlRules()) {
            if (rule.id == id && !RuleHolds(rule.rule, CurrentContext())) return;
        }
    }
    // A registered handler takes precedence over the built-in cases below.
    if (const auto handler = handlers_.find(id); handler != handlers_.end()) {
        handler->second();
        ScheduleCommandUpdate();
        return;
    }
    switch (id) {
    case kCmdAddFiles: OnAddFiles(); break;
    case kCmdRemove: OnRemove(); break;
    case kCmdRemoveAll: OnRemoveAll(); break;
    case kCmdRename: OnRename(); break;
    case kCmdSelectAll: list_->SelectAllRows(); break;
    case kCmdAutoPlay:
    case kCmdAutoOpen:
    case kCmdAutoShutdown: ToggleFlag(id); break;
    case kIdStart: OnStart(); break;
    case kIdStop: OnStop(); break;
    case kIdBrowseFolder: OnBrowseFolder(); break;
    case kIdOpenFolder: OnOpenFolder(); break;
    case kIdSaveToInputFolders: OnSaveToInputClicked(); break;
    case kIdAlwaysOnTop: OnAlwaysOnTopClicked(); break;
    // Copies the box's checked state into state_, so it survives even if ReadControls is not
    // reached.
    case kIdAutoClose: state_.autoClose = autoClose_->isChecked(); break;
    case kIdAutoAddToITunes: state_.autoAddToITunes = autoAddToITunes_->isChecked(); break;
    case kIdClose: close(); break;
    case kCmdAbout: {
        AboutBox about(this);
        about.exec();
        break;
    }
    // Starts another, detached copy of this executable with no arguments.
    case kCmdNewWindow: QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); break;
    case kCmdHowToUse: QDesktopServices::openUrl(QUrl(QString::fromUtf8(kHelpPageUrl))); break;
    case kCmdWebSite: QDesktopServices::openUrl(QUrl(QString::fromUtf8(kWebSiteUrl))); break;
    case kCmdEmailUs: QDesktopServices::openUrl(QUrl(EmailUsLink())); break;
    default: break;
    }
    // Deferred, as most cases change the rows, the selection or the batch state that the rules
    // read.
    ScheduleCommandUpdate();
}

void MainWindow::ToggleFlag(int id) {
    // Any id other than the first two maps to autoShutdown; only the three toggle ids reach it
    // from ExecuteCommand.
    bool& flag = id == kCmdAutoPlay ? state_.autoPlay : id == kCmdAutoOpen ? state_.autoOpen : state_.autoShutdown;
    flag = !flag;
    if (QAction* action = Command(id)) action->setChecked(flag);
}

// Stopping changes only the Stop button's text, and Start stays hidden until Idle; the default
// button and focus move so Enter presses the visible one.
void MainWindow::EnterState(BatchState state) {
    batchState_ = state;
    switch (state) {
    case BatchState::Idle:
        stop_->hide();
        stop_->setText(QStringLiteral("Stop"));
        start_->show();
        start_->setDefault(true);
        start_->setFocus();
        break;
    case BatchState::Converting:
        start_->hide();
        stop_->setText(QStringLiteral("Stop"));
        stop_->show();
        stop_->setDefault(true);
        stop_->setFocus();
        break;
    case BatchState::Stopping:
        stop_->setText(QStringLiteral("Stopping"));
        break;
    }
    UpdateCommandStates();
}

void MainWindow::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kAppName), text, QMessageBox::Ok, this);
    box.exec();
}

// --- Removing and renaming --------------------------------------------------------

void MainWindow::OnRemove() {
    // Adding is cancelled before any row goes; the scan stops at the first row that is both
    // converting and selected.
    CancelAdding();
    bool convertingSelected = false;
    for (int row = 0; row < Rows()->Count() && !convertingSelected; ++row)
        convertingSelected = Rows()->IsConvertingRow(row) && list_->selectionModel()->isRowSelected(row, QModelIndex());
    // The batch is stopped before the list lock is taken.
    if (worker_ && convertingSelected) OnStop();
    const std::lock_guard<std::mutex> lock(FileListLock());
    // Indices shift after each deletion, so the first selected row is asked again each time until
    // none is left (-1) or the list is empty.
    for (int row = list_->FirstSelectedRow(); row >= 0 && Rows()->Count() > 0; row = list_->FirstSelectedRow())
        Rows()->DeleteRow(row);
}

void MainWindow::OnRemoveAll() {
    CancelAdding();
    // OnStop returns at once when no worker runs.
    OnStop();
    const std::lock_guard<std::mutex> lock(FileListLock());
    Rows()->DeleteAll();
}

void MainWindow::OnRename() {
    const int row = list_->FirstSelectedRow();
    const ConvertItem* item = Rows()->Item(row);
    std::error_code ec;
    // Renaming is offered only when the output names an existing regular file; an error from the
    // check counts as no file.
    if (!item || item->outputPath.empty() || !std::filesystem::is_regular_file(item->outputPath, ec)) return;
    list_->EditOutputCell(row);
}

void MainWindow::OnOutputNameEdited(int row, const QString& name) {
    ConvertItem* item = Rows()->Item(row);
    if (!item || item->outputPath.empty()) return;
    const QString current = QString::fromStdString(FileNameOf(item->outputPath));
    // A name equal to the current one ignoring case, e.g. "Clip.mp4" for "clip.mp4", is dropped,
    // so case-only renames never happen.
    if (name.compare(current, Qt::CaseInsensitive) == 0) return;
    std::string renamed;
    // On success RenameWithinFolder fills renamed with the new full path; on failure the item and
    // its cell stay as they were.
    if (!RenameWithinFolder(item->outputPath, name.toStdString(), renamed)) return;
    item->outputPath = renamed;
    Rows()->SetCellText(row, filelist::kColumnOutput, name);
}

// --- The list's menus and clicks ---------------------------------------------------

int MainWindow::ListMenuDefaultCommand() const {
    // Shared by the menu's default entry and the double-click: no selection gives Add Files, a
    // succeeded first selection gives Play, any other status gives Conversion Properties.
    const int row = list_->FirstSelectedRow();
    if (row < 0) return kCmdAddFiles;
    return Rows()->Item(row)->status == kStatusSucceeded ? kCmdPlay : kCmdConversionProperties;
}

void MainWindow::OnListContextMenu(const QPoint& globalPos) {
    QMenu* menu = Popup(kPopupList);
    // Refreshed before the menu opens, so its entries match the current selection rather than the
    // last scheduled update.
    UpdateCommandStates();
    menu->setDefaultAction(Command(ListMenuDefaultCommand()));
    menu->exec(globalPos);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for by keyboard opens at the window's top-left corner; a mouse one opens at the
    // pointer.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos();
    UpdateCommandStates();
    Popup(kPopupMainDialog)->exec(at);
}

void MainWindow::OnListDoubleClicked() {
    ExecuteCommand(ListMenuDefaultCommand());
}

// --- Output folder ----------------------------------------------------------------

void MainWindow::OnOpenFolder() {
    // Uses the field's current text, not state_.outputFolder, so an unsaved edit is opened too.
    const QString folder = outputFolder_->currentText();
    if (folder.isEmpty()) return;
    if (QFileInfo::exists(folder)) {
        if (services_.openFolder)
            services_.openFolder(folder.toStdString());
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    } else {
        ShowMessage(QStringLiteral("Folder doesn't exist!"));
    }
}

void MainWindow::OnBrowseFolder() {
    QString start = outputFolder_->currentText();
    // An empty field starts the dialog at the services' default output folder, when one is given.
    if (start.isEmpty() && services_.defaultOutputFolder) start = QString::fromStdString(services_.defaultOutputFolder());
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select output folder"), start);
    // A cancelled dialog returns "", leaving the field unchanged.
    if (!chosen.isEmpty()) outputFolder_->SetFolder(chosen);
}

void MainWindow::OnSaveToInputClicked() {
    state_.saveToInputFolders = saveToInput_->isChecked();
    UpdateCommandStates();
}

void MainWindow::OnAlwaysOnTopClicked() {
    state_.alwaysOnTop = alwaysOnTop_->isChecked();
    const QRect geometry = this->geometry();
    const bool visible = isVisible();
    // Changing window flags hides the window, so its geometry is kept beforehand and it is shown
    // again only if it was visible.
    setWindowFlag(Qt::WindowStaysOnTopHint, state_.alwaysOnTop);
    setGeometry(geometry);
    if (visible) show();
}

}  // namespace converter
