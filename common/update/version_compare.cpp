/*
 * Turns each version text into three numbers after dropping white space. The two triples are then
 * compared part by part with std::array's ordering, major first.
 */
#include "common/update/version_compare.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace update {

namespace {

using Version = std::array<int64_t, 3>;

int64_t PartValue(const std::string& part) {
    // "x" sorts below every numeric part, so "3.x.0" is older than "3.0.0".
    if (part == "x") return -1;
    int64_t value = 0;
    for (const char c : part) {
        // Reading stops at the first non-digit: "12b" gives 12, and "b" gives 0.
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Absurdly long numbers stop growing instead of overflowing.
        if (value < 1'000'000'000'000) value = value * 10 + (c - '0');
    }
    return value;
}

Version ParseVersion(const std::string& text) {
    std::string compact;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
    }
    std::array<std::string, 3> parts;
    size_t count = 0;
    size_t begin = 0;
    for (;;) {
        const size_t dot = compact.find('.', begin);
        if (count == parts.size()) return {0, 0, 0};
        parts[count++] = compact.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        if (dot == std::string::npos) break;
        begin = dot + 1;
    }
    // Fewer than three parts, as in "3.0", also give 0.0.0.
    if (count != parts.size()) return {0, 0, 0};
    return {PartValue(parts[0]), PartValue(parts[1]), PartValue(parts[2])};
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
    const Version va = ParseVersion(a);
    const Version vb = ParseVersion(b);
    if (va > vb) return 1;
    if (va < vb) return -1;
    return 0;
}

}  // namespace update
