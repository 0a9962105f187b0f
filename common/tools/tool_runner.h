// Starts an external tool as a hidden process and waits for it.
#pragma once

#include <cstdint>
#include <string>

namespace tools {

class ToolRunner {
public:
    virtual ~ToolRunner() = default;

    // Returns 0.
    virtual int SetToolPath(const std::string& path);
    const std::string& ToolPath() const { return toolPath_; }

    // Runs the command line (the tool's quoted path first) and waits for it.
    // `cancel` may be null; a value above 1 in it ends the process (see
    // platform::RunHiddenProcess). Returns 0 when the tool exited with code 0,
    // -1 when the tool path names no file, the process could not be started or
    // the exit code was not 0.
    virtual int Run(const std::string& commandLine, int32_t* cancel);
    // The last run's exit code (128 + the signal when one ended it); -1 when it did not start.
    int LastExitCode() const { return lastExitCode_; }

protected:
    std::string toolPath_;
    int lastExitCode_ = 0;
};

}  // namespace tools
