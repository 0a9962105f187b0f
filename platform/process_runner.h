// Starting a tool as a hidden process and waiting for it.
//
// The command-line text is split into an argument vector (SplitCommandLine) and
// the program named by its first argument is started with posix_spawn: no shell,
// no search of PATH, the caller's environment and current folder, standard
// input, output and error on /dev/null, no other descriptors inherited.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The exit code given to a process that was ended because of a cancel request.
constexpr int kKilledExitCode = 1;

// Runs the command line and waits for the process to end.
//
// Without a cancel flag the wait has no limit. With one, the flag is read every
// 100 ms; once it holds a value above 1 the process gets up to 1000 ms more and
// is then killed (its exit code is taken as 1). The flag is written by another
// thread with plain aligned 32-bit stores; it is read atomically here.
//
// Returns false when nothing could be started; otherwise true with the exit code
// (a process ended by a signal other than our kill reports 128 + the signal).
bool RunHiddenProcess(const std::string& commandLine, int32_t* cancel, int* exitCode);

// The same for an argument vector that is already split.
bool RunHiddenProcess(const std::vector<std::string>& argv, int32_t* cancel, int* exitCode);

// Reads a cancel flag the way the runner does.
int32_t ReadCancelFlag(const int32_t* cancel);
// Stores into a cancel flag so that a waiting runner sees the value.
void WriteCancelFlag(int32_t* cancel, int32_t value);

}  // namespace platform
