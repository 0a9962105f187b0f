// Downloads the update description and compares its version with our own.
#pragma once

#include "common/update/update_description.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace update {

constexpr int32_t kFetchFailed = -1;
constexpr int32_t kFetchNotNewer = 0;
constexpr int32_t kFetchNewer = 1;

// Why a fetch gave -1.
enum class FetchProblem {
    None,
    Download,      // no answer, an error status, a local file problem, or cancelled
    Unreadable,    // an answer that is no update description
    RefusedLink,   // a description whose download address is not a web address
};

// -1 on any network, file or format problem (and when cancelled), 1 when the
// description offers a newer version than `ownVersion`, else 0. `out` holds the
// description whenever it could be read; `problem` says why a fetch failed.
int32_t FetchUpdate(const std::string& url, const std::string& ownVersion, const std::atomic<int32_t>* cancel,
                    UpdateDescription& out, FetchProblem* problem = nullptr);

}  // namespace update
