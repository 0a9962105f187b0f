/*
 * Binds the shared path helpers to the converter's name, registry root and "~CR" temporary prefix.
 */
#include "converter_paths.h"

#include "common/app/app_paths.h"

namespace converter {

std::string GetAppFolder() { return app::GetAppFolder(kRegistryRoot); }

std::string GetDataFolder() { return app::GetDataFolder(kAppName, kRegistryRoot); }

std::string MakeTempFileName() { return platform::MakeTempFileName("~CR"); }

std::string GetPlayerPath() { return GetAppFolder() + "/Pellary"; }

std::string GetDefaultOutputFolder() {
    const std::string folder = platform::UserVideosFolder();
    // An empty result skips creating the folder and goes back to the caller as it is.
    if (!folder.empty())
        platform::EnsureFolder(folder);
    return folder;
}

}  // namespace converter
