// Several files of one list converting side by side: one conversion worker per
// slot, each taking the next unstarted row, so rows start in list order. The
// host hears of the batch's end once, after the last worker has ended, and
// "Rename or Overwrite?" is asked about one file at a time.
#pragma once

#include "batch_rows.h"
#include "convert_host.h"
#include "convert_thread.h"

#include <memory>
#include <mutex>
#include <vector>

namespace converter {

class ParallelBatch {
public:
    ParallelBatch(ConvertHost& host, WorkerTools tools, int workers);
    ~ParallelBatch();  // stops a running batch first

    // Starts every worker; false when none could start.
    bool StartBatch();
    // Stops every worker and dispatches events until the end was reported.
    void Stop();
    bool IsRunning() const;
    int Workers() const { return rows_.Workers(); }

private:
    class SlotHost;
    friend class SlotHost;
    void WorkerEnded(int worker);

    ConvertHost& host_;
    BatchRows rows_;
    std::mutex questions_;
    std::vector<std::unique_ptr<SlotHost>> hosts_;
    std::vector<std::unique_ptr<CConvertThread>> threads_;
    std::vector<bool> busy_;
    bool reported_ = true;
};

}  // namespace converter
