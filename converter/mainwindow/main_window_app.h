// The main window in the running program: its state taken from and handed back
// to ConverterSettings, the services bound to the application's tools and
// settings, and the start-up hook that runs it.
#pragma once

#include "converter/app/converter_app.h"
#include "converter/mainwindow/main_window.h"
#include "converter/mainwindow/settings_sheet.h"

namespace converter {

class ShellExtensionRegistrar;

// The window's switches and the stored positions, from the settings.
MainWindowState WindowStateFromSettings(const ConverterSettings& settings);
// What the window hands back when it closes.
void StoreWindowState(const MainWindowState& state, ConverterSettings& settings);

// The "General" page's values.
GeneralSettings GeneralFromSettings(const ConverterSettings& settings);
void StoreGeneral(const GeneralSettings& general, ConverterSettings& settings);

// The list item for a source: probed; none when the prober cannot read it or
// it is a single still picture.
std::unique_ptr<ConvertItem> ProbeSource(const std::string& path, const std::string& proberPath);

// Services that read and change `settings` and use the application's tools.
MainWindowServices AppServices(ConverterApp& app);

// Makes the window for the application (with its settings, the command line's
// sources queued), wires the application-level commands, and returns it ready
// to run. `registrar` must outlive the window.
std::unique_ptr<MainWindow> MakeMainWindow(ConverterApp& app, ShellExtensionRegistrar& registrar);

// Runs the main window modally and hands its state back to the settings.
int RunMainWindow(ConverterApp& app);

// The desktop program's start-up hooks with the real main window.
ConverterApp::Hooks MainWindowHooks();

}  // namespace converter
