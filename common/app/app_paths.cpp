/*
 * Finds the program's folders. The install folder comes from a per-user registry value and falls
 * back to the running program's folder. The data folder lies below the platform's per-user data
 * folder and falls back to the install folder.
 */
#include "common/app/app_paths.h"

#include "platform/paths.h"
#include "platform/registry.h"

namespace app {

std::string GetAppFolder(const std::string& registryRoot) {
    const auto folder = platform::Registry().GetString(platform::RegRoot::CurrentUser, registryRoot, "AppFolder");
    if (folder && !folder->empty())
        return *folder;
    return platform::RunningProgramFolder();
}

std::string GetDataFolder(const std::string& appName, const std::string& registryRoot) {
    const std::string base = platform::UserDataFolder();
    if (base.empty())
        return GetAppFolder(registryRoot);
    const std::string folder = base + "/Vantrel/" + appName;
    platform::EnsureFolder(folder);
    return folder;
}

}  // namespace app
