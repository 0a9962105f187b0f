// A program's own desktop entry, icons and MIME types in the user's data
// folder, so it shows in the desktop's menus and "Open With" lists. Each is
// written only when what is on disk differs.
#pragma once

#include "common/desktop/xdg_dirs.h"

#include <string>
#include <vector>

namespace desktop {

struct DesktopEntry {
    std::string id;              // file name, "org.vantrel.Pellary.desktop"
    std::string name;            // "Pellary"
    std::string genericName;     // "Media Player"
    std::string comment;
    std::string program;         // the program's real path; Exec passes it the files as %F
    std::string icon;            // an icon name of the theme
    std::string startupWMClass;  // the window's class, so the launcher finds the window
    std::vector<std::string> categories;
    std::vector<std::string> mimeTypes;

    std::string Text() const;
};

// The Exec form of one argument: "%" doubled, and double-quoted with the
// characters the quoting rules reserve escaped when it holds any of them.
std::string QuoteExecArgument(const std::string& argument);

// The MIME types a file extension (".mkv") stands for in the shared MIME
// database: every glob match, narrowed to the audio and video ones when
// there are any (".ts" is a video and a translation file).
std::vector<std::string> MimeTypesForExtension(const std::string& extension);

enum class InstallResult { Failed, Unchanged, Written };

// $XDG_DATA_HOME/applications/<id>; the program path must hold no line break.
InstallResult InstallDesktopEntry(const XdgDirs& dirs, const DesktopEntry& entry);
// $XDG_DATA_HOME/icons/hicolor/<sizeFolder>/apps/<fileName>, sizeFolder being
// "48x48" or "scalable" and fileName "<icon name>.png" or ".svg".
InstallResult InstallIcon(const XdgDirs& dirs, const std::string& sizeFolder, const std::string& fileName,
                          const std::string& bytes);
// $XDG_DATA_HOME/mime/packages/<name>.xml, then update-mime-database on that
// folder when the program exists.
InstallResult InstallMimePackage(const XdgDirs& dirs, const std::string& name, const std::string& xml);

// A shared-mime-info package defining one type by its file-name globs.
std::string MimePackageXml(const std::string& type, const std::string& comment, const std::vector<std::string>& globs);

}  // namespace desktop
