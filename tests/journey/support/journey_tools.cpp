/*
 * Answers a journey's questions about the suite's tools by reading running processes and their
 * arguments: it finds the Quenby given a path, reads the window id after that Quenby's
 * -displaywindow, and waits for Sarvit and Tulmek to stay absent.
 */
#include "tests/journey/support/journey_tools.h"

#include "tests/journey/support/journey_session.h"

#include <algorithm>

namespace journey {

int QuenbyPlaying(const std::string& path) {
    for (int pid : ProcessesNamed("Quenby")) {
        const auto args = ProcessArguments(pid);
        if (std::find(args.begin(), args.end(), path) != args.end())
            return pid;
    }
    return 0;
}

unsigned long DisplayWindowOf(int quenby) {
    const auto args = ProcessArguments(quenby);
    const auto it = std::find(args.begin(), args.end(), "-displaywindow");
    return it != args.end() && it + 1 != args.end() ? std::stoul(*(it + 1)) : 0;
}

bool WaitForToolsIdle() {
    int quiet = 0;
    return WaitFor(
        [&] {
            const bool busy = !ProcessesNamed("Sarvit").empty() || !ProcessesNamed("Tulmek").empty();
            // Any busy poll resets the count, so success needs ten quiet polls in a row, 100 ms
            // apart: about one second of quiet within the 20-second limit.
            quiet = busy ? 0 : quiet + 1;
            return quiet >= 10;
        },
        20000, 100);
}

}  // namespace journey
