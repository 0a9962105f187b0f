/*
 * Checks ConverterCommandLine::Parse against a table of argument lists. Each case puts a program
 * name in front of its arguments, parses them, and compares the four results: source paths, output
 * folder, the scan flag and the usage flag. A final check parses a list with no program name at
 * all.
 */
#include "converter/app/converter_command_line.h"

#include <gtest/gtest.h>

using converter::ConverterCommandLine;

TEST(ConverterCommandLine, ParsingTable) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // without the program name
        std::vector<std::string> sources;
        std::string output;
        int scan;
        int usage;
    };
    // The table sets the rules. /o or -o takes the next argument whatever it is, and a later one
    // wins. /s or -s sets scanning, and /? or -h asks for usage. Option letters are
    // case-sensitive: /O, /S and /H are ignored. Lone "-" and "/" are dropped. Absolute paths and
    // existing folders stay sources, while an unknown slash word is dropped.
    const Case cases[] = {
        {"nothing", {}, {}, "", 0, 0},
        {"paths only", {"a.mp4", "b.mkv"}, {"a.mp4", "b.mkv"}, "", 0, 0},
        {"options in any order", {"/o", "/tmp/out", "a.mp4", "/s", "b.mkv"}, {"a.mp4", "b.mkv"}, "/tmp/out", 1, 0},
        {"a.mp4 /s b", {"a.mp4", "/s", "b"}, {"a.mp4", "b"}, "", 1, 0},
        {"dash options too", {"-s", "-o", "out", "x"}, {"x"}, "out", 1, 0},
        {"/o as the last argument", {"a.mp4", "/o"}, {"a.mp4"}, "", 0, 0},
        {"/o takes anything next", {"/o", "/s", "a"}, {"a"}, "/s", 0, 0},
        {"a later /o wins", {"/o", "first", "a", "/o", "second"}, {"a"}, "second", 0, 0},
        {"/out is ignored", {"/out", "x.mp4"}, {"x.mp4"}, "", 0, 0},
        {"/O is ignored", {"/O", "x.mp4"}, {"x.mp4"}, "", 0, 0},
        {"/S is ignored", {"/S", "x.mp4"}, {"x.mp4"}, "", 0, 0},
        {"lone dash and slash", {"-", "/", "a"}, {"a"}, "", 0, 0},
        {"/? with paths", {"a.mp4", "/?", "b.mkv"}, {"a.mp4", "b.mkv"}, "", 0, 1},
        {"-h", {"-h"}, {}, "", 0, 1},
        {"/H is ignored", {"/H"}, {}, "", 0, 0},
        {"paths with blanks and quotes", {"my clip \"1\".mp4", "Grüße.mkv"}, {"my clip \"1\".mp4", "Grüße.mkv"}, "", 0, 0},
        {"empty argument is a source", {""}, {""}, "", 0, 0},
        {"absolute paths are sources", {"/home/u/a.mp4", "/o", "/tmp/out", "/x/b c.mkv"}, {"/home/u/a.mp4", "/x/b c.mkv"}, "/tmp/out", 0, 0},
        {"an existing top folder is a source", {"/tmp", "/s"}, {"/tmp"}, "", 1, 0},
        {"an unknown word that names nothing is ignored", {"/vantrel-no-such-thing", "a"}, {"a"}, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parse expects the program name in the first slot, as in argv, so "Corvina" fills it and
        // is never a source.
        std::vector<std::string> args = {"Corvina"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ConverterCommandLine cl;
        cl.Parse(args);
        EXPECT_EQ(cl.sourcePaths, c.sources);
        EXPECT_EQ(cl.outputFolder, c.output);
        EXPECT_EQ(cl.scanSubfolders, c.scan);
        EXPECT_EQ(cl.usageRequested, c.usage);
    }
    // With a fully empty list there isn't even a program name to skip; the result must still have
    // no sources.
    ConverterCommandLine none;
    none.Parse({});
    EXPECT_TRUE(none.sourcePaths.empty());
}
