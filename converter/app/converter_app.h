// The converter's application object: the start-up sequence, the process-wide
// objects and the writing of the settings at the end.
#pragma once

#include "converter/app/converter_command_line.h"
#include "converter/app/converter_settings.h"
#include "converter/app/tool_environment.h"
#include "platform/registry_profile.h"

#include <functional>
#include <string>
#include <vector>

namespace converter {

constexpr char kUsageText[] = "Usage: Corvina <source file1> [<source file2> <source file3> ...] [/o <output folder>]";

class ConverterApp {
public:
    // The steps that belong to other parts of the program.
    struct Hooks {
        std::function<void(ConverterApp&)> loadCatalogue;  // built-in entries, then MediaFormats.xml
        std::function<void(ConverterApp&)> saveCatalogue;  // after the main window has closed
        std::function<int(ConverterApp&)> runMainWindow;   // returns when the window has closed
        std::function<void(const std::string& title, const std::string& text)> showMessage;  // OK box
        // SIGTERM or SIGINT: close the window as its close box would.
        std::function<void()> requestClose;
    };

    explicit ConverterApp(Hooks hooks);
    ~ConverterApp();
    ConverterApp(const ConverterApp&) = delete;
    ConverterApp& operator=(const ConverterApp&) = delete;

    // Start-up: registry root, tool environment, settings, catalogue, command
    // line; then the usage box for "/?" or "/h", else the main window. Afterwards
    // the catalogue and the settings are written. Returns the exit code.
    int Run(const std::vector<std::string>& args);

    ConverterCommandLine& CommandLine() { return commandLine_; }
    ConverterSettings& Settings() { return settings_; }
    ToolEnvironment& Tools() { return tools_; }
    platform::RegistryProfile& Profile() { return profile_; }

    // The application object of this process (null outside its lifetime).
    static ConverterApp* Instance();

private:
    Hooks hooks_;
    ConverterCommandLine commandLine_;
    ToolEnvironment tools_;
    ConverterSettings settings_;
    platform::RegistryProfile profile_;
    bool settingsLoaded_ = false;
};

// Process-wide accessors of the application object's members.
ConverterSettings& Settings();
const ToolEnvironment& Tools();
const ConverterCommandLine& CommandLine();

}  // namespace converter
