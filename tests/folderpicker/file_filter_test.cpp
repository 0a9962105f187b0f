/*
 * Exercises FileFilter, which splits a semicolon-separated include text and exclude text into
 * pattern lists. A path passes only when an include pattern takes it and no exclude pattern does.
 * One test checks parsing, a parameterised table checks the matching rules, and a last test checks
 * that a second Init discards the first call's patterns.
 */
#include "common/folderpicker/file_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace folderpicker {
namespace {

using Strings = std::vector<std::string>;

// Worked example: the include text splits at each ";" into "*.FLV", " *.mp4", "", "*.Webm" and "".
// The two empty pieces are dropped and the leading blank stays. With folding on, the remaining
// pieces are lowered, while the raw texts are kept exactly as given.
TEST(FileFilter, SplitsKeepsBlanksDropsEmptyPiecesAndLowers) {
    FileFilter filter;
    filter.Init("*.FLV; *.mp4;;*.Webm;", ";*.TMP", true);
    EXPECT_EQ(filter.IncludeText(), "*.FLV; *.mp4;;*.Webm;");
    EXPECT_EQ(filter.ExcludeText(), ";*.TMP");
    EXPECT_EQ(filter.IncludePatterns(), (Strings{"*.flv", " *.mp4", "*.webm"}));
    EXPECT_EQ(filter.ExcludePatterns(), (Strings{"*.tmp"}));
    EXPECT_TRUE(filter.FoldCase());
}

// One table row: the include and exclude texts, the fold flag passed to Init, the path tested, and
// whether it should pass.
struct FilterCase {
    const char* include;
    const char* exclude;
    bool foldCase;
    const char* name;
    bool matches;
};

// gtest picks this up to print a row, so a failing parameter shows its texts instead of raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << "\"" << c.include << "\" minus \"" << c.exclude << "\" ~ \"" << c.name << "\""; }

class FileFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTable, Matches) {
    const FilterCase& c = GetParam();
    FileFilter filter;
    filter.Init(c.include, c.exclude, c.foldCase);
    EXPECT_EQ(filter.Matches(c.name), c.matches)
        << "include \"" << c.include << "\" exclude \"" << c.exclude << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FileFilterTable,
    ::testing::Values(
        // Empty or exactly "*" takes everything, even names no pattern would match.
        FilterCase{"", "", false, "/a/b", true}, FilterCase{"*", "", false, "", true},
        FilterCase{" *", "", false, "/a/b", false}, FilterCase{" *", "", false, " /a/b", true},
        // A list: any pattern, any letter case, with or without folding.
        FilterCase{"*.flv;*.mp4", "", false, "/v/A.FLV", true}, FilterCase{"*.flv;*.mp4", "", false, "/v/a.Mp4", true},
        FilterCase{"*.flv;*.mp4", "", true, "/v/A.MP4", true}, FilterCase{"*.flv;*.mp4", "", false, "/v/a.webm", false},
        // A blank after ";" belongs to the next pattern.
        FilterCase{"*.flv; *.mp4", "", false, "/v/a.mp4", false}, FilterCase{"*.flv; *.mp4", "", false, "/v/a.flv", true},
        // Only separators: no pattern, nothing passes.
        FilterCase{";;", "", false, "/v/a.mp4", false}, FilterCase{";", "", false, "/v/a.mp4", false},
        // Excludes apply after a passing include.
        FilterCase{"*", "*.tmp", false, "/v/a.TMP", false}, FilterCase{"*", "*.tmp", false, "/v/a.mp4", true},
        FilterCase{"*.mp4", "*/cache/*", false, "/v/cache/a.mp4", false},
        FilterCase{"*.mp4", ";;", false, "/v/a.mp4", true}, FilterCase{"*.mp4", "*", false, "/v/a.mp4", false},
        FilterCase{"!*.tmp", "", false, "/v/a.tmp", false}, FilterCase{"!*.tmp", "", false, "/v/a.mp4", true}));

// "/a.mp4" failing shows that the first include list is gone, and the second call leaves no
// exclude patterns at all.
TEST(FileFilter, InitReplacesEarlierPatterns) {
    FileFilter filter;
    filter.Init("*.mp4", "*.x", false);
    filter.Init("*.flv", "", false);
    EXPECT_EQ(filter.IncludePatterns(), (Strings{"*.flv"}));
    EXPECT_TRUE(filter.ExcludePatterns().empty());
    EXPECT_FALSE(filter.Matches("/a.mp4"));
    EXPECT_TRUE(filter.Matches("/a.x.flv"));
}

}  // namespace
}  // namespace folderpicker
