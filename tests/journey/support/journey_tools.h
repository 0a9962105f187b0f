// The suite's tools as a journey sees them from outside: which Quenby plays what,
// where it draws, and when the converter's tools have gone quiet.
#pragma once

#include <string>

namespace journey {

// The Quenby playing `path` (an argument exactly that), 0 while there is none.
int QuenbyPlaying(const std::string& path);
// The window a Quenby draws into (its -displaywindow), 0 when it has none.
unsigned long DisplayWindowOf(int quenby);
// Waits until no Sarvit or Tulmek has run for a second: files probed, thumbnails made.
bool WaitForToolsIdle();

}  // namespace journey
