// Handing files, folders and links to the desktop, and starting programs that
// live on by themselves.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens a file or folder with the user's preferred application, or a link
// ("https://...", "mailto:...") with the matching one, through xdg-open.
// Returns false when xdg-open could not be started.
bool OpenWithDesktop(const std::string& pathOrUrl);

// Starts a program detached from this process (it outlives it and is never
// waited for). argv[0] is the program's path; no shell is involved.
bool StartDetached(const std::vector<std::string>& argv);

}  // namespace platform
