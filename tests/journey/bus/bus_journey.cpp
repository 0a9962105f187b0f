/*
 * Shared helpers for the session-bus journeys: find Pellary's window by its process, wait for a
 * Quenby playing a given file, and run playerctl for the player "Pellary", retrying until its
 * output matches.
 */
#include "bus_journey.h"

#include "tests/journey/support/journey_session.h"

#include <algorithm>

namespace busjourney {

std::string PellaryWindow(const journey::App& app, int timeoutMs) {
    return journey::WaitForWindow(".", app.pid(), timeoutMs);
}

int WaitForQuenby(const std::string& path, int timeoutMs) {
    int pid = 0;
    // The lambda stores each poll's result in pid, so the pid that ended the wait is the one
    // returned.
    journey::WaitFor([&] { return (pid = QuenbyPlaying(path)) > 0; }, timeoutMs);
    return pid;
}

std::string Playerctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"playerctl", "--player=Pellary"};
    argv.insert(argv.end(), args.begin(), args.end());
    journey::App run(argv);
    const int code = run.WaitExit(10000);
    std::string out = run.Output();
    // Trailing new lines are stripped so callers can compare with bare words such as "Playing".
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return code == 0 ? out : "exit " + std::to_string(code) + ": " + out;
}

std::string WaitForPlayerctl(const std::vector<std::string>& args, const std::string& expected, int timeoutMs) {
    std::string last;
    // last keeps the final output, so a timeout returns what playerctl last said.
    journey::WaitFor([&] { return (last = Playerctl(args)) == expected; }, timeoutMs, 100);
    return last;
}

}  // namespace busjourney
