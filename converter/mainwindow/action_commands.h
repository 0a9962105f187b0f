// The main window's commands that act on a row's files: "Conversion
// Properties...", Play, Play All, Play Source File, the list's "Play" links,
// Copy to Folder, Copy All to Folder, and the automatic play and shutdown at
// the end of a batch.
#pragma once

#include "converter/actions/play_files.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace desktop {
class PowerOff;
}

namespace converter {

class MainWindow;

struct ActionServices {
    // Where the player is (<installation folder>/Pellary).
    std::function<std::string()> playerPath;
    actions::Launcher launcher;
    // The "Select Destination Folder" dialog starting at `start`; "" when cancelled.
    std::function<std::string(QWidget* parent, const std::string& start)> chooseDestination;
    std::function<bool(const std::string& folder)> ensureFolder;
    // Asked once when a batch ends with "Auto shutdown" set.
    std::function<std::unique_ptr<desktop::PowerOff>()> powerOff;
};

// The player of the installation, the desktop, a folder dialog and logind.
ActionServices DesktopActionServices();

// Sets the handlers, the links and the after-batch steps on the window.
void InstallActionCommands(MainWindow& window, ActionServices services);

}  // namespace converter
