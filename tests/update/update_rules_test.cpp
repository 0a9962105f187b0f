// The rules of the update check without the network: versions, when a check is
// due, the update description, and the fetch against a local server.
#include "common/update/update_description.h"
#include "common/update/update_fetch.h"
#include "common/update/update_schedule.h"
#include "common/update/version_compare.h"

#include "loopback_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace update;
using updatetest::LoopbackServer;
using updatetest::Response;

namespace {

// Seconds since 1970 of a local time in the pinned zone.
std::time_t Local(int year, int month, int day, int hour, int minute) {
    // tm_isdst = -1 lets mktime decide summer time from the TZ rules in force at the call, so the
    // same fields give the right instant in either season.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The attributes are spliced in verbatim, so an empty string gives an Application element with no
// attributes at all.
std::string Document(const std::string& applicationAttributes, const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Updates>\n  <Application " + applicationAttributes + ">\n" +
           children + "  </Application>\n</Updates>\n";
}

}  // namespace

TEST(UpdateRules, CompareVersions) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"3.0.1", "3.0.0", 1},   {"3.0.0", "3.0.1", -1},      {"3.0.0", "3.0.0", 0},
        {"3.0", "3.0.0", -1},    {"3.x.0", "3.0.0", -1},      {" 3 . 1 . 0 ", "3.1.0", 0},
        {"4.0.0", "3.9.9", 1},   {"3.10.0", "3.9.0", 1},      {"3.0.0.1", "0.0.0", 0},
        {"", "0.0.0", 0},        {"3.0.2beta", "3.0.2", 0},   {"abc.1.1", "0.1.1", 0},
        {"x.x.x", "0.0.0", -1},  {"99999999999999999999.0.0", "1.0.0", 1},
    };
    // The streamed operands name the failing pair in the test output.
    for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// IsUpdateCheckDue(now, last, every) is checked at a fixed local time. The cases show an interval
// of 1 is due once the calendar day changes, even two minutes later. An interval of 7 counts
// elapsed time: 6 days 23 hours is not due, 7 days is. 0 is always due, a last check of 0 is due
// for any interval of 0 or more, and a negative interval is never due.
TEST(UpdateRules, IsUpdateCheckDue) {
    // Central European time, with its summer time, pinned without zone files.
    {
    // The POSIX rule string gives the offset and summer-time switches without a zone database;
    // tzset makes mktime use it.
    testsupport::ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // A December instant lies outside summer time, so the "yesterday 23:59" case crosses midnight
    // without a clock change.
    const std::time_t now = Local(2026, 12, 14, 0, 1);
    struct Case {
        std::time_t last;
        int32_t every;
        bool due;
        const char* what;
    };
    const Case cases[] = {
        {Local(2026, 12, 13, 23, 59), 1, true, "yesterday 23:59, now 00:01"},
        {Local(2026, 12, 14, 0, 0), 1, false, "same day"},
        {Local(2025, 12, 14, 0, 0), 1, true, "same day a year ago"},
        {Local(2026, 11, 14, 0, 0), 1, true, "same day a month ago"},
        {now - 6 * 86400 - 23 * 3600, 7, false, "6 days 23 hours, every 7"},
        {now - 7 * 86400, 7, true, "7 days, every 7"},
        {now - 2 * 86400, 2, true, "2 days, every 2"},
        {now, 0, true, "every 0"},
        {0, 0, true, "never checked, every 0"},
        {0, 7, true, "never checked, every 7"},
        {0, -1, false, "negative: never"},
        {now - 400 * 86400, -3, false, "negative: never, however long"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUpdateCheckDue(now, c.last, c.every), c.due) << c.what;
    }
    // The braces end ScopedEnv first, so this tzset reloads the restored TZ and later tests see
    // the usual zone again.
    tzset();
}

// 4,000,000,000 is above the signed 32-bit maximum of 2,147,483,647 but below the unsigned maximum
// of 4,294,967,295. It survives the round trip only if the stored value is read back as unsigned.
TEST(UpdateRules, LastCheckIsAnUnsignedDword) {
    const std::time_t after2038 = 4'000'000'000;
    EXPECT_EQ(LastCheckFromStored(StoredFromLastCheck(after2038)), after2038);
    EXPECT_EQ(LastCheckFromStored(StoredFromLastCheck(1'765'000'000)), 1'765'000'000);
}

// ParseUpdateDescription succeeds only with an Updates root, an Application element, a non-empty
// Version and a web URL. A missing URL fails even for a newer version, and script or file
// addresses fail as well.
TEST(UpdateRules, UpdateDescription) {
    const std::string url = "  <URL>https://www.vantrel.example/download</URL>\n";
    struct Case {
        std::string text;
        bool ok;
        const char* what;
    };
    const Case cases[] = {
        {Document("Version=\"3.0.1\" Level=\"2\"", url), true, "complete"},
        {Document("Version=\"9.0.0\"", ""), false, "no URL, newer version"},
        {Document("Version=\"\"", url), false, "empty Version"},
        {Document("", url), false, "no Version"},
        {Document("Version=\"3.0.1\"", "  <URL>javascript:alert(1)</URL>\n"), false, "not a web address"},
        {Document("Version=\"3.0.1\"", "  <URL>file:///usr/bin/xterm</URL>\n"), false, "a local file"},
        {Document("Version=\"3.0.1\"", "  <URL></URL>\n"), false, "empty URL"},
        {"<Other><Application Version=\"3.0.1\"><URL>https://a/</URL></Application></Other>", false, "no Updates"},
        {"<Updates/>", false, "no Application"},
        {"<Updates><Application Version=\"3.0.1\"><URL>https://a/</URL>", false, "cut short"},
        {"", false, "empty"},
    };
    for (const Case& c : cases) {
        UpdateDescription description;
        EXPECT_EQ(ParseUpdateDescription(c.text, description), c.ok) << c.what;
    }

    // Level is read as a number. The literal backslash-n in the description (written \\n in C++)
    // becomes CRLF, and the entities decode to real angle brackets, which the dialog later shows
    // as plain text.
    UpdateDescription d;
    ASSERT_TRUE(ParseUpdateDescription(
        Document("Version=\"3.0.1\" Level=\"2\"",
                 url + "  <Description>Faster start.\\nFixes: &lt;b&gt;bold&lt;/b&gt; names.</Description>\n"),
        d));
    EXPECT_EQ(d.version, "3.0.1");
    EXPECT_EQ(d.level, 2);
    EXPECT_EQ(d.url, "https://www.vantrel.example/download");
    EXPECT_EQ(d.description, "Faster start.\r\nFixes: <b>bold</b> names.");
}

// Trailing spaces, tabs and CR are cut from each line, blank lines stay, and every line, the last
// included, ends in CRLF; a missing file yields an empty string.
TEST(UpdateRules, TrimmedLinesJoined) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("a"), "<Updates>  \t\r\n  <x/>\n\nend");
    EXPECT_EQ(ReadTrimmedLines(dir.file("a")), "<Updates>\r\n  <x/>\r\n\r\nend\r\n");
    EXPECT_EQ(ReadTrimmedLines(dir.file("missing")), "");
}

// FetchUpdate compares against own version 3.0.0. Only a valid, newer description gives
// kFetchNewer, while equal or older gives kFetchNotNewer. A body that does not parse, an unknown
// path, a closed port or a non-HTTP scheme each give kFetchFailed.
TEST(UpdateRules, FetchAgainstALocalServer) {
    testsupport::TempDir temp;
    // TMPDIR points at a fresh folder, so any temporary file FetchUpdate writes lands there and
    // the emptiness check below can see that each one was removed.
    testsupport::ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
    LoopbackServer server;
    const std::string url = "  <URL>https://www.vantrel.example/download</URL>\n";
    server.Serve("/newer.xml", Response(200, Document("Version=\"3.0.1\"", url)));
    server.Serve("/equal.xml", Response(200, Document("Version=\"3.0.0\"", url)));
    server.Serve("/older.xml", Response(200, Document("Version=\"2.9.9\"", url)));
    server.Serve("/no-url.xml", Response(200, Document("Version=\"3.0.1\"", "")));
    server.Serve("/empty.xml", Response(200, ""));
    server.Serve("/blank.xml", Response(200, "   \n\t\n"));
    server.Serve("/html.xml", Response(200, "<html><body>Login required</body></html>"));
    struct Case {
        std::string url;
        int32_t result;
    };
    const Case cases[] = {
        {server.Url("/newer.xml"), kFetchNewer},   {server.Url("/equal.xml"), kFetchNotNewer},
        {server.Url("/older.xml"), kFetchNotNewer}, {server.Url("/no-url.xml"), kFetchFailed},
        {server.Url("/empty.xml"), kFetchFailed},  {server.Url("/blank.xml"), kFetchFailed},
        {server.Url("/html.xml"), kFetchFailed},   {server.Url("/missing.xml"), kFetchFailed},
        {"http://127.0.0.1:" + std::to_string(updatetest::DeadPort()) + "/update.xml", kFetchFailed},
        {"ftp://127.0.0.1/update.xml", kFetchFailed},
    };
    for (const Case& c : cases) {
        UpdateDescription description;
        // nullptr as the cancel argument means the fetch has no cancel flag to watch.
        EXPECT_EQ(FetchUpdate(c.url, "3.0.0", nullptr, description), c.result) << c.url;
    }
    // Every temporary file is gone.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));

    // A cancel flag that is already nonzero makes even the newer document fail, so a cancelled
    // check never reports an update.
    std::atomic<int32_t> cancel{2};
    UpdateDescription description;
    EXPECT_EQ(FetchUpdate(server.Url("/newer.xml"), "3.0.0", &cancel, description), kFetchFailed);
}
