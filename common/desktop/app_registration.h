// A program of the suite made known to the desktop: its desktop entry (so it
// shows in menus and "Open With" lists) and its icon, refreshed at every
// start when they differ, as the programs keep their registry entries.
// An installed program leaves that to its installation.
#pragma once

#include "common/desktop/desktop_entry.h"
#include "common/desktop/xdg_dirs.h"

#include <string>
#include <vector>

namespace desktop {

struct AppIdentity {
    std::string desktopId;   // "org.vantrel.Corvina.desktop"
    std::string iconName;    // "org.vantrel.Corvina": <install folder>/icons/<iconName>.svg
    std::string name;
    std::string genericName;
    std::string comment;
    std::string windowClass;  // the class of the program's windows
    std::vector<std::string> categories;
};

constexpr char kCorvinaDesktopId[] = "org.vantrel.Corvina.desktop";
constexpr char kPellaryDesktopId[] = "org.vantrel.Pellary.desktop";

AppIdentity CorvinaIdentity();
AppIdentity PellaryIdentity();

// The entry an installation put beside the program: for a program folder
// "<prefix>/lib/vantrel", "<prefix>/share/applications/<desktopId>" when that
// file exists; "" otherwise (a build tree, or an installation without it).
std::string InstalledDesktopEntry(const std::string& programFolder, const std::string& desktopId);

// Writes the entry for `program` (the real path of the running program) with
// `mimeTypes`, and the icon from `installFolder`/icons. False when the entry
// could not be written; a missing icon file is not an error. Writes nothing
// and returns true when `installFolder` is an installation holding the
// entry: a copy in the user's folder would only shadow it.
bool RegisterApplication(const XdgDirs& dirs, const AppIdentity& app, const std::string& program,
                         const std::string& installFolder, const std::vector<std::string>& mimeTypes);

// The MIME types of a list of extensions (".mp4", ...), each once, in order.
std::vector<std::string> MimeTypesForExtensions(const std::vector<std::string>& extensions);

}  // namespace desktop
