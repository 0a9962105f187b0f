// Telling the person who chose a context-menu item that it could not be done:
// the file manager started the host without a terminal, so standard error
// alone is never seen.
#pragma once

#include <string>

namespace shellext {

// A desktop notification (org.freedesktop.Notifications on the session bus),
// else a message box when a display is there. False when neither could be shown.
bool ShowFailure(const std::string& title, const std::string& text);

}  // namespace shellext
