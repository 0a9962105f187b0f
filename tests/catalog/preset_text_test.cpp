#include "converter/catalog/preset_text.h"

#include <gtest/gtest.h>

#include <cstring>

using catalog::PresetText;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

}  // namespace

// Texts hold at most 63 UTF-16 code units; longer ones are cut after the last whole
// character that fits, and the result is always valid UTF-8.
TEST(PresetText, CutsAtWholeCharacters) {
    const std::string e_acute = "\xC3\xA9";       // 1 unit, 2 bytes
    const std::string euro = "\xE2\x82\xAC";      // 1 unit, 3 bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // 2 units (surrogate pair), 4 bytes
    struct Case {
        std::string in;
        std::string out;
        bool whole;
    };
    const Case cases[] = {
        {"", "", true},
        {"H.264 video - HD 720p", "H.264 video - HD 720p", true},
        {Repeat("a", 63), Repeat("a", 63), true},
        {Repeat("a", 64), Repeat("a", 63), false},
        {Repeat(euro, 63), Repeat(euro, 63), true},  // 189 bytes still fit
        {Repeat(euro, 70), Repeat(euro, 63), false},
        {Repeat(e_acute, 64), Repeat(e_acute, 63), false},
        // 62 units then a pair: the pair would make 64, so it goes whole.
        {Repeat("a", 62) + clef, Repeat("a", 62), false},
        {Repeat("a", 61) + clef, Repeat("a", 61) + clef, true},
        {Repeat(clef, 32), Repeat(clef, 31), false},
        // A NUL ends the text, as the terminator does.
        {std::string("ab\0cd", 5), "ab", false},
        // Malformed bytes become U+FFFD.
        {"caf\xE9", "caf\xEF\xBF\xBD", false},
        {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx", false},  // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},                     // overlong "/"
        {"ok\xE2\x82", "ok\xEF\xBF\xBD\xEF\xBF\xBD", false},                 // truncated sequence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        PresetText t;
        EXPECT_EQ(t.Assign(c.in), c.whole);
        EXPECT_EQ(t.view(), c.out);
        EXPECT_LE(t.Utf16Length(), PresetText::kMaxUnits);
        EXPECT_EQ(std::string(t.c_str()), c.out);
    }
}

TEST(PresetText, ReassigningClearsTheOldTail) {
    PresetText a(Repeat("x", 40));
    a.Assign("New Preset");
    PresetText b("New Preset");
    EXPECT_TRUE(a == b);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "zero-filled after the terminator";
}
