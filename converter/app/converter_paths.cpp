#include "converter_paths.h"

#include "platform/registry.h"

namespace converter {

std::string GetAppFolder() {
    const auto folder = platform::Registry().GetString(platform::RegRoot::CurrentUser, kRegistryRoot, "AppFolder");
    if (folder && !folder->empty())
        return *folder;
    return platform::RunningProgramFolder();
}

std::string GetDataFolder() {
    const std::string base = platform::UserDataFolder();
    if (base.empty())
        return GetAppFolder();
    const std::string folder = base + "/Vantrel/" + kAppName;
    platform::EnsureFolder(folder);
    return folder;
}

std::string MakeTempFileName() { return platform::MakeTempFileName("~CR"); }

std::string GetPlayerPath() { return GetAppFolder() + "/Pellary"; }

std::string GetDefaultOutputFolder() {
    const std::string folder = platform::UserVideosFolder();
    if (!folder.empty())
        platform::EnsureFolder(folder);
    return folder;
}

}  // namespace converter
