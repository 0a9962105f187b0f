/*
 * CopyWithProgress runs CopyFilesToFolder on a thread of its own while a local event loop keeps
 * the window thread answering. The copying thread reaches the window only through invokeMethod on
 * a local QObject. Conflict questions block the copying thread until the user answers; progress
 * updates are posted without waiting. After the copy, ShowCopyFailures lists what failed.
 */
#include "converter/actions/copy_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <filesystem>
#include <tuple>

namespace actions {

namespace {

QString FileName(const std::string& path) {
    return QString::fromStdString(std::filesystem::path(path).filename().string());
}

// The bar runs from 0 to 1000, so it moves in tenths of a percent whatever the total size.
constexpr int kProgressSteps = 1000;

}  // namespace

CopyConflictDialog::CopyConflictDialog(const std::string& source, const std::string& existing, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("File Already Exists"));
    setObjectName(QStringLiteral("copyConflictDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The destination folder already has a file named \"%1\":\n%2\n\n"
                                           "Replace it with the file being copied?")
                                .arg(FileName(source), QString::fromStdString(existing)),
                            this);
    // Plain text shows quotes or angle brackets in file names literally.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    forAll_ = new QCheckBox(QStringLiteral("Do this for all conflicts"), this);
    layout->addWidget(forAll_);
    auto* buttons = new QDialogButtonBox(this);
    // Each entry holds an object name for lookup, a label with its mnemonic, and the choice. Only
    // Cancel takes the reject role.
    const std::tuple<const char*, const char*, ConflictChoice> choices[] = {
        {"Replace", "&Replace", ConflictChoice::Replace},
        {"Skip", "&Skip", ConflictChoice::Skip},
        {"Keep Both", "&Keep Both", ConflictChoice::KeepBoth},
        {"Cancel", "Cancel", ConflictChoice::Cancel}};
    for (const auto& [name, label, choice] : choices) {
        auto* button = buttons->addButton(QString::fromUtf8(label), choice == ConflictChoice::Cancel
                                                                        ? QDialogButtonBox::RejectRole
                                                                        : QDialogButtonBox::AcceptRole);
        button->setObjectName(QString::fromUtf8(name));
        // The choice is captured by copy under its own name, so each button reports its own value.
        connect(button, &QPushButton::clicked, this, [this, choice = choice] { Choose(choice); });
    }
    layout->addWidget(buttons);
}

void CopyConflictDialog::Choose(ConflictChoice choice) {
    choice_ = choice;
    // Cancel rejects and every other choice accepts; choice_ keeps which button was pressed.
    choice == ConflictChoice::Cancel ? reject() : accept();
}

ConflictReply CopyConflictDialog::Reply() const {
    // "For all" is never reported together with Cancel.
    return {choice_, choice_ != ConflictChoice::Cancel && forAll_->isChecked()};
}

ConflictReply CopyConflictDialog::Ask(QWidget* parent, const std::string& source, const std::string& existing) {
    CopyConflictDialog dialog(source, existing, parent);
    dialog.exec();
    return dialog.Reply();
}

CopyReport CopyWithProgress(QWidget* parent, const std::vector<std::string>& files, const std::string& destination) {
    QProgressDialog progress(QStringLiteral("Copying files..."), QStringLiteral("Cancel"), 0, kProgressSteps, parent);
    progress.setWindowTitle(QStringLiteral("Copy to Folder"));
    progress.setObjectName(QStringLiteral("copyProgressDialog"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the copy lasts longer than 300 ms.
    progress.setMinimumDuration(300);
    // Reaching the maximum neither hides nor resets the dialog; it lasts until this function
    // returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    std::atomic<bool> cancel{false};
    // The Cancel button only sets the flag, which the copying thread reads.
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    // `ui` lives on the window thread, so calls queued to it run there while loop.exec() below
    // spins.
    QObject ui;  // calls from the copying thread run on this (the window's) thread
    CopyCallbacks callbacks;
    callbacks.askConflict = [&](const std::string& source, const std::string& existing) {
        ConflictReply reply;
        // The blocking connection holds the copying thread until the question is answered, so
        // `reply` and the captured references are still valid when it is read.
        QMetaObject::invokeMethod(
            &ui,
            [&] {
                // The question belongs to the progress dialog: beside it, under
                // the same parent, the window-modal progress would block it.
                if (!progress.isVisible()) progress.show();
                reply = CopyConflictDialog::Ask(&progress, source, existing);
            },
            Qt::BlockingQueuedConnection);
        return reply;
    };
    std::atomic<int> shown{-1};
    callbacks.progress = [&](int64_t done, int64_t total, const std::string& current) {
        // Done 512 of 2048 gives step 250; a total of 0 gives 0.
        const int step = total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0;
        // exchange returns the previous step, so only a changed step posts an update to the window
        // thread.
        if (shown.exchange(step) == step) return;
        // The file name is copied into the lambda because this call returns before the window
        // thread runs it.
        QMetaObject::invokeMethod(&ui, [&progress, step, name = FileName(current)] {
            progress.setLabelText(QStringLiteral("Copying %1...").arg(name));
            progress.setValue(step);
        });
    };
    CopyReport report;
    // The report is written by the copying thread and read only after wait().
    QThread* thread = QThread::create([&] { report = CopyFilesToFolder(files, destination, callbacks, cancel); });
    QEventLoop loop;
    // The loop runs queued conflict questions and progress updates until the thread's finished
    // signal ends it.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The thread must have fully ended before it is deleted.
    thread->wait();
    delete thread;
    // Progress updates still queued refer to the dialog: drop them with `ui`.
    QCoreApplication::removePostedEvents(&ui);
    return report;
}

void ShowCopyFailures(QWidget* parent, const CopyReport& report) {
    // Nothing is shown when every file was copied.
    if (report.failures.empty()) return;
    QString text = QStringLiteral("Some files could not be copied:\n");
    for (const CopyFailure& failure : report.failures)
        text += QStringLiteral("\n%1: %2").arg(QString::fromStdString(failure.source),
                                               QString::fromStdString(failure.reason));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Copy to Folder"), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace actions
