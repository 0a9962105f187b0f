/*
 * Shows the update checker's prompts as modal dialogs over a parent window. The parent is held by
 * QPointer, so a window destroyed meanwhile leaves the dialogs without a parent. Opening an
 * address goes through a replaceable callback that defaults to the desktop.
 */
#include "common/update/dialog_prompts.h"

#include "common/update/new_version_dialog.h"
#include "common/update/update_check_dialog.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QMessageBox>

namespace update {

DialogPrompts::DialogPrompts(QWidget* parent, std::function<void(const std::string&)> openAddress)
    : parent_(parent), openAddress_(std::move(openAddress)) {
    // An empty callback falls back to opening the address with the desktop, so OpenAddress always
    // has something to call.
    if (!openAddress_) openAddress_ = [](const std::string& url) { platform::OpenWithDesktop(url); };
}

int32_t DialogPrompts::RunCheckDialog(const std::function<int32_t()>& fetch, std::atomic<int32_t>& cancel,
                                      bool& autoCheck) {
    // parent_.data() is null once the window is gone, and the dialog is then shown without a
    // parent.
    CUpdateCheckDialog dialog(QApplication::applicationName(), fetch, cancel, autoCheck, parent_.data());
    const int32_t result = dialog.Run();
    // The check box's state is copied back even when the dialog was cancelled.
    autoCheck = dialog.AutoCheck();
    return result;
}

bool DialogPrompts::OfferNewVersion(const NewVersionOffer& offer, bool& autoCheck) {
    CNewVersionDialog dialog(offer, autoCheck, openAddress_, parent_.data());
    // Only an accepted dialog means download; rejecting or closing it returns false.
    const bool download = dialog.exec() == QDialog::Accepted;
    autoCheck = dialog.AutoCheck();
    return download;
}

void DialogPrompts::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, parent_.data());
    box.exec();
}

void DialogPrompts::OpenAddress(const std::string& url) { openAddress_(url); }

UpdateChecker* AttachUpdateChecker(QWidget& window, UpdateProduct product, std::unique_ptr<UpdatePrompts> prompts) {
    if (!prompts) prompts = std::make_unique<DialogPrompts>(&window);
    // The window is passed as the checker's parent, so the caller gets back a pointer and no
    // separate owner.
    return new UpdateChecker(std::move(product), std::move(prompts), &window);
}

}  // namespace update
