#include "batch_rows.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace converter {

BatchRows::BatchRows(int workers) {
    const int n = std::max(1, workers);
    for (int i = 0; i < n; ++i)
        rows_.push_back(std::make_unique<std::atomic<int>>(-1));
    endedWorkers_.assign(n, false);
}

int BatchRows::Claim(int worker, int rowCount) {
    std::atomic<int>& row = RowOf(worker);
    const int next = last_.load() + 1;
    if (next < 0 || next >= rowCount) {
        row = -1;
        return -1;
    }
    last_ = next;
    row = next;
    return next;
}

bool BatchRows::End(int worker) {
    if (!endedWorkers_[worker]) {
        endedWorkers_[worker] = true;
        ++ended_;
        RowOf(worker) = -1;
    }
    return Over();
}

int SimultaneousConversions(int setting, int cores, bool encoderUsesEveryCore) {
    cores = std::max(1, cores);
    // Auto: one file per core for encoders that use one; an encoder that already
    // uses every core (H.264 and the like) gains nothing from company, and one
    // file at a time finishes each file sooner.
    if (setting <= 0)
        return encoderUsesEveryCore ? 1 : cores;
    return std::min(setting, cores);
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace converter
