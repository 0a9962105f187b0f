/*
 * Works out which part of a list of input paths this worker converts, and supplies that list.
 * ParseShard turns the --shard text into a request, and ResolveShard turns the request into an
 * index and count. The index and count come either straight from the request or from Slurm array
 * or Kubernetes indexed-job variables read through an EnvLookup. Problems come back as usage-error
 * text rather than failing. TakeShard then picks every count-th path of the sorted list, starting
 * at the index. ReadListFile and SplitPathList produce that list from a file or standard input.
 */
#include "shard.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// A whole decimal number without sign, small enough for an int.
std::optional<int> ParseCount(const std::string& text) {
    // Digits only, so signs, spaces and "1e3" are refused. Nine digits at most keeps std::stoi
    // within int: 999999999 is below 2147483647.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

}  // namespace

EnvLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // An empty variable counts as unset, so SLURM_ARRAY_TASK_ID="" is treated the same as a
        // missing one.
        if (!value || !*value)
            return std::nullopt;
        return std::string(value);
    };
}

std::optional<ShardRequest> ParseShard(const std::string& text) {
    if (text == "auto")
        return ShardRequest{true, 0, 0};
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const auto index = ParseCount(text.substr(0, slash));
    const auto count = ParseCount(text.substr(slash + 1));
    // "2/4" gives index 2 of 4. "4/4", "0/0" and "/4" are refused: the index must be below a count
    // of at least 1.
    if (!index || !count || *count < 1 || *index >= *count)
        return std::nullopt;
    return ShardRequest{false, *index, *count};
}

ResolvedShard ResolveShard(const ShardRequest& request, std::optional<int> shardCount, const EnvLookup& env) {
    ResolvedShard result;
    if (!request.automatic) {
        // The given shard is still filled in. The non-empty error is what makes the caller stop.
        if (shardCount)
            result.error = "--shard-count goes only with --shard auto";
        result.shard = {request.index, request.count};
        return result;
    }
    const auto slurmId = env("SLURM_ARRAY_TASK_ID");
    const auto k8sIndex = env("JOB_COMPLETION_INDEX");
    // Refusing when both schedulers' variables are set avoids guessing which one started the
    // worker.
    if (slurmId && k8sIndex) {
        result.error = "--shard auto: both SLURM_ARRAY_TASK_ID and JOB_COMPLETION_INDEX are set; give --shard K/N";
        return result;
    }
    if (!slurmId && !k8sIndex) {
        result.error = "--shard auto: neither a Slurm array task (SLURM_ARRAY_TASK_ID) nor a Kubernetes indexed job "
                       "(JOB_COMPLETION_INDEX) was found";
        return result;
    }
    // Sets the error and returns a copy of result whose shard is still the default 0 of 1.
    auto bad = [&](const std::string& what) {
        result.error = "--shard auto: " + what;
        return result;
    };
    if (k8sIndex) {
        const auto index = ParseCount(*k8sIndex);
        if (!index)
            return bad("JOB_COMPLETION_INDEX is not a number: \"" + *k8sIndex + "\"");
        // The Kubernetes variable gives only this worker's index, so the count has to come from
        // the command line.
        if (!shardCount)
            return bad("a Kubernetes indexed job needs --shard-count N (the job's completions)");
        if (*index >= *shardCount)
            return bad("JOB_COMPLETION_INDEX " + *k8sIndex + " is not below --shard-count " +
                       std::to_string(*shardCount));
        result.shard = {*index, *shardCount};
        return result;
    }
    const auto id = ParseCount(*slurmId);
    const auto min = ParseCount(env("SLURM_ARRAY_TASK_MIN").value_or(""));
    const auto count = ParseCount(env("SLURM_ARRAY_TASK_COUNT").value_or(""));
    // An array without a step is taken as step 1. A missing MIN or COUNT fails the check below.
    const auto step = ParseCount(env("SLURM_ARRAY_TASK_STEP").value_or("1"));
    if (!id || !min || !count || !step || *step < 1 || *count < 1)
        return bad("SLURM_ARRAY_TASK_ID, _MIN, _STEP and _COUNT must be set to numbers");
    // Only evenly stepped arrays ("0-15", "1-31:2") number their tasks 0..COUNT-1. A list
    // ("0,3,5,9") gives STEP 1 with MAX beyond COUNT's reach: every task refuses alike,
    // rather than some converting their shards and the rest leaving theirs undone.
    if (const auto max = ParseCount(env("SLURM_ARRAY_TASK_MAX").value_or(""));
        max && (*max < *min || (*max - *min) / *step + 1 != *count))
        return bad("the array (SLURM_ARRAY_TASK_MIN " + std::to_string(*min) + ", _MAX " + std::to_string(*max) +
                   ", _STEP " + std::to_string(*step) + ", _COUNT " + std::to_string(*count) +
                   ") is not evenly stepped; give --shard K/N");
    // With MIN 1, STEP 2 and COUNT 16, task 7 passes: (7-1)%2 is 0 and (7-1)/2 = 3 is below 16.
    // Task 8 is refused for its odd offset.
    if (*id < *min || (*id - *min) % *step != 0 || (*id - *min) / *step >= *count)
        return bad("task " + *slurmId + " is not in an evenly stepped array; give --shard K/N");
    // --shard-count is optional with Slurm, but when given it must equal the array's own count.
    if (shardCount && *shardCount != *count)
        return bad("--shard-count " + std::to_string(*shardCount) + " differs from SLURM_ARRAY_TASK_COUNT " +
                   std::to_string(*count));
    // Task 7 in the array above takes shard 3 of 16.
    result.shard = {(*id - *min) / *step, *count};
    return result;
}

std::vector<std::string> TakeShard(const std::vector<std::string>& sorted, const Shard& shard) {
    std::vector<std::string> taken;
    // A count of 0 would leave the loop's step at zero. These requests get an empty list instead.
    if (shard.count < 1 || shard.index < 0)
        return taken;
    // With seven paths and shard 1 of 3, the worker takes positions 1 and 4.
    for (size_t i = static_cast<size_t>(shard.index); i < sorted.size(); i += static_cast<size_t>(shard.count))
        taken.push_back(sorted[i]);
    return taken;
}

std::vector<std::string> SplitPathList(const std::string& text, bool nulSeparated) {
    std::vector<std::string> paths;
    const char separator = nulSeparated ? '\0' : '\n';
    size_t begin = 0;
    // The "<=" lets the text after the last separator become an entry. After the final entry,
    // begin reaches size()+1 and the loop ends. Empty text yields no paths.
    while (begin <= text.size()) {
        size_t end = text.find(separator, begin);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(begin, end - begin);
        // Only newline lists lose a "\r", so CRLF files work; NUL-separated names are kept byte
        // for byte.
        if (!nulSeparated && !entry.empty() && entry.back() == '\r')
            entry.pop_back();
        if (!entry.empty())
            paths.push_back(std::move(entry));
        begin = end + 1;
    }
    return paths;
}

std::optional<std::string> ReadListFile(const std::string& path) {
    const bool standardInput = path == "-";
    // "-" reads descriptor 0. O_CLOEXEC keeps the opened list from being inherited by started
    // processes.
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
            continue;
        }
        // A read cut short by a signal is retried, not taken as the end of the list.
        if (n < 0 && errno == EINTR)
            continue;
        // Standard input is left open; only a descriptor opened here is closed.
        if (!standardInput)
            ::close(fd);
        // A read error discards whatever was already read.
        if (n < 0)
            return std::nullopt;
        return text;
    }
}

}  // namespace cli
