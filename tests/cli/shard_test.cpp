/*
 * Tests how a batch is split across parallel jobs. ParseShard reads a "K/N" or "auto" request.
 * ResolveShard turns it into a fixed index and count, reading scheduler variables through an
 * EnvLookup when the request is automatic. TakeShard then picks that shard's files from a sorted
 * list. The file also covers splitting path lists by newline or NUL, and the live line that
 * combines batch progress with each running file. Lookup serves a map as the environment, so each
 * case sets exactly the variables it needs.
 */
#include "cli_report.h"
#include "shard.h"

#include <gtest/gtest.h>

#include <map>

using namespace cli;
using Env = std::map<std::string, std::string>;

namespace {

// The map is copied into the lambda, so the lookup outlives the caller's Env. Missing and empty
// variables both read as unset.
EnvLookup Lookup(const Env& env) {
    return [env](const std::string& name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end() || it->second.empty())
            return std::nullopt;
        return it->second;
    };
}

}  // namespace

TEST(Shard, EveryFileExactlyOnceOverTheShards) {
    // The file counts include none, one, and counts that both do and do not divide evenly by 1 to
    // 8 shards.
    for (int files : {0, 1, 7, 16, 23}) {
        std::vector<std::string> sorted;
        for (int i = 0; i < files; ++i)
            sorted.push_back("f" + std::to_string(100 + i));
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << files << " files, " << n << " shards");
            std::map<std::string, int> seen;
            size_t largest = 0, smallest = SIZE_MAX;
            for (int k = 0; k < n; ++k) {
                // Each "k/n" request resolves with no --shard-count and an empty environment.
                const auto request = ParseShard(std::to_string(k) + "/" + std::to_string(n));
                ASSERT_TRUE(request);
                const auto resolved = ResolveShard(*request, std::nullopt, Lookup({}));
                ASSERT_EQ(resolved.error, "");
                const auto taken = TakeShard(sorted, resolved.shard);
                largest = std::max(largest, taken.size());
                smallest = std::min(smallest, taken.size());
                for (size_t i = 0; i < taken.size(); ++i) {
                    ++seen[taken[i]];
                    // Position modulo N is the shard's index.
                    const auto pos = std::find(sorted.begin(), sorted.end(), taken[i]) - sorted.begin();
                    // For example, with 7 files and 3 shards, shard 1 takes f101 and f104, at
                    // positions 1 and 4.
                    EXPECT_EQ(pos % n, k);
                }
            }
            // Together with the count check below, this means every file lands in some shard and
            // none lands in two.
            EXPECT_EQ(seen.size(), sorted.size());
            for (const auto& [name, count] : seen)
                EXPECT_EQ(count, 1) << name;
            // For example, 7 files over 3 shards gives shards of 3, 2 and 2.
            EXPECT_LE(largest - smallest, 1u) << "shards differ by one file at most";
        }
    }
}

// The valid cases need exactly one slash, plain unsigned decimals, and an index below the count.
// "auto" must be lowercase.
TEST(Shard, ParsesOnlyValidRequests) {
    const struct {
        const char* text;
        bool valid;
        int index, count;
    } cases[] = {
        {"0/1", true, 0, 1},   {"3/8", true, 3, 8},  {"7/8", true, 7, 8}, {"auto", true, 0, 0},
        {"8/8", false, 0, 0},  {"1/0", false, 0, 0}, {"-1/4", false, 0, 0}, {"1", false, 0, 0},
        {"1/", false, 0, 0},   {"/4", false, 0, 0},  {"a/b", false, 0, 0}, {"1/4/2", false, 0, 0},
        {"Auto", false, 0, 0}, {"", false, 0, 0},    {"+1/4", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto shard = ParseShard(c.text);
        ASSERT_EQ(shard.has_value(), c.valid);
        // Automatic requests carry no index or count to check until they are resolved.
        if (c.valid && !shard->automatic) {
            EXPECT_EQ(shard->index, c.index);
            EXPECT_EQ(shard->count, c.count);
        }
    }
}

TEST(Shard, AutoFromTheSchedulersVariables) {
    // The first field marks the request as automatic. ResolveShard fills in its index and count.
    const ShardRequest automatic{true, 0, 0};
    // The accepted Slurm cases fit index = (ID - MIN) / STEP with count COUNT, and STEP defaults
    // to 1. For 1-31:10, task 21 gives (21 - 1) / 10 = 2. Given MAX, (MAX - MIN) / STEP + 1 must
    // equal COUNT: (31 - 1) / 10 + 1 = 4 passes, but (9 - 0) / 1 + 1 = 10 against 4 is refused,
    // even for task 0.
    const struct {
        const char* what;
        Env env;
        std::optional<int> shardCount;
        int index, count;  // -1: refused
        const char* error;
    } cases[] = {
        {"slurm first task", {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "16"}}, {}, 0, 16, ""},
        {"slurm last task", {{"SLURM_ARRAY_TASK_ID", "15"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "16"}}, {}, 15, 16, ""},
        {"slurm from 1", {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, 2, 4, ""},
        {"slurm stepped 1-31:10", {{"SLURM_ARRAY_TASK_ID", "21"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_STEP", "10"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, 2, 4, ""},
        {"slurm without a step", {{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, {}, 2, 3, ""},
        {"slurm with a matching count", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 3, 1, 3, ""},
        {"kubernetes", {{"JOB_COMPLETION_INDEX", "4"}}, 6, 4, 6, ""},
        {"kubernetes first", {{"JOB_COMPLETION_INDEX", "0"}}, 1, 0, 1, ""},
        {"an empty variable counts as unset", {{"JOB_COMPLETION_INDEX", "2"}, {"SLURM_ARRAY_TASK_ID", ""}}, 3, 2, 3, ""},
        {"neither", {}, {}, -1, -1, "--shard auto: neither"},
        {"both", {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_COUNT", "2"}, {"JOB_COMPLETION_INDEX", "0"}}, 2, -1, -1, "--shard auto: both"},
        {"kubernetes without a count", {{"JOB_COMPLETION_INDEX", "1"}}, {}, -1, -1, "--shard auto: a Kubernetes indexed job needs --shard-count"},
        {"kubernetes index too large", {{"JOB_COMPLETION_INDEX", "6"}}, 6, -1, -1, "--shard auto: JOB_COMPLETION_INDEX 6 is not below"},
        {"kubernetes index not a number", {{"JOB_COMPLETION_INDEX", "x"}}, 6, -1, -1, "--shard auto: JOB_COMPLETION_INDEX is not a number"},
        {"slurm without a count", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "0"}}, {}, -1, -1, "--shard auto: SLURM_ARRAY_TASK_ID, _MIN"},
        {"slurm list array", {{"SLURM_ARRAY_TASK_ID", "7"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, {}, -1, -1, "--shard auto: task 7 is not in an evenly stepped array"},
        {"slurm off step", {{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_STEP", "3"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, -1, -1, "--shard auto: task 4 is not"},
        {"slurm list 0,3,5,9: a task that would fit", {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_MAX", "9"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, -1, -1, "--shard auto: the array (SLURM_ARRAY_TASK_MIN 0, _MAX 9, _STEP 1, _COUNT 4) is not evenly stepped; give --shard K/N"},
        {"slurm list 0,3,5,9: the first task", {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_MAX", "9"}, {"SLURM_ARRAY_TASK_STEP", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, -1, -1, "--shard auto: the array (SLURM_ARRAY_TASK_MIN 0, _MAX 9"},
        {"slurm stepped 1-31:10 with its max", {{"SLURM_ARRAY_TASK_ID", "31"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_MAX", "31"}, {"SLURM_ARRAY_TASK_STEP", "10"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, {}, 3, 4, ""},
        {"slurm count differs", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 4, -1, -1, "--shard auto: --shard-count 4 differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto resolved = ResolveShard(automatic, c.shardCount, Lookup(c.env));
        if (c.index < 0) {
            // The check is rfind(prefix, 0) == 0, a starts-with test, so each case lists only the
            // opening of the message.
            EXPECT_EQ(resolved.error.rfind(c.error, 0), 0u) << resolved.error;
            continue;
        }
        ASSERT_EQ(resolved.error, "");
        EXPECT_EQ(resolved.shard.index, c.index);
        EXPECT_EQ(resolved.shard.count, c.count);
    }
    // Fixed shards ignore the environment.
    const auto fixed = ResolveShard({false, 1, 3}, std::nullopt, Lookup({{"JOB_COMPLETION_INDEX", "0"}}));
    EXPECT_EQ(fixed.error, "");
    EXPECT_EQ(fixed.shard.index, 1);
}

TEST(Shard, PathLists) {
    using Paths = std::vector<std::string>;
    // In newline mode, a CRLF ending is stripped, empty lines are dropped, a leading dash stays
    // part of the name, and the last line needs no newline.
    EXPECT_EQ(SplitPathList("a.mkv\nb c.mkv\r\n\n-odd.mkv\nlast", false), (Paths{"a.mkv", "b c.mkv", "-odd.mkv", "last"}));
    // The explicit length 23 keeps the embedded NULs, which the const char* constructor would stop
    // at. In NUL mode a newline is part of a name.
    EXPECT_EQ(SplitPathList(std::string("line\nbreak.mkv\0b.mkv\0\0", 23), true), (Paths{"line\nbreak.mkv", "b.mkv"}));
    EXPECT_EQ(SplitPathList("", false), Paths{});
    // UTF-8 bytes pass through unchanged.
    EXPECT_EQ(SplitPathList("\xc3\xa9t\xc3\xa9.mkv\n", false), Paths{"\xc3\xa9t\xc3\xa9.mkv"});
    EXPECT_FALSE(ReadListFile("/nonexistent/list"));
}

TEST(Shard, LiveLineShowsTheBatchAndEachFile) {
    ProgressReport a, b;
    a.index = 0;
    a.source = "/in/a.mkv";
    a.totalUs = 10000000;
    a.positionUs = 5000000;
    b.index = 1;
    b.source = "/in/b.mkv";
    b.totalUs = 10000000;
    b.positionUs = 1000000;
    // The batch figure fits (2 + 0.5 + 0.1) / 4 = 65%. Below, (1 + 0.5) / 3 = 50% fits the same
    // reading.
    EXPECT_EQ(FormatLiveLine(2, 4, {a, b}, 80), "[2/4 65%] a.mkv 50% | b.mkv 10%");
    EXPECT_EQ(FormatLiveLine(0, 1, {a}, 80), FormatProgressLine(a, 80)) << "one file alone: as before";
    EXPECT_EQ(FormatLiveLine(1, 3, {a}, 80).rfind("[1/3 50%] a.mkv   50%", 0), 0u);
    // Even at width 20, the combined line never grows past the width.
    EXPECT_LE(FormatLiveLine(2, 4, {a, b}, 20).size(), 20u);
}
