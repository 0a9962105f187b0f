// The main window's batch: Start, Stop, the end of a batch, and closing.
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

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

#include <filesystem>

namespace converter {

// --- Start, Stop, batch end --------------------------------------------------------

void MainWindow::ReadControls() {
    state_.outputFolder = outputFolder_->currentText().toStdString();
    state_.saveToInputFolders = saveToInput_->isChecked();
    state_.autoClose = autoClose_->isChecked();
    state_.alwaysOnTop = alwaysOnTop_->isChecked();
    state_.autoAddToITunes = autoAddToITunes_->isChecked();
    state_.formatPosition = formatList_->currentIndex();
    state_.presetPosition = presetList_->currentIndex();
}

void MainWindow::OnStart() {
    if (worker_) return;
    // Start waits for the files still being added, then converts them all.
    if (loader_->Busy()) {
        startPending_ = true;
        addingBar_->SetStartPending(true);
        return;
    }
    if (Rows()->Count() == 0) return;
    retired_.reset();
    start_->setEnabled(false);
    ReadControls();
    if (!state_.saveToInputFolders) {
        if (state_.outputFolder.empty()) {
            ShowMessage(QStringLiteral("You must select an output folder!"));
            UpdateCommandStates();
            return;
        }
        std::error_code ec;
        const bool exists = services_.ensureFolder ? services_.ensureFolder(state_.outputFolder)
                                                   : (std::filesystem::create_directories(state_.outputFolder, ec),
                                                      std::filesystem::is_directory(state_.outputFolder, ec));
        if (!exists) {
            ShowMessage(QStringLiteral("Cannot find or create folder:\n%1").arg(QString::fromStdString(state_.outputFolder)));
            UpdateCommandStates();
            return;
        }
    }
    EnterState(BatchState::Converting);
    tally_.Begin();
    worker_ = services_.makeWorker ? services_.makeWorker(ConversionHost()) : nullptr;
    if (!worker_ || !worker_->StartBatch()) {
        // Nothing runs: back to idle rather than stuck in Converting.
        worker_.reset();
        EnterState(BatchState::Idle);
    }
}

void MainWindow::OnStop() {
    if (!worker_) return;
    EnterState(BatchState::Stopping);
    BatchWorker* running = worker_.get();
    running->Stop();
    // The batch-finished report has been handled: the worker is retired now.
    if (worker_.get() == running) {
        // A worker that never reported its end is forgotten all the same.
        retired_ = std::move(worker_);
        EnterState(BatchState::Idle);
    }
}

void MainWindow::ShowBatchProgress(int row, int percent) {
    ShowWorkerProgress(0, row, percent);
}

void MainWindow::ShowWorkerProgress(int worker, int row, int percent) {
    tally_.WorkerProgress(worker, row, percent);
    // With several files at once the title names the first of them.
    setWindowTitle(QString::fromStdString(
        filelist::BatchCaption(kAppName, tally_.CaptionRow(), tally_.CaptionPercent(), Rows()->Count())));
    if (reports_.progress && worker_) reports_.progress(tally_.Overall(Rows()->Count()));
}

void MainWindow::FileConverted(const ConvertItem* item) {
    if (item) tally_.FileDone(item->status);
    if (reports_.progress && worker_) reports_.progress(tally_.Overall(Rows()->Count()));
}

void MainWindow::OnBatchFinished() {
    if (destroying_) return;
    // The worker may still be on the stack (its end report): delete it later.
    retired_ = std::move(worker_);
    EnterState(BatchState::Idle);
    setWindowTitle(QString::fromUtf8(kAppName));
    if (reports_.progress) reports_.progress(-1);
    // Someone working elsewhere hears of the end; the window itself shows it,
    // and a window being closed has nothing left to bring back.
    if (reports_.ended && !closing_ && !isActiveWindow()) reports_.ended(tally_.Succeeded(), tally_.Failed());
    if (!state_.saveToInputFolders && !state_.outputFolder.empty() && services_.addRecentFolder)
        services_.addRecentFolder(state_.outputFolder);
    // Adding to iTunes and shutting down come with their own parts.
    if (state_.autoShutdown && afterBatch_.shutdown) {
        afterBatch_.shutdown();
        emit batchFinished();
        return;
    }
    if (state_.autoPlay && afterBatch_.playAll) afterBatch_.playAll();
    if (state_.autoOpen) OnOpenFolder();
    if (state_.autoClose) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    emit batchFinished();
}

// --- Closing ------------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}

void MainWindow::reject() {
    CloseWindow();
}

void MainWindow::done(int result) {
    if (!finished_) {
        CloseWindow(result);
        return;
    }
    QDialog::done(result);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!finished_) CloseWindow();
    event->accept();
}

void MainWindow::CloseWindow(int result) {
    if (finished_ || closing_) return;
    closing_ = true;
    CancelAdding();
    // A running batch is stopped first; its end (and the steps after it) is
    // handled before the window goes.
    if (worker_) OnStop();
    ReadControls();
    destroying_ = true;
    finished_ = true;
    emit stateHandedBack(state_);
    QDialog::done(result);
}

}  // namespace converter
