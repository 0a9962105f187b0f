// The main window in the running program: its state taken from and handed back
// to ConverterSettings, the services bound to the application's tools,
// settings and catalogue, and the start-up hooks that run it.
#pragma once

#include "converter/app/converter_app.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/settings_sheet.h"

#include <memory>
#include <string>

namespace catalog {
class FormatCatalog;
}

namespace converter {

// The window's switches and the stored positions, from the settings.
MainWindowState WindowStateFromSettings(const ConverterSettings& settings);
// What the window hands back when it closes.
// The last "/o" folder of the command line, made absolute; "" without one.
std::string CommandLineOutputFolder(const ConverterCommandLine& commandLine);

void StoreWindowState(const MainWindowState& state, ConverterSettings& settings);

// The "General" page's values.
GeneralSettings GeneralFromSettings(const ConverterSettings& settings);
void StoreGeneral(const GeneralSettings& general, ConverterSettings& settings);

// The filter choices of "Add Folder": the recent filters joined with "|", else
// the stored default filter, else "*.*|*.flv|*.mp4|*.webm".
std::string AddFolderFilterChoices(const ConverterSettings& settings);

// Services that read and change the application's settings and run its tools.
MainWindowServices AppServices(ConverterApp& app);

// Makes the window for the application with the catalogue's formats and
// presets, the stored switches and positions, the command line's sources
// queued, and the commands that need the settings ("Add Folder...",
// "Settings..."). `catalog` and `registrar` must outlive the window.
std::unique_ptr<MainWindow> MakeMainWindow(ConverterApp& app, catalog::FormatCatalog& catalog,
                                           ShellExtensionRegistrar& registrar);

// A batch's overall progress on the program's taskbar entry, and the desktop
// notification at its end whose click brings the window back.
void AttachBatchReports(MainWindow& window);

// Runs the main window modally (as the encoder's callback window) and hands its
// state back to the settings.
int RunMainWindow(ConverterApp& app, catalog::FormatCatalog& catalog);

// The desktop program's start-up hooks: message boxes, the catalogue loaded
// from and saved to the data folder, and the main window.
ConverterApp::Hooks MainWindowHooks();

}  // namespace converter
