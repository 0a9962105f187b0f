/*
 * Runs an external tool's command line hidden and maps its exit code to 0 or -1.
 */
#include "tool_runner.h"

#include "platform/process_runner.h"

#include <sys/stat.h>

namespace tools {

int ToolRunner::SetToolPath(const std::string& path) {
    toolPath_ = path;
    return 0;
}

int ToolRunner::Run(const std::string& commandLine, int32_t* cancel) {
    lastExitCode_ = -1;
    struct stat st{};
    // Only toolPath_ is checked here, for existing and not being a folder; commandLine is what
    // actually runs. lastExitCode_ stays -1 on this path.
    if (toolPath_.empty() || stat(toolPath_.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    int exitCode = 1;
    if (!platform::RunHiddenProcess(commandLine, cancel, &exitCode))
        return -1;
    // A process that ran stores its exit code even when nonzero.
    lastExitCode_ = exitCode;
    return exitCode == 0 ? 0 : -1;
}

}  // namespace tools
