// What the update check shows: the progress dialog, the news dialog, messages
// and the browser. The dialogs implement it; tests replace it.
#pragma once

#include "common/update/update_description.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace update {

// What the news dialog shows.
struct NewVersionOffer {
    std::string productName;
    std::string ownVersion;
    std::string productUrl;
    UpdateDescription description;
};

class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    // The progress dialog of a manual check: runs `fetch` on a thread of its own
    // and ends when it returns; Cancel sets `cancel` to 2 first. Returns what
    // `fetch` returned. `autoCheck` is shown and may be changed.
    virtual int32_t RunCheckDialog(const std::function<int32_t()>& fetch, std::atomic<int32_t>& cancel,
                                   bool& autoCheck) = 0;
    // The news dialog: true when the user asks for the download.
    virtual bool OfferNewVersion(const NewVersionOffer& offer, bool& autoCheck) = 0;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // Opens a web address (already checked to be http or https).
    virtual void OpenAddress(const std::string& url) = 0;
};

}  // namespace update
