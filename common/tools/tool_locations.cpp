/*
 * Finds each external tool's path, preferring the installation folder's tools subfolder and
 * falling back to the bare name, and derives the presets folder from the encoder's path.
 */
#include "tool_locations.h"

#include <sys/stat.h>

namespace tools {

std::string ResolveToolPath(const std::string& installFolder, const std::string& name) {
    const std::string path = installFolder + "/Orvane/" + name;
    struct stat st{};
    // stat only checks that something exists at the path; a folder there would be returned too.
    if (stat(path.c_str(), &st) == 0)
        return path;
    return name;
}

ToolLocations ResolveToolLocations(const std::string& installFolder) {
    ToolLocations loc;
    loc.proberPath = ResolveToolPath(installFolder, "Sarvit");
    loc.encoderPath = ResolveToolPath(installFolder, "Tulmek");
    loc.playerToolPath = ResolveToolPath(installFolder, "Quenby");
    // The presets folder sits beside the encoder: "/opt/app/<sub>/<encoder>" yields
    // "/opt/app/<sub>/Presets".
    const size_t slash = loc.encoderPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : loc.encoderPath.substr(0, slash);
    loc.presetsFolder = folder + "/Presets";
    return loc;
}

}  // namespace tools
