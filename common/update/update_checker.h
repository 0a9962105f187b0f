// The update check of a program: automatic at start-up when it is due (silent
// unless there is news) or on the user's request (with the progress dialog and
// a message in every case). One per main window; each check runs its download
// on a thread of its own, and several may run at once.
#pragma once

#include "common/update/update_description.h"
#include "common/update/update_product.h"
#include "common/update/update_prompts.h"
#include "platform/window_message.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>

namespace update {

constexpr char kCheckFailedText[] =
    "Failed to get update information!\nPlease check your internet connection, then try again.";
// A failed check whose answer came but was of no use says so instead.
constexpr char kUnreadableDescriptionText[] =
    "Failed to get update information!\nThe update server's answer is not valid update information.";
constexpr char kRefusedLinkText[] =
    "Failed to get update information!\nThe update information names a download address that is not a web "
    "address, so it was not used.";
constexpr char kNewestVersionText[] = "You are already using the newest version.\nPlease check again in future.";

class UpdateChecker : public QObject, public platform::MessageTarget {
    Q_OBJECT
public:
    UpdateChecker(UpdateProduct product, std::unique_ptr<UpdatePrompts> prompts, QObject* parent = nullptr);
    // Cancels the checks still running and waits for their downloads.
    ~UpdateChecker() override;

    const UpdateProduct& Product() const { return product_; }
    // "UpdateURL" / "ProductURL" of the program's settings when set, else the built-in ones.
    std::string UpdateUrl() const;
    std::string ProductUrl() const;

    // 1 when an automatic check is not due; else stores the time in
    // "LastUpdateCheck", starts the check and returns 0.
    int32_t StartUpdateCheck(const std::string& url, const std::string& ownVersion, int32_t interval, bool automatic);
    // "Check for Updates...".
    void CheckNow();
    // At start-up: posts the check message to itself when "AutoCheckUpdate" is on.
    void PostStartupCheck();
    // The check message (wParam 0; lParam non-zero for an automatic check).
    int64_t OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

    int RunningChecks() const { return static_cast<int>(checks_.size()); }

signals:
    // A check has ended: -1 failed, 0 not newer, 1 newer; 2 when cancelled.
    void checkEnded(int result, bool automatic);

private:
    struct Check;
    void RunManual(Check* check);
    void Finish(Check* check, int32_t result);

    UpdateProduct product_;
    std::unique_ptr<UpdatePrompts> prompts_;
    std::list<std::unique_ptr<Check>> checks_;
};

}  // namespace update
