// What the converter knows about its surroundings, once per process: where the
// tools are, and whether iTunes is installed (never, on this platform).
// Fonts, cursors and images belong to the windows that draw with them.
#pragma once

#include "common/tools/tool_locations.h"

#include <string>

namespace converter {

class ToolEnvironment {
public:
    // Resolves the tool paths below the installation folder. Returns true.
    bool Init(const std::string& appFolder);

    const tools::ToolLocations& Locations() const { return locations_; }
    const std::string& ProberPath() const { return locations_.proberPath; }
    const std::string& EncoderPath() const { return locations_.encoderPath; }
    const std::string& PresetsFolder() const { return locations_.presetsFolder; }
    const std::string& AppFolder() const { return appFolder_; }

    // There is no iTunes here: every iTunes control stays hidden.
    bool ITunesInstalled() const { return false; }

private:
    std::string appFolder_;
    tools::ToolLocations locations_;
};

}  // namespace converter
