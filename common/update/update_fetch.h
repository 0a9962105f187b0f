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

// -1 on any network, file or format problem (and when cancelled), 1 when the
// description offers a newer version than `ownVersion`, else 0. `out` holds the
// description whenever it could be read.
int32_t FetchUpdate(const std::string& url, const std::string& ownVersion, const std::atomic<int32_t>* cancel,
                    UpdateDescription& out);

}  // namespace update
