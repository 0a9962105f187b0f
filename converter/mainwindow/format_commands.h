// "Settings..." (1021) and "Video/Audio Formats..." (32818): the catalogue's
// dialogs opened from the main window, with its format and preset lists
// refilled afterwards.
#pragma once

namespace catalog {
class FormatCatalog;
}

namespace converter {

class FormatChooser;
class MainWindow;

// The window, the chooser and the catalogue must outlive the commands.
void BindFormatCommands(MainWindow& window, FormatChooser& chooser, catalog::FormatCatalog& catalog);

}  // namespace converter
