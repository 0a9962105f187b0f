/*
 * Makes a damaged copy of a byte string that is the same on every run: a Mersenne Twister seeded
 * with `seed` picks every position and length, so the same input, kind and seed always give the
 * same bytes. Inputs under 64 bytes come back unchanged. KindName gives the label used in test
 * case names.
 */
#include "damage.h"

#include <algorithm>
#include <random>

namespace damage {

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::FlippedBits: return "FlippedBits";
    case Kind::CutShort: return "CutShort";
    case Kind::RepeatedBlock: return "RepeatedBlock";
    case Kind::ZeroedBlock: return "ZeroedBlock";
    }
    return "?";
}

std::string Damage(const std::string& bytes, Kind kind, uint32_t seed) {
    std::string out = bytes;
    if (out.size() < 64)
        return out;
    // The engine's output is fixed by the standard; distributions are not, so
    // positions are taken from it directly.
    std::mt19937 random(seed);
    // Takes the raw engine output modulo n, giving a value in [0, n); n must not be zero.
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const size_t size = out.size();
    switch (kind) {
    case Kind::FlippedBits:
        for (size_t i = 0, n = std::max<size_t>(1, size / 500); i < n; ++i)
            out[below(size)] ^= static_cast<char>(1u << below(8));
        break;
    case Kind::CutShort:
        // With 1000 bytes, the copy keeps between 500 and 999 of them.
        out.resize(size / 2 + below(size / 2));
        break;
    case Kind::RepeatedBlock: {
        const size_t length = 256 + below(size / 8);
        const size_t from = below(size - length);
        // `to` lies between `from` and the end, so the repeated block lands at or after the place
        // it was copied from.
        const size_t to = from + below(size - from);
        out.insert(to, bytes, from, length);
        break;
    }
    case Kind::ZeroedBlock: {
        const size_t length = 256 + below(size / 8);
        const size_t at = size / 4 + below(size / 2);
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), std::min(length, size - at), '\0');
        break;
    }
    }
    return out;
}

}  // namespace damage
