// Sharing one list of inputs among workers that never talk to each other: each
// takes the files whose position in the sorted list is its index modulo the
// count. The index comes from the command line or from the scheduler that
// started the worker (a Slurm job array, a Kubernetes Indexed Job).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What --shard asked for: "K/N", or "auto" for the scheduler's variables.
struct ShardRequest {
    bool automatic = false;
    int index = 0;
    int count = 1;
};

struct Shard {
    int index = 0;
    int count = 1;
};

struct ResolvedShard {
    Shard shard;
    std::string error;  // not empty: a usage error
};

// An environment variable; none when it is unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvLookup ProcessEnvironment();

// "K/N" with 0 <= K < N, or "auto".
std::optional<ShardRequest> ParseShard(const std::string& text);

// The shard this worker takes. `shardCount` is --shard-count, needed with a
// Kubernetes index. Refuses when neither scheduler's variables are set, or both.
ResolvedShard ResolveShard(const ShardRequest& request, std::optional<int> shardCount, const EnvLookup& env);

// The elements of `sorted` whose position is the shard's index modulo its count.
std::vector<std::string> TakeShard(const std::vector<std::string>& sorted, const Shard& shard);

// The paths of a --files-from list: one per line (a trailing "\r" dropped), or
// separated by NUL bytes. Empty entries are left out.
std::vector<std::string> SplitPathList(const std::string& text, bool nulSeparated);

// Reads the whole of a list file, or standard input for "-"; none when it cannot be read.
std::optional<std::string> ReadListFile(const std::string& path);

}  // namespace cli
