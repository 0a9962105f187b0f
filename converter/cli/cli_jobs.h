// Several files at once: corvina-cli processes of its own convert them (the
// worker keeps one batch per process), at most `jobs` at a time, each given the
// next few files of the list; their JSON events become this run's events.
#pragma once

#include "cli_options.h"
#include "cli_report.h"

#include <functional>
#include <string>
#include <vector>

namespace cli {

struct JobFile {
    std::string path;
    bool named = true;  // given by name rather than found in a folder
};

struct JobsOutcome {
    int succeeded = 0;
    int failed = 0;
    int canceled = 0;
    int skipped = 0;  // their output appeared meanwhile
    bool interrupted = false;
};

// --jobs auto: one file per core.
int AutoJobs();

// The options a worker process gets before "--" and its file.
std::vector<std::string> WorkerArguments(const CliOptions& options, const std::string& outputFolder);

// Converts `files` with up to `jobs` worker processes of `program`. `stop` is set
// to a function that ends the run early: running files are cancelled (SIGTERM),
// no more are started.
JobsOutcome RunInWorkerProcesses(const std::string& program, const std::vector<JobFile>& files,
                                 const std::vector<std::string>& arguments, int jobs, Reporter& reporter,
                                 std::function<void()>& stop);

}  // namespace cli
