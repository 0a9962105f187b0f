// When an automatic update check is due, and the stored time of the last one.
#pragma once

#include <cstdint>
#include <ctime>

namespace update {

// every 0: always; 1: when `now` and `last` fall on different local calendar
// days; 2 and more: when at least that many whole days have passed; negative:
// never. Times are seconds since 1970.
bool IsUpdateCheckDue(std::time_t now, std::time_t last, int32_t every);

// "LastUpdateCheck" is a DWORD: read as unsigned it lasts until 2106.
std::time_t LastCheckFromStored(int32_t stored);
int32_t StoredFromLastCheck(std::time_t time);

}  // namespace update
