// The driver names of the player's command line and libmpv's outputs behind them.
#pragma once

#include <string>

namespace quenby {

// "windib" and unknown names: the GPU output where it works, else plain X11
// drawing, which also runs under Xvfb. Never left to libmpv's own probing: its
// last resort opens a window of its own instead of drawing into ours.
std::string VideoOutputFor(const std::string& driver);

// "waveout" and unknown names: the system's sound server or device; with none,
// sound goes nowhere and the picture still plays.
std::string AudioOutputFor(const std::string& driver);

}  // namespace quenby
