// The main window's adding of sources: paths from the dialogs, drops and the
// command line go to the background loader; its items become rows.
#include "common/widgets/file_dialog_filters.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/adding_bar.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/output_folder_combo.h"
#include "converter/mainwindow/source_loader.h"
#include "converter/worker/convert_item.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace converter {

namespace {

// The filter of the "Add Files" dialog, pairs of label and pattern.
constexpr char kAddFilesFilter[] =
    "All Files (*.*)|*.*|FLV Files (*.flv)|*.flv|MP4 Files (*.mp4)|*.mp4|WEBM Files (*.webm)|*.webm||";

}  // namespace

// --- Adding sources --------------------------------------------------------------

void MainWindow::CreateLoader() {
    // The loader gets only the probe, the folder walker and the playlist reader from the services.
    // Its ready items, its progress and its end come back through the three signals connected
    // below, and the model is filled only in AppendLoadedRows.
    SourceReaders readers{services_.collectFiles, services_.readPlaylist};
    loader_ = std::make_unique<SourceLoader>(services_.probeSource, std::move(readers));
    connect(loader_.get(), &SourceLoader::itemsReady, this, &MainWindow::AppendLoadedRows);
    connect(loader_.get(), &SourceLoader::progressChanged, this, &MainWindow::ShowAddingProgress);
    connect(loader_.get(), &SourceLoader::finished, this, &MainWindow::OnAddingFinished);
    // The bar starts hidden. ShowAddingProgress reveals it while the loader is busy and
    // OnAddingFinished hides it; each change re-runs ApplyLayout so the list gives up or regains
    // the space.
    addingBar_ = new AddingBar(this);
    addingBar_->hide();
    connect(addingBar_, &AddingBar::cancelRequested, this, &MainWindow::CancelAdding);
}

void MainWindow::AddPaths(const std::vector<std::string>& paths, bool scanSubfolders) {
    std::vector<SourceRequest> requests;
    // Every path here, file or folder, is marked with true and carries the default filter and the
    // subfolder choice. AddPath and OnAddFiles pass false with no filter instead.
    for (const std::string& path : paths) requests.push_back(SourceRequest{path, true, defaultFilter_, scanSubfolders});
    loader_->Add(std::move(requests));
    // Reporting right after queuing shows the bar at once instead of waiting for the loader's
    // first signal.
    ShowAddingProgress(loader_->Done(), loader_->Total());
}

void MainWindow::AddPath(const std::string& path) {
    loader_->Add({SourceRequest{path, false, {}, false}});
    ShowAddingProgress(loader_->Done(), loader_->Total());
}

void MainWindow::AddFolder(const std::string& folder, const std::string& filter, bool scanSubfolders) {
    loader_->Add({SourceRequest{folder, true, filter, scanSubfolders}});
    ShowAddingProgress(loader_->Done(), loader_->Total());
}

int MainWindow::AddFile(const std::string& path) {
    // Unlike the other Add calls, this one blocks on the probe under a wait cursor and passes no
    // cancel flag. A missing probe service or an unreadable file returns -1, adds no row and does
    // not scroll.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<ConvertItem> item = services_.probeSource ? services_.probeSource(path, nullptr) : nullptr;
    QApplication::restoreOverrideCursor();
    const int row = AppendSourceRow(std::move(item));
    if (row >= 0) {
        list_->scrollTo(Rows()->index(row, 0));
        list_->setFocus();
    }
    return row;
}

bool MainWindow::Adding() const { return loader_->Busy(); }

void MainWindow::CancelAdding() {
    // The order matters. startPending_ is cleared before OnAddingFinished runs, so cancelling
    // hides the bar and re-evaluates the commands without starting the batch.
    startPending_ = false;  // a waiting Start is cancelled with the files it waited for
    loader_->Cancel();
    OnAddingFinished();
}

int MainWindow::AppendSourceRow(std::unique_ptr<ConvertItem> item) {
    if (!item) return -1;
    // The Input cell shows the file name only, so /music/a.flv shows a.flv. The Length and Size
    // texts are worked out before AppendRow because the item is moved into the model. They stay
    // empty when their services are unset.
    const std::string name = std::filesystem::path(item->sourcePath).filename().string();
    const std::string length = services_.lengthCell ? services_.lengthCell(*item) : std::string();
    const std::string size = services_.sizeCell ? services_.sizeCell(*item) : std::string();
    const int row = Rows()->AppendRow(std::move(item));
    Rows()->SetCellText(row, filelist::kColumnInput, QString::fromStdString(name));
    Rows()->SetCellText(row, filelist::kColumnLength, QString::fromStdString(length));
    Rows()->SetCellText(row, filelist::kColumnSize, QString::fromStdString(size));
    return row;
}

void MainWindow::AppendLoadedRows() {
    int last = -1;
    // Drains every item the loader has ready in one pass. Only the last appended row is scrolled
    // into view, and when nothing was appended the view and the focus are left alone.
    for (std::unique_ptr<ConvertItem>& item : loader_->TakeReady()) last = AppendSourceRow(std::move(item));
    if (last < 0) return;
    list_->scrollTo(Rows()->index(last, 0));
    // The list takes the focus, unless the user is typing an output folder meanwhile.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == outputFolder_ || outputFolder_->isAncestorOf(focus))) list_->setFocus();
}

void MainWindow::ShowAddingProgress(int done, int total) {
    // Reports that arrive while the loader is idle are ignored, so the bar is visible only while
    // adding runs.
    if (!loader_->Busy()) return;
    addingBar_->SetProgress(done, total);
    // The bar also shows whether a Start is waiting for the adding to finish.
    addingBar_->SetStartPending(startPending_);
    if (addingBar_->isHidden()) {
        addingBar_->show();
        ApplyLayout();
    }
}

void MainWindow::OnAddingFinished() {
    if (!addingBar_->isHidden()) {
        addingBar_->hide();
        ApplyLayout();
    }
    // A Start pressed meanwhile goes ahead with every file added.
    if (std::exchange(startPending_, false)) ExecuteCommand(kIdStart);
    ScheduleCommandUpdate();
}

void MainWindow::OnAddFiles() {
    QFileDialog dialog(this, QStringLiteral("Add Files"));
    dialog.setObjectName(QStringLiteral("addFilesDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The stored index counts from 1 (0: none stored yet).
    widgets::SetNameFilters(dialog, kAddFilesFilter, filterIndex_);
    if (dialog.exec() != QDialog::Accepted) return;
    // Read only when the dialog was accepted. The index is handed back to the settings with the
    // window state when the window closes.
    filterIndex_ = widgets::SelectedFilterIndex(dialog);
    std::vector<SourceRequest> requests;
    // The chosen files are queued as plain files, with no filter and no subfolder scan.
    for (const QString& file : dialog.selectedFiles()) requests.push_back(SourceRequest{file.toStdString(), false, {}, false});
    loader_->Add(std::move(requests));
    ShowAddingProgress(loader_->Done(), loader_->Total());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted. dragMoveEvent repeats the same test so the answer
    // stays the same while the drag moves over the window.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Non-local URLs are skipped. The drop is still accepted when none remain, and then
        // nothing is added.
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    // Holding Ctrl while dropping also walks the subfolders of any dropped folder.
    const bool scan = event->modifiers() & Qt::ControlModifier;
    event->acceptProposedAction();
    if (paths.empty()) return;
    // The window is raised and activated before the paths are queued.
    raise();
    activateWindow();
    AddPaths(paths, scan);
}

}  // namespace converter
