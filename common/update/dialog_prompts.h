// The update check's dialogs and messages on the screen, over a parent window.
#pragma once

#include "common/update/update_checker.h"
#include "common/update/update_prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace update {

class DialogPrompts : public UpdatePrompts {
public:
    // `openAddress` defaults to the desktop's browser.
    explicit DialogPrompts(QWidget* parent, std::function<void(const std::string&)> openAddress = {});

    int32_t RunCheckDialog(const std::function<int32_t()>& fetch, std::atomic<int32_t>& cancel,
                           bool& autoCheck) override;
    bool OfferNewVersion(const NewVersionOffer& offer, bool& autoCheck) override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    void OpenAddress(const std::string& url) override;

private:
    QPointer<QWidget> parent_;
    std::function<void(const std::string&)> openAddress_;
};

// Gives `window` its update checker (a child of the window, so that closing
// the window cancels the checks still running), with the dialogs over the
// window unless `prompts` replaces them. At start-up call PostStartupCheck().
UpdateChecker* AttachUpdateChecker(QWidget& window, UpdateProduct product,
                                   std::unique_ptr<UpdatePrompts> prompts = nullptr);

}  // namespace update
