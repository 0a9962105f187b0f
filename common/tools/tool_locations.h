// Where the external tools are: in "Orvane" below the installation folder, else
// by bare name (relative to the current folder, as a tool found nowhere else).
#pragma once

#include <string>

namespace tools {

struct ToolLocations {
    std::string proberPath;     // "<folder>/Orvane/Sarvit" or "Sarvit"
    std::string encoderPath;    // "<folder>/Orvane/Tulmek" or "Tulmek"
    std::string presetsFolder;  // folder part of the encoder path + "/Presets"
    std::string playerToolPath; // "<folder>/Orvane/Quenby" or "Quenby"
};

// "%s/Orvane/<name>" applied to the installation folder when that file exists,
// else the bare name.
std::string ResolveToolPath(const std::string& installFolder, const std::string& name);

ToolLocations ResolveToolLocations(const std::string& installFolder);

}  // namespace tools
