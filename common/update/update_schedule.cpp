/*
 * Decides whether an automatic check is due, and converts the stored 32-bit last-check time to and
 * from time_t by way of an unsigned value.
 */
#include "common/update/update_schedule.h"

namespace update {

bool IsUpdateCheckDue(std::time_t now, std::time_t last, int32_t every) {
    if (every < 0) return false;
    if (every == 0) return true;
    if (every == 1) {
        std::tm a{};
        std::tm b{};
        // If either time cannot be turned into local time, the check counts as due.
        if (!localtime_r(&now, &a) || !localtime_r(&last, &b)) return true;
        return a.tm_year != b.tm_year || a.tm_mon != b.tm_mon || a.tm_mday != b.tm_mday;
    }
    // Only whole days count: with every 3, a gap of 2 days and 23 hours gives 2, so no check yet.
    return (now - last) / 86400 >= every;
}

std::time_t LastCheckFromStored(int32_t stored) { return static_cast<std::time_t>(static_cast<uint32_t>(stored)); }

int32_t StoredFromLastCheck(std::time_t time) { return static_cast<int32_t>(static_cast<uint32_t>(time)); }

}  // namespace update
