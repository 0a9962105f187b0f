#include "common/folderpicker/wildcard.h"

#include <QChar>

#include <vector>

#include "common/folderpicker/text_units.h"

namespace folderpicker {
namespace detail {

namespace {

constexpr char32_t kEscapedByteBase = 0xDC00;  // lone surrogates: never decoded from valid UTF-8

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t c = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, c = b & 0x07, min = 0x10000;
        }
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if (!IsContinuation(s[i + k]))
                valid = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (valid && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.push_back(c);
            i += len;
        } else {
            out.push_back(kEscapedByteBase + b);
            ++i;
        }
    }
    return out;
}

std::string Encode(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(c - kEscapedByteBase));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

char32_t Lower(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    return QChar::toLower(c);
}

std::u32string Lower(std::u32string text) {
    for (char32_t& c : text)
        c = Lower(c);
    return text;
}

namespace {

constexpr char32_t kGrave = U'`';

// Matching walks both texts from the left. A "*" tries the rest of the pattern
// at every remaining position, from the end of the name backwards. A star
// matches at a position exactly when the rest matches at that position or any
// later one, so each star remembers how far back it has tried and the last
// position where the rest matched: every star tries each position at most once,
// where plain backtracking grows exponentially with the number of stars.
class Matcher {
public:
    Matcher(std::u32string_view pattern, std::u32string_view name)
        : p_(pattern), n_(name), starSlot_(pattern.size(), -1) {
        int stars = 0;
        for (size_t i = 0; i < p_.size(); ++i) {
            // Only a star that can start a run needs a slot; the others are
            // skipped over by the star before them.
            if (p_[i] == U'*' && (i == 0 || p_[i - 1] != U'*' || (i >= 2 && p_[i - 2] == kGrave)))
                starSlot_[i] = stars++;
        }
        stars_.assign(static_cast<size_t>(stars), StarState{n_.size() + 1, kNone});
    }

    bool Match(size_t pi, size_t ni) {
        bool negate = false;
        const size_t P = p_.size();
        const size_t N = n_.size();
        for (;;) {
            if (pi == P)
                return (ni == N) != negate;
            const char32_t c = p_[pi];
            if (c == U'*') {
                return StarMatch(pi, ni) != negate;
            } else if (c == U'?') {
                if (ni == N)
                    return negate;
                ++pi, ++ni;
            } else if (c == U'[') {
                size_t next = 0;
                if (ni == N || !SetMatch(pi, Lower(n_[ni]), next))
                    return negate;
                pi = next, ++ni;
            } else if (c == kGrave) {
                if (pi + 1 == P || ni == N || Lower(p_[pi + 1]) != Lower(n_[ni]))
                    return negate;
                pi += 2, ++ni;
            } else if (c == U'!') {
                if (pi + 1 == P)
                    return negate;
                negate = !negate;
                ++pi;
            } else {
                if (ni == N || Lower(c) != Lower(n_[ni]))
                    return negate;
                ++pi, ++ni;
            }
        }
    }

private:
    bool StarMatch(size_t pi, size_t ni) {
        // A run of stars matches what one star matches.
        size_t rest = pi;
        while (rest < p_.size() && p_[rest] == U'*')
            ++rest;
        const int slot = starSlot_[pi];
        StarState fresh{n_.size() + 1, kNone};
        StarState& state = slot >= 0 ? stars_[static_cast<size_t>(slot)] : fresh;
        if (state.hit != kNone && ni <= state.hit)
            return true;
        if (ni >= state.tried)
            return false;  // every position from `ni` on has been tried without a match
        while (state.tried > ni) {
            const size_t i = --state.tried;
            if (Match(rest, i)) {
                state.hit = i;
                return true;
            }
        }
        return false;
    }

    // A "[...]" set at `pi` against one (lower-cased) character. On a match
    // `next` is the pattern position after the closing "]". A set without "]"
    // never matches.
    bool SetMatch(size_t pi, char32_t ch, size_t& next) const {
        const size_t P = p_.size();
        size_t q = pi + 1;
        bool negated = false;
        if (q < P && p_[q] == U'!') {
            negated = true;
            ++q;
        }
        bool hit = false;
        for (;;) {
            if (q >= P)
                return false;
            char32_t lo = p_[q];
            if (lo == U']')
                break;
            if (lo == kGrave) {
                if (++q >= P)
                    return false;
                lo = p_[q];
            }
            ++q;
            char32_t hi = lo;
            if (q + 1 < P && p_[q] == U'-' && p_[q + 1] != U']') {
                q += 1;
                hi = p_[q];
                if (hi == kGrave) {
                    if (++q >= P)
                        return false;
                    hi = p_[q];
                }
                ++q;
            }
            if (Lower(lo) <= ch && ch <= Lower(hi))
                hit = true;
        }
        next = q + 1;
        return hit != negated;
    }

    std::u32string_view p_;
    std::u32string_view n_;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct StarState {
        size_t tried;  // the rest has been tried at every position from here to the end
        size_t hit;    // the last position where the rest matched, or kNone
    };

    std::vector<int> starSlot_;
    std::vector<StarState> stars_;
};

}  // namespace

bool MatchChars(std::u32string_view pattern, std::u32string_view name) {
    Matcher m(pattern, name);
    return m.Match(0, 0);
}

}  // namespace detail

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    const std::u32string p = detail::Decode(pattern);
    const std::u32string n = detail::Decode(name);
    return detail::MatchChars(p, n);
}

std::string LowerCaseText(std::string_view text) {
    return detail::Encode(detail::Lower(detail::Decode(text)));
}

}  // namespace folderpicker
