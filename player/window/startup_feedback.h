// The end of a start's busy feedback on X11. A desktop that launched Pellary
// with startup notification shows a busy cursor until a window of that start
// appears; a start that hands its files over shows none, so the running player
// ends the feedback in its stead.
#pragma once

#include <string>

namespace player {

// Broadcasts "remove" for the startup id (DESKTOP_STARTUP_ID of the start);
// nothing off X11 or for an empty id.
void EndStartupFeedback(const std::string& startupId);

// The message sent for it: "remove: ID=" and the id, quoted where it must be.
std::string StartupRemoveMessage(const std::string& startupId);

}  // namespace player
