/*
 * Checks MatchWildcard against a table of rules, a case built to make naive backtracking blow up,
 * and 50,000 random ASCII pairs compared with a plain recursive reference; it then checks
 * LowerCaseText. The pattern must match the whole path, and letters compare without regard to
 * case. "*" spans any run including "/", "?" takes one character, "[...]" forms sets with ranges
 * and "!" negation, "`" quotes the next character, and "!" outside a set negates the rest of the
 * pattern.
 */
#include "common/folderpicker/wildcard.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>

namespace folderpicker {
namespace {

// One table row: the pattern, the full path tested and the expected result.
struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

void PrintTo(const WildcardCase& c, std::ostream* os) { *os << "\"" << c.pattern << "\" ~ \"" << c.name << "\""; }

class WildcardTable : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTable, Matches) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.matches) << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// Edge cases worth knowing: an unclosed set never matches, "[]" matches nothing while "[!]"
// matches any one character, "-" before "]" is literal, and a trailing "`" fails.
INSTANTIATE_TEST_SUITE_P(
    Rules, WildcardTable,
    ::testing::Values(
        // End of pattern and plain characters, in either letter case.
        WildcardCase{"", "", true}, WildcardCase{"", "a", false}, WildcardCase{"abc", "ABC", true},
        WildcardCase{"ABC", "abc", true}, WildcardCase{"abc", "abcd", false}, WildcardCase{"abcd", "abc", false},
        // Star: any run, none included, across "/" and ".".
        WildcardCase{"*", "", true}, WildcardCase{"*", "/any/path.ext", true},
        WildcardCase{"*.mp4", "/videos/Clip.MP4", true}, WildcardCase{"*.mp4", "/videos/clip.mp4.part", false},
        WildcardCase{"*.mp4", "/videos/clip.mp4x", false}, WildcardCase{"a*", "a", true},
        WildcardCase{"*/sub/*", "/root/sub/f.mp4", true}, WildcardCase{"*.*", "/root/noext", false},
        WildcardCase{"*.*", "/my.videos/noext", true}, WildcardCase{"**.mp4", "/x.mp4", true},
        WildcardCase{"*a*b", "/xaxxb", true}, WildcardCase{"*a*b", "/xbxxa", false},
        // The filter sees the whole path: a pattern naming only the file matches nothing.
        WildcardCase{"clip*.mp4", "/videos/clip1.mp4", false}, WildcardCase{"clip*.mp4", "clip1.mp4", true},
        // Question mark: exactly one character.
        WildcardCase{"?", "a", true}, WildcardCase{"?", "", false}, WildcardCase{"??", "a", false},
        WildcardCase{"a?c", "a/c", true},
        // Sets, ranges, negated sets.
        WildcardCase{"*[0-9].mp4", "/v/clip1.mp4", true}, WildcardCase{"*[0-9].mp4", "/v/clipA.mp4", false},
        WildcardCase{"[abc]", "B", true}, WildcardCase{"[abc]", "d", false}, WildcardCase{"[a-c]", "B", true},
        WildcardCase{"[A-C]", "b", true}, WildcardCase{"[a-c]", "d", false}, WildcardCase{"[!0-9]x", "ax", true},
        WildcardCase{"[!0-9]x", "5x", false}, WildcardCase{"[a-]", "-", true}, WildcardCase{"[ab", "a", false},
        WildcardCase{"[]", "a", false}, WildcardCase{"[!]", "a", true}, WildcardCase{"[a]", "", false},
        WildcardCase{"[`]]", "]", true}, WildcardCase{"[a`-z]", "-", true}, WildcardCase{"[a`-z]", "m", false},
        WildcardCase{"[`", "`", false},
        // Grave accent: next character literal, still without regard to case.
        WildcardCase{"`*", "*", true}, WildcardCase{"`*", "a", false}, WildcardCase{"`?", "?", true},
        WildcardCase{"`[a]", "[a]", true}, WildcardCase{"`A", "a", true}, WildcardCase{"a`", "a", false},
        WildcardCase{"`", "", false}, WildcardCase{"``", "`", true},
        // "!" negates the rest of the pattern, which must not be empty.
        WildcardCase{"!*.tmp", "/x/a.TMP", false}, WildcardCase{"!*.tmp", "/x/a.mp4", true},
        WildcardCase{"!", "x", false}, WildcardCase{"!", "", false}, WildcardCase{"!!*.tmp", "/a.tmp", true},
        WildcardCase{"a!b", "ab", false}, WildcardCase{"a!b", "ac", true}, WildcardCase{"a!b", "a", true},
        WildcardCase{"*!*.tmp", "/a.tmp", true},  // the star may take the whole name, leaving "!*.tmp" an empty rest
        // Characters beyond ASCII: one "?" per character, Unicode letter case.
        WildcardCase{"/?.mp4", "/é.mp4", true}, WildcardCase{"*É*", "/films/été.mp4", true},
        WildcardCase{"*.МР4", "/видео.мр4", true}, WildcardCase{"[а-я]", "Ж", true},
        // Bytes that are not UTF-8 count as one character each and match only themselves.
        WildcardCase{"/?.mp4", "/\xff.mp4", true}, WildcardCase{"*\xff*", "/a\xff.mp4", true},
        WildcardCase{"*\xfe*", "/a\xff.mp4", false}, WildcardCase{"/??.mp4", "/\xc3.mp4", false}));

// With 3000 letters and many stars, the pattern must be settled without retrying every split. A
// failing case, a passing case and a negation check all outcomes.
TEST(MatchWildcard, ManyStarsStayFast) {
    // Trying every split of every star would take longer than the age of the universe here.
    const std::string name = "/" + std::string(3000, 'a');
    EXPECT_FALSE(MatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(MatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
    EXPECT_FALSE(MatchWildcard("!*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
}

// The rules walked step by step with plain backtracking, on ASCII text.
bool NaiveMatch(const std::string& p, size_t pi, const std::string& n, size_t ni) {
    // Reference matcher used only for comparison: it lowers ASCII with tolower and tries choices
    // in order with no memoising.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    if (pi == p.size())
        return ni == n.size();
    switch (p[pi]) {
    case '*':
        // Tries the longest run first, down to the empty run at ni. i starts from n.size() so the
        // star can take the rest of the name.
        for (size_t i = n.size() + 1; i-- > ni;)
            if (NaiveMatch(p, pi + 1, n, i))
                return true;
        return false;
    case '?':
        return ni < n.size() && NaiveMatch(p, pi + 1, n, ni + 1);
    case '[': {
        size_t q = pi + 1;
        // A "!" right after "[" negates the set, and q then skips past it.
        const bool negated = q < p.size() && p[q] == '!';
        q += negated;
        bool hit = false;
        while (q < p.size() && p[q] != ']') {
            // A "`" quotes the next pattern character; if none follows, the whole match fails.
            if (p[q] == '`' && ++q == p.size())
                return false;
            char lo = lower(p[q++]), hi = lo;
            // A "-" forms a range only when something other than "]" follows, so in "[a-]" both
            // "a" and "-" are plain members. Bounds are lowered, so "[A-C]" covers "b".
            if (q + 1 < p.size() && p[q] == '-' && p[q + 1] != ']') {
                ++q;
                if (p[q] == '`' && ++q == p.size())
                    return false;
                hi = lower(p[q++]);
            }
            // Every member is still parsed after a hit so that q ends on the closing bracket.
            hit = hit || (ni < n.size() && lo <= lower(n[ni]) && lower(n[ni]) <= hi);
        }
        // Fails if the pattern ran out before "]" or the name is used up here. Otherwise one
        // character is consumed and matching continues after "]".
        return q < p.size() && ni < n.size() && hit != negated && NaiveMatch(p, q + 1, n, ni + 1);
    }
    case '`':
        return pi + 1 < p.size() && ni < n.size() && lower(p[pi + 1]) == lower(n[ni]) &&
               NaiveMatch(p, pi + 2, n, ni + 1);
    case '!':
        // Negates the match of the entire remaining pattern from this spot. A "!" with nothing
        // after it fails, as in the "a!b" rows.
        return pi + 1 < p.size() && !NaiveMatch(p, pi + 1, n, ni);
    default:
        return ni < n.size() && lower(p[pi]) == lower(n[ni]) && NaiveMatch(p, pi + 1, n, ni + 1);
    }
}

TEST(MatchWildcard, AgreesWithStepByStepBacktracking) {
    // A fixed seed makes any failure repeat with the same pattern and name.
    std::mt19937 random(20240607);
    // Small alphabets full of special characters make sets, ranges, escapes and negation collide
    // often. The name alphabet holds "]", "-", "!" and "*" so these also appear as literal text.
    const std::string patternChars = "ab*?[]!`-A";
    const std::string nameChars = "abAB-]!*";
    auto draw = [&](const std::string& from, size_t maxLength) {
        // Length is drawn from 0 to maxLength inclusive, so empty patterns and names come up too.
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text)
            c = from[random() % from.size()];
        return text;
    };
    for (int round = 0; round < 50000; ++round) {
        const std::string pattern = draw(patternChars, 9);
        const std::string name = draw(nameChars, 7);
        ASSERT_EQ(MatchWildcard(pattern, name), NaiveMatch(pattern, 0, name, 0))
            << "pattern \"" << pattern << "\" name \"" << name << "\"";
    }
}

// Non-UTF-8 bytes pass through unchanged, while ASCII and accented letters are lowered.
TEST(LowerCaseText, MapsLettersAndKeepsOtherBytes) {
    EXPECT_EQ(LowerCaseText("*.MP4;CLIP"), "*.mp4;clip");
    EXPECT_EQ(LowerCaseText("ÉTÉ"), "été");
    EXPECT_EQ(LowerCaseText("A\xff" "B"), "a\xff" "b");
}

}  // namespace
}  // namespace folderpicker
