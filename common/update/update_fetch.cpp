/*
 * Downloads the update description into a temporary file, reads and parses it, then compares its
 * version with the running one. The guard removes the temporary file on every return. The problem
 * slot starts at Download and is narrowed only once the download has succeeded, so each early
 * return leaves the right reason.
 */
#include "common/update/update_fetch.h"

#include "common/tools/temp_file_guard.h"
#include "common/update/http_download.h"
#include "common/update/version_compare.h"
#include "platform/paths.h"

namespace update {

int32_t FetchUpdate(const std::string& url, const std::string& ownVersion, const std::atomic<int32_t>* cancel,
                    UpdateDescription& out, FetchProblem* problem) {
    FetchProblem ignored;
    // Without a caller's pointer the reason goes into a local that is thrown away.
    FetchProblem& why = problem ? *problem : ignored;
    why = FetchProblem::Download;
    out = UpdateDescription();
    const std::string path = platform::MakeTempFileName("~CR");
    if (path.empty()) return kFetchFailed;
    const tools::TempFileGuard guard(path);

    HttpDownload download;
    download.url = url;
    download.outputPath = path;
    download.cancelFlag = cancel;
    if (download.Get(false) != 0) return kFetchFailed;

    const std::string text = ReadTrimmedLines(path);
    // Empty text covers both an unreadable file and an empty answer.
    if (text.empty() || !ParseUpdateDescription(text, out)) {
        // The reader keeps the address it refused.
        why = !out.url.empty() && !IsWebAddress(out.url) ? FetchProblem::RefusedLink : FetchProblem::Unreadable;
        return kFetchFailed;
    }
    why = FetchProblem::None;
    // For example "3.0.1" against "3.0.0" gives 1, so kFetchNewer; equal versions give
    // kFetchNotNewer.
    return CompareVersions(out.version, ownVersion) > 0 ? kFetchNewer : kFetchNotNewer;
}

}  // namespace update
