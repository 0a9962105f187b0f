/*
 * Turns the worker thread's callbacks into Reporter calls. It records when each row starts
 * preparing and converting and builds progress and final reports. It keeps the succeeded, failed,
 * canceled and skipped counts that RunCli sums, and answers output conflicts by skipping, asking
 * on the terminal or canceling.
 */
#include "cli_host.h"

#include "convert_status.h"
#include "terminal_prompt.h"

#include <algorithm>
#include <filesystem>

namespace cli {

using namespace converter;

namespace {

int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The part of the source that was converted.
int64_t PlannedDurationUs(const ConvertItem& item) {
    const int64_t sourceMs = item.sourceInfo.DurationMs();
    if (sourceMs <= 0)
        return -1;
    const int64_t end = item.cutEnd > 0 ? std::min<int64_t>(item.cutEnd, sourceMs) : sourceMs;
    return std::max<int64_t>(end - std::max<int64_t>(item.cutStart, 0), 0) * 1000;
}

}  // namespace

CliHost::CliHost(Reporter& reporter, TerminalPrompt* prompt) : reporter_(reporter), prompt_(prompt) {
    storePolicyChanges = false;  // the stored settings are only read here
}

void CliHost::OnStatus(int row, int32_t status) {
    if (status == kStatusPreparing) {
        // Remembers the row being prepared, because AskAboutExistingOutput receives no row and
        // marks this one.
        currentRow_ = row;
        started_[row] = Clock::now();
        reporter_.FileStarted(row, ItemAt(row)->sourcePath);
    } else if (status == kStatusConverting) {
        converting_[row] = Clock::now();
    }
}

void CliHost::ProgressChanged(int row, int64_t totalUs, int64_t positionUs, int64_t bytes) {
    ConvertItem* item = ItemAt(row);
    if (!item)
        return;
    ProgressReport report;
    report.index = row;
    report.source = item->sourcePath;
    report.totalUs = totalUs;
    report.positionUs = positionUs;
    report.bytes = bytes;
    const auto it = converting_.find(row);
    // Elapsed time runs from when conversion began, not preparation, and is 0 before that.
    report.elapsedMs = it == converting_.end() ? 0 : MsSince(it->second);
    reporter_.FileProgress(report);
}

void CliHost::OnItemDone(int row, ConvertItem& item) {
    // A cancel caused by the skip-existing answer counts as skipped, not canceled.
    if (skippedRows_.count(row) && IsCancelStatus(item.status)) {
        ++skipped;
        reporter_.FileSkipped(item.sourcePath, "output exists", item.outputPath);
        return;
    }
    FileReport report;
    report.index = row;
    report.source = item.sourcePath;
    report.status = item.status;
    report.statusText = StatusText(item.status);
    report.reason = item.statusReason;
    report.warning = item.status == kStatusSucceeded ? item.statusNote : std::string();
    if (item.status == kStatusSucceeded) {
        report.output = item.outputPath;
        // A probed output gives both duration and size; otherwise the size is read from disk and
        // left unset if that fails.
        if (item.flags & kItemOutputProbed) {
            report.durationUs = item.outputInfo.duration;
            report.sizeBytes = item.outputInfo.size;
        } else {
            std::error_code ec;
            const auto size = std::filesystem::file_size(item.outputPath, ec);
            if (!ec)
                report.sizeBytes = static_cast<int64_t>(size);
            // The encoder's last position where it told one, else what was asked for.
            report.durationUs = item.outputInfo.duration > 0 ? item.outputInfo.duration : PlannedDurationUs(item);
        }
    }
    const auto it = started_.find(row);
    report.elapsedMs = it == started_.end() ? 0 : MsSince(it->second);
    if (item.status == kStatusSucceeded)
        ++succeeded;
    else if (IsCancelStatus(item.status))
        ++canceled;
    else
        ++failed;
    reporter_.FileFinished(report);
}

void CliHost::OnBatchDone() {
    if (onBatchDone)
        onBatchDone();
}

ConflictAnswer CliHost::AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                               bool overwriteAllowed) {
    questions.push_back(existingPath);
    // Marks the current row so its later cancel is reported as an existing output rather than a
    // cancellation.
    if (skipExisting) {
        skippedRows_.insert(currentRow_);
        return ConflictAnswer::Cancel;
    }
    if (!prompt_)
        return ConflictAnswer::Cancel;
    reporter_.Interrupt();
    return prompt_->Ask(existingPath, name, overwriteAllowed);
}

}  // namespace cli
