/*
 * Checks the command-line parser. ParseCommandLine returns an error string, empty on success,
 * together with the parsed options. ParseTimeMs, ParseCutRange and ParseVolumePercent each read
 * one value and return no value when the text is bad. The tests pass in argument vectors and
 * compare each parsed field. They also check that each error message begins with an expected
 * prefix. Finally, they confirm that the switches leaving parts of the source out are named in
 * UsageText and are passed on in the argument list WorkerArguments builds for --jobs workers.
 */
#include "cli_jobs.h"
#include "cli_options.h"

#include <gtest/gtest.h>

using namespace cli;
using Args = std::vector<std::string>;

TEST(CliOptions, ParsesEveryOption) {
    // The arguments mix "--opt value" and "--opt=value" spellings with a short "-o". Everything
    // after "--" is an input, even a name starting with dashes. Inputs from before and after "--"
    // keep their order.
    const auto parsed = ParseCommandLine({"--format", "mp4", "--preset=H.264 video", "-o", "/tmp/out",
                                          "--overwrite", "Rename", "--recursive", "--filter", "*.mp4;*.mkv",
                                          "--cut", "1:00-1:30.5", "--volume", "150", "--json", "--quiet", "a.mkv",
                                          "--", "--odd name.mp4"});
    ASSERT_EQ(parsed.error, "");
    const CliOptions& o = parsed.options;
    EXPECT_EQ(o.format, "mp4");
    EXPECT_EQ(o.preset, "H.264 video");
    EXPECT_EQ(o.outputFolder, "/tmp/out");
    EXPECT_EQ(o.overwrite, 4);
    EXPECT_TRUE(o.recursive);
    EXPECT_EQ(o.filter, "*.mp4;*.mkv");
    ASSERT_TRUE(o.cut);
    // "1:00" is one minute, 60000 ms. "1:30.5" is 90 s plus 500 ms, which gives 90500.
    EXPECT_EQ(o.cut->startMs, 60000);
    EXPECT_EQ(o.cut->endMs, 90500);
    // Volume is scaled so that 100% is 256 (see VolumeIsAPercentage). So 150% gives 150 * 256 /
    // 100 = 384.
    EXPECT_EQ(o.volume, 384);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.inputs, (Args{"a.mkv", "--odd name.mp4"}));
}

TEST(CliOptions, UsageErrors) {
    const struct {
        Args args;
        const char* error;   // start of the message
    } cases[] = {
        {{"--format", "MP4"}, "no files or folders"},
        {{"a.mkv"}, "no output format"},
        {{"--format", "MP4", "--bogus", "a.mkv"}, "unknown option: --bogus"},
        {{"--format"}, "option --format needs a value"},
        {{"--format", "MP4", "--overwrite", "sometimes", "a.mkv"}, "invalid value for --overwrite"},
        {{"--format", "MP4", "--cut", "20-10", "a.mkv"}, "invalid value for --cut"},
        {{"--format", "MP4", "--volume", "250", "a.mkv"}, "invalid value for --volume"},
        {{"--format", "MP4", "--output", "/x", "--same-folder", "a.mkv"}, "--output and --same-folder"},
        {{"--format=", "a.mkv"}, "invalid value for --format"},
        {{"--json=1", "--format", "MP4", "a.mkv"}, "unknown option: --json=1"},
        {{"--format", "MP4", "--shard", "2/2", "a.mkv"}, "invalid value for --shard"},
        {{"--format", "MP4", "--shard", "1/2", "--shard-count", "2", "a.mkv"}, "--shard-count goes only with"},
        {{"--format", "MP4", "--shard-count", "0", "--shard", "auto", "a.mkv"}, "invalid value for --shard-count"},
        {{"--format", "MP4", "-0", "a.mkv"}, "-0 goes only with --files-from"},
        {{"--format", "MP4", "--skip-existing", "--overwrite", "always", "a.mkv"}, "--skip-existing and --overwrite"},
        {{"--format", "MP4", "--jobs", "0", "a.mkv"}, "invalid value for --jobs"},
        {{"--format", "MP4", "--jobs", "65", "a.mkv"}, "invalid value for --jobs"},
        {{"--format", "MP4", "--log", "", "a.mkv"}, "invalid value for --log"},
    };
    // Each case checks only the start of the message, so the wording after the prefix can change
    // freely.
    for (const auto& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        // rfind(prefix, 0) returns 0 only when the error begins with the prefix. A parse that
        // wrongly succeeds has an empty error, gets npos and fails the case.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
    // The listing, help and version actions need neither a format nor inputs. A lone "-" counts as
    // an input, and --files-from stands in for inputs.
    EXPECT_EQ(ParseCommandLine({"--list-formats"}).error, "");
    EXPECT_EQ(ParseCommandLine({"--list-presets", "MP4"}).error, "");
    EXPECT_EQ(ParseCommandLine({"--help"}).error, "");
    EXPECT_EQ(ParseCommandLine({"--version"}).error, "");
    EXPECT_EQ(ParseCommandLine({"--format", "MP4", "--same-folder", "-"}).error, "");
    EXPECT_EQ(ParseCommandLine({"--format", "MP4", "--files-from", "-", "-0"}).error, "") << "a list alone is enough";
}

TEST(CliOptions, ManyFilesAndMachines) {
    // "--shard auto" is combined with --shard-count here, which the usage cases show is the only
    // shard form that may take a count.
    const auto parsed = ParseCommandLine({"--format", "MP3", "--shard", "auto", "--shard-count=6", "--files-from",
                                          "list.txt", "--null", "--skip-existing", "-j", "3", "--log", "run.log"});
    ASSERT_EQ(parsed.error, "");
    const CliOptions& o = parsed.options;
    ASSERT_TRUE(o.shard);
    EXPECT_TRUE(o.shard->automatic);
    EXPECT_EQ(o.shardCount, 6);
    EXPECT_EQ(o.filesFrom, "list.txt");
    EXPECT_TRUE(o.nulSeparated);
    EXPECT_TRUE(o.skipExisting);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.logFile, "run.log");
    // "auto" for --jobs is stored as 0. Leaving --jobs out gives a single job, 1.
    EXPECT_EQ(ParseCommandLine({"--format", "MP3", "--jobs", "auto", "a"}).options.jobs, 0);
    EXPECT_EQ(ParseCommandLine({"--format", "MP3", "a"}).options.jobs, 1);
}

TEST(CliOptions, TimesAndCutRanges) {
    const struct {
        const char* text;
        int64_t ms;   // -1: invalid
    } times[] = {
        {"0", 0},          {"90", 90000},       {"1.5", 1500},      {"1:30", 90000}, {"1:02:03.25", 3723250},
        {"0:00.001", 1},   {"1:60", -1},        {"1:2:3:4", -1},    {"", -1},        {"-5", -1},
        {"1e3", -1},       {"1.2.3", -1},       {"1.5:00", -1},     {"abc", -1},     {"999999999", -1},
    };
    // Take "1:02:03.25": 3600000 + 120000 + 3250 = 3723250 ms. The parser rejects a field of 60 or
    // more after a colon, more than three fields, exponents, signs, two dots, a fraction before a
    // colon, and an out-of-range number.
    for (const auto& t : times) {
        const auto ms = ParseTimeMs(t.text);
        EXPECT_EQ(ms ? *ms : -1, t.ms) << t.text;
    }
    const struct {
        const char* text;
        bool ok;
        int32_t start, end;
    } cuts[] = {
        {"10-20", true, 10000, 20000}, {"90-", true, 90000, -1}, {"-1:00", true, 0, 60000},
        {"0-0.5", true, 0, 500},       {"20-10", false, 0, 0},   {"10-10", false, 0, 0},
        {"-", false, 0, 0},            {"10", false, 0, 0},      {"1-2-3", false, 0, 0},
    };
    // A missing start reads as 0, and a missing end is stored as -1. An end not after the start, a
    // bare "-", no dash at all, or two dashes give no range.
    for (const auto& c : cuts) {
        const auto range = ParseCutRange(c.text);
        ASSERT_EQ(range.has_value(), c.ok) << c.text;
        if (range) {
            EXPECT_EQ(range->startMs, c.start) << c.text;
            EXPECT_EQ(range->endMs, c.end) << c.text;
        }
    }
}

TEST(CliOptions, VolumeIsAPercentage) {
    const std::pair<const char*, int32_t> cases[] = {
        {"100", 256}, {"50", 128}, {"0", 0}, {"200", 512}, {"33.3", 85}, {"201", -1}, {"-1", -1}, {"x", -1},
    };
    // "33.3" gives 85 because 33.3 * 256 / 100 = 85.248 and the fraction is dropped. Values above
    // 200, negatives and non-numbers give no value.
    for (const auto& [text, volume] : cases) {
        const auto v = ParseVolumePercent(text);
        EXPECT_EQ(v ? *v : -1, volume) << text;
    }
}

TEST(CliOptions, WhatToLeaveOutOfTheSource) {
    const auto none = ParseCommandLine({"-f", "MP3", "a.flac"});
    ASSERT_EQ(none.error, "");
    EXPECT_FALSE(none.options.noMetadata || none.options.firstTracksOnly || none.options.noPrivateTags);
    // Switches may come after an input name; options and inputs can be interleaved.
    const auto all = ParseCommandLine({"-f", "MP3", "--no-metadata", "a.flac", "--first-tracks-only",
                                       "--no-private-tags"});
    ASSERT_EQ(all.error, "");
    EXPECT_TRUE(all.options.noMetadata && all.options.firstTracksOnly && all.options.noPrivateTags);
    EXPECT_EQ(all.options.inputs, Args{"a.flac"});
    // Switches take no value.
    EXPECT_NE(ParseCommandLine({"-f", "MP3", "--no-metadata=yes", "a.flac"}).error, "");
    // After "--" it is a file name.
    EXPECT_EQ(ParseCommandLine({"-f", "MP3", "--", "--no-metadata"}).options.inputs, Args{"--no-metadata"});
    // Each leave-out switch must appear in the help text and be forwarded by WorkerArguments, so
    // every worker started for --jobs leaves out the same parts.
    for (const char* option : {"--no-metadata", "--first-tracks-only", "--no-private-tags"}) {
        EXPECT_NE(UsageText().find(option), std::string::npos) << option;
        // Each worker of --jobs leaves out the same.
        const Args worker = WorkerArguments(all.options, "/out");
        EXPECT_NE(std::find(worker.begin(), worker.end(), option), worker.end()) << option;
    }
    // A switch that was not set is not forwarded to workers.
    const Args plain = WorkerArguments(none.options, "/out");
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "--no-metadata"), plain.end());
}
