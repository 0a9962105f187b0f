// What the session-bus journeys share: Pellary's windows and Quenbys, and playerctl.
#pragma once

#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_tools.h"

#include <string>
#include <vector>

namespace busjourney {

// The window Pellary shows; "" when none came.
std::string PellaryWindow(const journey::App& app, int timeoutMs = 15000);

using journey::QuenbyPlaying;
// Waits until a Quenby plays `path`; its pid, 0 on timeout.
int WaitForQuenby(const std::string& path, int timeoutMs = 15000);

// playerctl on the session's bus for the player "Pellary": its output without
// the final new line, or "exit N: ..." when it failed.
std::string Playerctl(const std::vector<std::string>& args);
// Waits until Playerctl(args) gives `expected`; the last output otherwise.
std::string WaitForPlayerctl(const std::vector<std::string>& args, const std::string& expected,
                             int timeoutMs = 10000);

}  // namespace busjourney
