/*
 * Keeps the batch's running tally. WorkerProgress records each worker's row and percent in a map,
 * and FileDone counts finished, succeeded and failed files. Overall, CaptionRow and CaptionPercent
 * read those back. Begin clears everything before a batch.
 */
#include "batch_tally.h"

#include "convert_item.h"
#include "convert_status.h"

#include <algorithm>

namespace converter {

// Assigning a fresh tally also resets peak_, so a new batch may start below where the last one
// ended.
void BatchTally::Begin() { *this = BatchTally{}; }

void BatchTally::WorkerProgress(int worker, int row, int percent) {
    // Row -1 drops the worker from the map, so its share leaves Overall and it can no longer be
    // the caption row.
    if (row < 0) {
        workers_.erase(worker);
        return;
    }
    Running& running = workers_[worker];
    running.row = row;
    running.percent = percent;
}

void BatchTally::FileDone(int32_t status) {
    ++finished_;
    // Canceled statuses (20, 21) count as finished but as neither succeeded nor failed.
    if (status == kStatusSucceeded)
        ++succeeded_;
    else if (IsFailureStatus(status))
        ++failed_;
}

double BatchTally::Overall(int rowCount) {
    if (rowCount <= 0)
        return peak_;
    double done = finished_;
    for (const auto& [worker, running] : workers_)
        done += std::clamp(running.percent, 0, 100) / 100.0;
    // Example: 2 files done, workers at 50 and 30 percent, 4 rows: (2 + 0.5 + 0.3) / 4 = 0.7. A
    // percent of -1 clamps to 0, and peak_ keeps the highest value so far.
    peak_ = std::max(peak_, std::clamp(done / rowCount, 0.0, 1.0));
    return peak_;
}

int BatchTally::CaptionRow() const {
    int row = -1;
    // The lowest row among the running workers; -1 when the map is empty.
    for (const auto& [worker, running] : workers_)
        if (row < 0 || running.row < row)
            row = running.row;
    return row;
}

int BatchTally::CaptionPercent() const {
    const int row = CaptionRow();
    // When two workers report the same row, the one with the lower worker number gives the
    // percent.
    for (const auto& [worker, running] : workers_)
        if (running.row == row)
            return running.percent;
    return -1;
}

namespace {

std::string Files(int n) { return std::to_string(n) + (n == 1 ? " file" : " files"); }

}  // namespace

BatchNotice NoticeForBatch(int succeeded, int failed) {
    BatchNotice notice;
    if (failed == 0)
        notice.summary = "Conversion finished";
    else if (succeeded == 0)
        notice.summary = "Conversion failed";
    else
        notice.summary = "Conversion finished with errors";
    notice.body = Files(succeeded) + " converted, " + std::to_string(failed) + " failed";
    return notice;
}

}  // namespace converter
