// Which program the desktop opens a MIME type with, and taking that default
// over for one of our programs and giving it back. Only the user's own
// mimeapps.list is ever written.
#pragma once

#include "common/desktop/xdg_dirs.h"

#include <string>

namespace desktop {

// The file of an installed desktop entry id ("a-b.desktop" may also live at
// applications/a/b.desktop), searched in the data folders; "" when none.
std::string FindDesktopEntry(const XdgDirs& dirs, const std::string& id);

// The default the desktop really uses for `mime`: the first listed default,
// along the whole lookup chain (desktop-specific lists first, the user's
// before the system's), that is installed and handles the type. "" when no
// listed default qualifies.
std::string EffectiveDefault(const XdgDirs& dirs, const std::string& mime);

// The user's mimeapps.list, in $XDG_CONFIG_HOME.
std::string UserMimeAppsPath(const XdgDirs& dirs);

struct TakenDefault {
    bool ok = false;
    std::string previous;  // the user's earlier value for the type, "" when none
};

// Puts `id` first in the user's default list for `mime` (the earlier list
// stays behind it as the fallback) and among its added associations.
TakenDefault TakeDefault(const XdgDirs& dirs, const std::string& id, const std::string& mime);

// Undoes TakeDefault: while `id` is still the user's first choice, the earlier
// value comes back (or the line goes when there was none); when the user has
// chosen another default since, only `id` is taken out of the list.
bool GiveBackDefault(const XdgDirs& dirs, const std::string& id, const std::string& mime, const std::string& previous);

}  // namespace desktop
