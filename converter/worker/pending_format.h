// Stand-ins for the shared text formatters until they land.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace converter::pending {

inline std::string FormatMicroseconds(int64_t us) {
    // Truncated to milliseconds, then to whole seconds: 3,725,000,000 us gives 3725 s, "1:02:05";
    // 65,000,000 us gives "1:05".
    const int64_t s = static_cast<int64_t>(us * 0.001) / 1000;
    char buf[64];
    if (s / 3600 > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s % 3600 / 60),
                      (long long)(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
    return buf;
}

inline std::string FormatGroupedNumber(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // A comma every three digits from the right: 1234567 gives "1,234,567".
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace converter::pending
