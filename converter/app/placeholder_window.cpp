/*
 * Builds a modal dialog listing the command line's source paths, output folder and scan-subfolders
 * choice. It also supplies the desktop hooks that ConverterApp calls: an information box for
 * messages, this dialog run with exec() as the main window, and closing every window on request.
 */
#include "placeholder_window.h"

#include "converter/app/converter_paths.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace converter {

PlaceholderWindow::PlaceholderWindow(const ConverterCommandLine& commandLine, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kAppName);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Sources:"), this));
    auto* sources = new QListWidget(this);
    // Each value widget gets a fixed object name, so it can be looked up with QObject::findChild
    // without keeping a pointer.
    sources->setObjectName("sources");
    for (const auto& path : commandLine.sourcePaths)
        sources->addItem(QString::fromStdString(path));
    layout->addWidget(sources);
    // An empty output folder is shown as "(none)" instead of leaving the label blank after the
    // colon.
    auto* output = new QLabel(
        tr("Output folder: %1")
            .arg(commandLine.outputFolder.empty() ? tr("(none)") : QString::fromStdString(commandLine.outputFolder)),
        this);
    output->setObjectName("outputFolder");
    output->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(output);
    auto* scan = new QLabel(tr("Scan subfolders: %1").arg(commandLine.scanSubfolders ? tr("yes") : tr("no")), this);
    scan->setObjectName("scanSubfolders");
    layout->addWidget(scan);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, so it ends exec() the same way as Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 360);
}

ConverterApp::Hooks DesktopHooks() {
    ConverterApp::Hooks hooks;
    hooks.showMessage = [](const std::string& title, const std::string& text) {
        QMessageBox::information(nullptr, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
    };
    hooks.runMainWindow = [](ConverterApp& app) {
        PlaceholderWindow window(app.CommandLine());
        window.exec();
        // The exit code is 0 however the dialog was closed; exec()'s result is dropped.
        return 0;
    };
    hooks.requestClose = [] { QApplication::closeAllWindows(); };
    return hooks;
}

}  // namespace converter
