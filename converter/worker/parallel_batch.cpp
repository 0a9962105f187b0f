/*
 * Runs one CConvertThread per slot, each talking to its own SlotHost. A SlotHost passes almost
 * every call to the real host, but sends row-less progress to the row its worker currently holds
 * and merges the busy flags into one. It also turns ConvertDone into WorkerEnded. All workers
 * share BatchRows, through which they take rows, and the questions_ mutex. reported_ is true while
 * no batch is unreported: StartBatch clears it and gives the host the per-worker row counters;
 * WorkerEnded sets it again and sends ConvertDone when End reports the last worker.
 */
#include "parallel_batch.h"

#include <algorithm>

namespace converter {

// The window as one worker sees it: everything goes through, except what
// belongs to the whole batch (busy, the end).
class ParallelBatch::SlotHost final : public ConvertHost {
public:
    SlotHost(ParallelBatch& batch, int index) : batch_(batch), host_(batch.host_), index_(index) {}

    int RowCount() override { return host_.RowCount(); }
    ConvertItem* ItemAt(int row) override { return host_.ItemAt(row); }
    bool SaveToInputFolders() override { return host_.SaveToInputFolders(); }
    std::string OutputFolder() override { return host_.OutputFolder(); }
    std::shared_ptr<catalog::FormatPreset> SelectedPreset() override { return host_.SelectedPreset(); }
    uint32_t LeaveOutFlags() override { return host_.LeaveOutFlags(); }
    void SetRowStatus(int row, int32_t status) override { host_.SetRowStatus(row, status); }
    // Calls without a row go to the row this worker holds, read from BatchRows at each call.
    void SetProgressTotal(int64_t total) override { host_.SetRowProgressTotal(Row(), total); }
    void SetProgressDone(int64_t done) override { host_.SetRowProgressDone(Row(), done); }
    void SetRowProgressTotal(int row, int64_t total) override { host_.SetRowProgressTotal(row, total); }
    void SetRowProgressDone(int row, int64_t done) override { host_.SetRowProgressDone(row, done); }
    void SetStatusText(int row, const std::string& text, int64_t done) override {
        host_.SetStatusText(row, text, done);
    }
    void ShowBatchProgress(int row, int percent) override { host_.ShowWorkerProgress(index_, row, percent); }
    void SetBusy(bool busy) override {
        // The host sees busy while any worker is: worker 0 idle and worker 1 busy gives
        // SetBusy(true).
        batch_.busy_[index_] = busy;
        host_.SetBusy(std::find(batch_.busy_.begin(), batch_.busy_.end(), true) != batch_.busy_.end());
    }
    void SetCellText(int row, int column, const std::string& text) override { host_.SetCellText(row, column, text); }
    int32_t StoredOverwritePolicy() override { return host_.StoredOverwritePolicy(); }
    void SetStoredOverwritePolicy(int32_t policy) override { host_.SetStoredOverwritePolicy(policy); }
    ConflictAnswer AskOverwrite(const std::string& existingPath, std::string& name) override {
        return host_.AskOverwrite(existingPath, name);
    }
    ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                          bool overwriteAllowed) override {
        return host_.AskAboutExistingOutput(existingPath, name, overwriteAllowed);
    }
    int64_t CallbackWindow() override { return host_.CallbackWindow(); }
    void ProgressChanged(int row, int64_t totalUs, int64_t positionUs, int64_t bytes) override {
        host_.ProgressChanged(row, totalUs, positionUs, bytes);
    }
    bool ProbesConvertedFiles() override { return host_.ProbesConvertedFiles(); }
    void ConvertItemDone(int row, ConvertItem* item) override { host_.ConvertItemDone(row, item); }
    // Not forwarded: the host hears of the end only through WorkerEnded.
    void ConvertDone() override { batch_.WorkerEnded(index_); }

private:
    int Row() { return batch_.rows_.RowOf(index_); }

    ParallelBatch& batch_;
    ConvertHost& host_;
    int index_;
};

ParallelBatch::ParallelBatch(ConvertHost& host, WorkerTools tools, int workers)
    : host_(host), rows_(workers) {
    // Sized by rows_.Workers() so that indexes match BatchRows.
    busy_.assign(rows_.Workers(), false);
    for (int i = 0; i < rows_.Workers(); ++i) {
        hosts_.push_back(std::make_unique<SlotHost>(*this, i));
        // Each SlotHost is created before the thread that holds a reference to it, and hosts_
        // keeps it alive as long as that thread.
        threads_.push_back(std::make_unique<CConvertThread>(*hosts_.back(), tools, WorkerSlot{&rows_, i, &questions_}));
    }
}

ParallelBatch::~ParallelBatch() {
    // Stop comes first so no worker calls back while the object is torn down.
    Stop();
    // The list must not keep indexes that go with this object.
    if (!reported_)
        host_.TrackWorkerRows({}, nullptr);
    // Threads go first, while the SlotHosts they refer to still exist.
    threads_.clear();
}

bool ParallelBatch::StartBatch() {
    // An unreported batch is still running, so a second start is refused.
    if (!reported_)
        return false;
    std::vector<std::atomic<int>*> rows;
    for (int i = 0; i < rows_.Workers(); ++i)
        rows.push_back(&rows_.RowOf(i));
    // The host gets the counters before any thread starts, so the first row a worker takes can
    // already be seen.
    host_.TrackWorkerRows(rows, &rows_.LastStarted());
    reported_ = false;
    bool any = false;
    for (int i = 0; i < rows_.Workers(); ++i) {
        // A worker that cannot start is marked ended at once, just as a worker that ended would
        // be.
        if (threads_[i]->StartBatch())
            any = true;
        else
            rows_.End(i);
    }
    // With no worker started, the idle state and the host's empty tracking are restored;
    // ConvertDone is not sent.
    if (!any) {
        reported_ = true;
        host_.TrackWorkerRows({}, nullptr);
    }
    return any;
}

bool ParallelBatch::IsRunning() const {
    return std::any_of(threads_.begin(), threads_.end(), [](const auto& t) { return t->IsRunning(); });
}

// With three workers, all three get RequestStop before the first blocking Stop, so they wind down
// in parallel rather than one after another.
void ParallelBatch::Stop() {
    // Every file is told first, so that they all wind down together.
    for (auto& thread : threads_)
        if (thread->IsRunning())
            thread->RequestStop();
    for (auto& thread : threads_)
        thread->Stop();
}

void ParallelBatch::WorkerEnded(int worker) {
    // Only the call for which End returns true reports, and reported_ keeps it to one report per
    // batch.
    if (!rows_.End(worker) || reported_)
        return;
    reported_ = true;
    host_.TrackWorkerRows({}, nullptr);
    host_.ConvertDone();
}

}  // namespace converter
