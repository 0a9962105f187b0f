/*
 * Checks the text formatters for durations, rates, channel counts, number pairs, kilobytes and
 * grouped numbers against tables of inputs and expected strings. Each row's value or index is
 * streamed into the check, so a failure names its row. The locale tests set LC_NUMERIC, LC_ALL or
 * LOCPATH through test_support helpers before formatting. Decimal points must stay '.' whatever
 * the process locale, while digit grouping follows the environment.
 */
#include "common/tools/formatters.h"

#include <gtest/gtest.h>

#include <clocale>

#include "test_support.h"

using namespace tools;

// The flags after the milliseconds are secondsOnly, withMs and alwaysHours, in that order. Minutes
// get two digits only when an hour field is shown: 83500 ms reads 1:23, but 0:01:23 with hours
// forced. secondsOnly turns the same value into a bare 83. A negative value puts its sign before
// the whole field, so -1500 gives -0:01.500.
TEST(Formatters, Times) {
    const int64_t t = 83500;        // 1:23.5
    const int64_t hms = 3723000;    // 1:02:03
    const struct {
        int64_t ms;
        bool secondsOnly, withMs, alwaysHours;
        const char* expected;
    } cases[] = {
        {t, false, false, false, "1:23"},
        {t, false, true, false, "1:23.500"},
        {t, false, true, true, "0:01:23.500"},
        {t, false, false, true, "0:01:23"},
        {hms, false, false, false, "1:02:03"},
        {hms + 7, false, true, false, "1:02:03.007"},
        {t, true, false, false, "83"},
        {t, true, true, false, "83.500"},
        {0, false, false, false, "0:00"},
        {0, false, true, true, "0:00:00.000"},
        {100LL * 3600 * 1000, false, false, false, "100:00:00"},  // hours are unbounded
        {-1500, false, true, false, "-0:01.500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMilliseconds(c.ms, c.secondsOnly, c.withMs, c.alwaysHours), c.expected) << c.ms;

    // 83500999 microseconds is 83500.999 ms, and the expected .500 shows that the leftover
    // microseconds are dropped, not rounded up.
    EXPECT_EQ(FormatMicroseconds(83500999), "1:23");
    EXPECT_EQ(FormatMicroseconds(83500999, false, true, true), "0:01:23.500");
    // Beyond the 32-bit range of milliseconds (24.8 days).
    EXPECT_EQ(FormatMicroseconds(3000000LL * 1000 * 1000), "833:20:00");
}

// FormatRatio prints num/den with the format and then trims trailing zeros and a bare point. For
// example, 30000/1001 prints as 29.970 and trims to 29.97, and 24000/1001 at one decimal prints as
// 24.0 and trims to 24. When the Auto flag is set, a zero value reads Auto; for frame rates a zero
// on either side does. A negative value stays empty. FormatBitRate divides by 1000, so 96500 reads
// 96.5.
TEST(Formatters, RatesAndPairs) {
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {FormatRatio(30000, 1001, "%.3f"), "29.97"},
        {FormatRatio(25, 1, "%.3f"), "25"},
        {FormatRatio(24000, 1001, "%.1f"), "24"},
        {FormatRatio(0, 1, "%.3f"), ""},
        {FormatRatio(25, -1, "%.3f"), ""},
        {FormatRatio(100, 1, "%.0f"), "100"},  // no point, nothing to trim
        {FormatFrameRate(30000, 1001, "%.3f", true), "29.97 fps"},
        {FormatFrameRate(25, 1, "%.3f", false), "25"},
        {FormatFrameRate(0, 0, "%.3f", true, true), "Auto"},
        {FormatFrameRate(0, 0, "%.3f", true, false), ""},
        {FormatFrameRate(25, 0, "%.3f", false, true), "Auto"},
        {FormatBitRate(128000, "%.3f", true), "128 kbps"},
        {FormatBitRate(96500, "%.3f", false), "96.5"},
        {FormatBitRate(0, "%.3f", true, true), "Auto"},
        {FormatBitRate(0, "%.3f", true, false), ""},
        {FormatBitRate(-5, "%.3f", true, true), ""},
        {FormatSampleRate(44100, "%d", true), "44100 Hz"},
        {FormatSampleRate(48000, "%d", false), "48000"},
        {FormatSampleRate(0, "%d", false, true), "Auto"},
        {FormatSampleRate(-1, "%d", false, true), ""},
        {FormatChannels(0, true), "Auto"},
        {FormatChannels(0, false), ""},
        {FormatChannels(1, false), "Mono"},
        {FormatChannels(2, true), "Stereo"},
        {FormatChannels(6, true), "5.1"},
        {FormatChannels(4, true), ""},
        {FormatPairOrAuto(1280, 720, "%d x %d", true), "1280 x 720"},
        {FormatPairOrAuto(0, 0, "%d x %d", true), "Auto"},
        {FormatPairOrAuto(1280, 0, "%d x %d", true), "Auto"},
        {FormatPairOrAuto(0, 0, "%d x %d", false), "0 x 0"},
        {FormatTwo(16, 9, "%d:%d"), "16:9"},
        // A format that does not fit the numbers gives nothing rather than garbage.
        {FormatTwo(16, 9, "%s:%d"), ""},
        {FormatTwo(1, 2, "%d%d%d"), ""},
        {FormatRatio(1, 2, "%d"), ""},
        {FormatBitRate(1000, "%.3f %s", true), ""},
    };
    // The index is streamed rather than the value because the actual strings were already computed
    // when the table was built.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

// German numbers use a comma as the decimal mark, but the formatters must still print a point.
// Both results are captured while that locale is active, and LC_NUMERIC goes back to C before any
// check runs.
TEST(Formatters, DecimalPointIgnoresTheProcessLocale) {
    // An empty path means the locale could not be built, and the test is then skipped rather than
    // failed. LOCPATH makes the C library look for locales in that directory.
    const std::string localeDir = testsupport::MakeLocale("de_DE.UTF-8");
    if (localeDir.empty())
        GTEST_SKIP() << "cannot build de_DE.UTF-8";
    testsupport::ScopedEnv path("LOCPATH", localeDir.c_str());
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const std::string rate = FormatFrameRate(30000, 1001, "%.3f", true);
    const std::string bits = FormatBitRate(96500, "%.3f");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(rate, "29.97 fps");
    EXPECT_EQ(bits, "96.5");
}

// The size is bytes divided by 1024 and rounded down, but never below 1 for a nonzero size: 2047
// gives 1, and 1536000 gives exactly 1500, grouped with ',' under LC_ALL=C.
TEST(Formatters, Kilobytes) {
    // Whole kilobytes, grouped; a file that has any bytes never reads "0 KB".
    testsupport::ScopedEnv locale("LC_ALL", "C");
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1023, "1 KB"}, {1024, "1 KB"}, {2047, "1 KB"}, {2048, "2 KB"}, {1536000, "1,500 KB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatKilobytes(bytes), text) << bytes;
}

// A NumberFormat holds the first group size, the size of later groups and the separator. A later
// size of 0 stops after the first group, and a first size of 0 turns grouping off. With 3 then 2,
// 123456789 splits as 789, 56, 34, 12. INT64_MIN is listed because its magnitude does not fit in
// int64_t.
TEST(Formatters, GroupedNumberRules) {
    const NumberFormat western;  // 3, then 3, ","
    const NumberFormat indian{3, 2, ","};
    const NumberFormat firstOnly{3, 0, "."};
    const NumberFormat none{0, 0, ","};
    const NumberFormat narrow{3, 3, "\u202f"};
    const NumberFormat wide{1, 1, "\u202f\u202f"};
    const struct {
        int64_t value;
        const NumberFormat& format;
        const char* expected;
    } cases[] = {
        {0, western, "0"},
        {999, western, "999"},
        {1000, western, "1,000"},
        {-1234567, western, "-1,234,567"},
        {INT64_MAX, western, "9,223,372,036,854,775,807"},
        {INT64_MIN, western, "-9,223,372,036,854,775,808"},
        {123456789, indian, "12,34,56,789"},
        {123456789, firstOnly, "123456.789"},
        {123456789, none, "123456789"},
        {1234567, narrow, "1\u202f234\u202f567"},
        // 19 digits and 18 double separators are more than 47 characters.
        {INT64_MAX, wide, "9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGroupedNumber(c.value, c.format), c.expected) << c.value;
}

// LC_NUMERIC and LANG are taken out of the environment for the test, so only the LC_ALL set in
// each block decides the grouping.
TEST(Formatters, GroupedNumberFollowsTheEnvironment) {
    testsupport::ScopedEnv numeric("LC_NUMERIC", nullptr);
    testsupport::ScopedEnv lang("LANG", nullptr);
    {
        // The C locale has no grouping: the usual "," every three digits.
        testsupport::ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(FormatGroupedNumber(1234567), "1,234,567");
    }
    {
        // A locale that does not exist falls back to the same comma every three digits instead of
        // failing.
        testsupport::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
        EXPECT_EQ(FormatGroupedNumber(1234567), "1,234,567");
    }
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"de_DE.UTF-8", "1.234.567"},
        {"en_IN.UTF-8", "12,34,567"},
        {"fr_FR.UTF-8", "1\u202f234\u202f567"},
    };
    // GTEST_SKIP returns from the whole test, so a locale that cannot be built also skips those
    // after it, while earlier results still count.
    for (const auto& c : cases) {
        const std::string dir = testsupport::MakeLocale(c.locale);
        if (dir.empty())
            GTEST_SKIP() << "cannot build " << c.locale << " (locale sources missing)";
        testsupport::ScopedEnv path("LOCPATH", dir.c_str());
        testsupport::ScopedEnv all("LC_ALL", c.locale);
        EXPECT_EQ(FormatGroupedNumber(1234567), c.expected) << c.locale;
    }
}
