/*
 * Runs update checks, each kept as a Check in `checks_` until Finish() removes it. An automatic
 * check fetches on its own thread and queues Finish() back onto this object's thread. A manual
 * check starts from the event loop and fetches inside the progress dialog of `prompts_`. Finish()
 * offers the download when the remote version is newer, shows a message for a manual check that
 * found nothing or failed, and emits checkEnded.
 */
#include "common/update/update_checker.h"

#include "common/update/update_fetch.h"
#include "common/update/update_schedule.h"
#include "platform/registry_profile.h"

#include <QTimer>

#include <ctime>

namespace update {

constexpr int32_t kCancelled = 2;

namespace {

// Picks the message for a failed check: specific texts for an unreadable answer or a refused
// download address, and the general text otherwise.
const char* FailureText(FetchProblem problem) {
    switch (problem) {
    case FetchProblem::Unreadable: return kUnreadableDescriptionText;
    case FetchProblem::RefusedLink: return kRefusedLinkText;
    default: return kCheckFailedText;
    }
}

}  // namespace

struct UpdateChecker::Check {
    std::string url;
    std::string ownVersion;
    bool automatic = false;
    std::atomic<int32_t> cancel{0};
    UpdateDescription description;
    FetchProblem problem = FetchProblem::None;
    std::thread fetcher;  // automatic checks; a manual one fetches under its dialog

    int32_t Fetch() { return FetchUpdate(url, ownVersion, &cancel, description, &problem); }
};

UpdateChecker::UpdateChecker(UpdateProduct product, std::unique_ptr<UpdatePrompts> prompts, QObject* parent)
    : QObject(parent), product_(std::move(product)), prompts_(std::move(prompts)) {}

UpdateChecker::~UpdateChecker() {
    // All flags are raised first so every fetch can stop at once. Joining in the same loop would
    // wait for each fetch in turn.
    for (auto& check : checks_) check->cancel = kCancelled;
    for (auto& check : checks_) {
        if (check->fetcher.joinable()) check->fetcher.join();
    }
}

std::string UpdateChecker::UpdateUrl() const {
    const std::string stored =
        platform::RegistryProfile(product_.registryRoot).GetString(kUpdateSettingsSection, kUpdateUrlEntry);
    return stored.empty() ? product_.updateUrl : stored;
}

std::string UpdateChecker::ProductUrl() const {
    const std::string stored =
        platform::RegistryProfile(product_.registryRoot).GetString(kUpdateSettingsSection, kProductUrlEntry);
    // A stored product address is used only when it is an http(s) address with a host.
    return stored.empty() || !IsWebAddress(stored) ? product_.productUrl : stored;
}

int32_t UpdateChecker::StartUpdateCheck(const std::string& url, const std::string& ownVersion, int32_t interval,
                                        bool automatic) {
    const std::time_t now = std::time(nullptr);
    platform::RegistryProfile profile(product_.registryRoot);
    if (automatic) {
        const std::time_t last = LastCheckFromStored(profile.GetInt(kUpdateSettingsSection, kLastUpdateCheckEntry, 0));
        if (!IsUpdateCheckDue(now, last, interval)) return 1;
    }
    // The time is stored before the fetch, so a failed or cancelled check also counts as the last
    // check.
    profile.WriteInt(kUpdateSettingsSection, kLastUpdateCheckEntry, StoredFromLastCheck(now));

    auto owned = std::make_unique<Check>();
    Check* check = owned.get();
    check->url = url;
    check->ownVersion = ownVersion;
    check->automatic = automatic;
    checks_.push_back(std::move(owned));
    if (automatic) {
        // The Check is owned by `checks_` and stays in its list node until Finish() removes it, so
        // the raw pointer stays valid for the thread.
        check->fetcher = std::thread([this, check] {
            const int32_t result = check->Fetch();
            // The call is queued with this object as its context, so Finish() runs on this
            // object's thread and not on the worker's.
            QMetaObject::invokeMethod(this, [this, check, result] { Finish(check, result); }, Qt::QueuedConnection);
        });
    } else {
        // The caller's command returns first; the dialog runs from the event loop.
        QTimer::singleShot(0, this, [this, check] { RunManual(check); });
    }
    return 0;
}

void UpdateChecker::RunManual(Check* check) {
    bool autoCheck = product_.autoCheck ? product_.autoCheck() : false;
    const int32_t result = prompts_->RunCheckDialog([check] { return check->Fetch(); }, check->cancel, autoCheck);
    // Whatever the dialog leaves in `autoCheck` is written back to the program's setting.
    if (product_.setAutoCheck) product_.setAutoCheck(autoCheck);
    Finish(check, result);
}

void UpdateChecker::Finish(Check* check, int32_t result) {
    // The worker queued the result as its last step, so this join returns promptly.
    if (check->fetcher.joinable()) check->fetcher.join();
    const bool automatic = check->automatic;
    // These fields are copied out because remove_if destroys the Check, which leaves `check`
    // dangling.
    const UpdateDescription description = check->description;
    const bool cancelled = check->cancel != 0;
    const FetchProblem problem = check->problem;
    checks_.remove_if([check](const std::unique_ptr<Check>& c) { return c.get() == check; });

    if (cancelled) {
        emit checkEnded(kCancelled, automatic);
        return;
    }
    // A newer version is offered by both kinds of check. Otherwise an automatic check stays
    // silent.
    if (result == kFetchNewer) {
        bool autoCheck = product_.autoCheck ? product_.autoCheck() : false;
        const bool download =
            prompts_->OfferNewVersion(NewVersionOffer{product_.name, product_.version, ProductUrl(), description},
                                      autoCheck);
        if (product_.setAutoCheck) product_.setAutoCheck(autoCheck);
        if (download) prompts_->OpenAddress(description.url);
    } else if (!automatic) {
        prompts_->ShowMessage(product_.name, result == kFetchNotNewer ? kNewestVersionText : FailureText(problem));
    }
    emit checkEnded(result, automatic);
}

void UpdateChecker::CheckNow() { StartUpdateCheck(UpdateUrl(), product_.version, 0, false); }

void UpdateChecker::PostStartupCheck() {
    // With wParam 0 and lParam 1, OnWindowMessage starts an automatic check.
    if (product_.autoCheck && product_.autoCheck()) platform::PostWindowMessage(this, product_.checkMessage, 0, 1);
}

int64_t UpdateChecker::OnWindowMessage(uint32_t message, int64_t wParam, int64_t lParam) {
    if (message != product_.checkMessage || wParam != 0) return 0;
    const int32_t interval = product_.interval ? product_.interval() : 0;
    return StartUpdateCheck(UpdateUrl(), product_.version, interval, lParam != 0);
}

}  // namespace update
