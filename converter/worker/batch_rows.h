// Several workers on one list: each takes the next row nobody has started, so
// rows start in list order, and the batch is over when the last worker ends.
// Used on the user-interface thread only; the row indexes are atomics because
// the list shifts them when rows are removed or moved during the batch.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace converter {

class BatchRows {
public:
    explicit BatchRows(int workers);

    int Workers() const { return static_cast<int>(rows_.size()); }
    // The row worker `worker` converts, -1 when none.
    std::atomic<int>& RowOf(int worker) { return *rows_[worker]; }
    // The last row handed out, -1 before the first.
    std::atomic<int>& LastStarted() { return last_; }

    // The next unstarted row for `worker` (which gives up its previous one), or
    // -1 when every row of the list has been handed out.
    int Claim(int worker, int rowCount);
    // `worker` has ended; true once every worker has.
    bool End(int worker);
    bool Over() const { return ended_ == Workers(); }

private:
    std::vector<std::unique_ptr<std::atomic<int>>> rows_;
    std::vector<bool> endedWorkers_;
    std::atomic<int> last_{-1};
    int ended_ = 0;
};

// How many files convert at once for the "Simultaneous conversions" setting
// (0 for Auto, else the count) on a machine with `cores` cores, when the
// batch's encoder does or does not use every core by itself.
int SimultaneousConversions(int setting, int cores, bool encoderUsesEveryCore);
// The number of cores this process may use.
int UsableCores();

}  // namespace converter
