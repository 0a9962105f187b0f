// corvina-cli: converts files with Corvina's catalogue and worker, without a window.
#include "cli_app.h"
#include "cli_options.h"

#include "platform/termination_signals.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Signals only mark the run as interrupted from here on; the batch then stops
    // as the window's Stop does.
    platform::CatchTerminationSignals();
    QCoreApplication app(argc, argv);

    const std::vector<std::string> args(argv + 1, argv + argc);
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "corvina-cli: %s\nTry 'corvina-cli --help'.\n", parsed.error.c_str());
        return cli::kExitUsage;
    }
    if (parsed.options.help) {
        std::fputs(cli::UsageText().c_str(), stdout);
        return cli::kExitSucceeded;
    }
    if (parsed.options.version) {
        std::fputs(cli::VersionText().c_str(), stdout);
        return cli::kExitSucceeded;
    }
    return cli::RunCli(parsed.options, cli::SystemConsole());
}
