#include "platform/command_line.h"

#include <gtest/gtest.h>

using platform::QuoteArgument;
using platform::SplitCommandLine;
using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
    const struct {
        const char* text;
        Args expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"/tmp/my clip.mp4\" -o x", {"/tmp/my clip.mp4", "-o", "x"}},
        {"a\\\\b", {"a\\\\b"}},                 // backslashes not before a quote are literal
        {"\"a\\\"b\"", {"a\"b"}},               // \" is a literal quote
        {"\"a\\\\\" b", {"a\\", "b"}},          // \\" is one backslash, then the quote ends
        {"x\"y z\"w", {"xy zw"}},               // quotes group inside a token
        {"\"\"", {""}},                         // an empty quoted argument is kept
        {"\"a\"\"b\"", {"a\"b"}},               // "" inside quotes
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.expected) << c.text;
}

TEST(CommandLine, QuotedArgumentsSurviveTheRoundTrip) {
    const std::string names[] = {
        "/tmp/plain.mp4", "/tmp/with blank.mp4", "/tmp/say \"hi\".mkv", "/tmp/trailing\\",
        "/tmp/back\\\\\"slash", "/tmp/Grüße – 東京.webm", "", "\"", "\\\"\\",
    };
    for (const auto& name : names) {
        const std::string line = "\"/opt/Orvane/Tulmek\" -i " + QuoteArgument(name) + " -y " + QuoteArgument(name);
        EXPECT_EQ(SplitCommandLine(line), (Args{"/opt/Orvane/Tulmek", "-i", name, "-y", name})) << line;
    }
    EXPECT_EQ(QuoteArgument("/tmp/a b.mp4"), "\"/tmp/a b.mp4\"");
}
