// corvina-cli from its parsed options to its exit code: reads the converter's
// settings and the user's catalogue (never writing either), collects and probes
// the inputs, and converts them with the converter's own worker.
#pragma once

#include "cli_options.h"

#include <cstdio>

namespace cli {

struct Console {
    FILE* out = stdout;
    FILE* err = stderr;
    int inFd = 0;
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    int width = 80;
};

// The console of this process.
Console SystemConsole();

int RunCli(const CliOptions& options, const Console& console);

}  // namespace cli
