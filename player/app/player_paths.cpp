/*
 * Derives the player's folders from the shared app helpers with the player's name and registry
 * root, and picks paths for temporary files.
 */
#include "player/app/player_paths.h"

#include "common/app/app_paths.h"
#include "platform/paths.h"

namespace player {

std::string GetAppFolder() { return app::GetAppFolder(kRegistryRoot); }

std::string GetDataFolder() { return app::GetDataFolder(kAppName, kRegistryRoot); }

std::string DefaultTempFolder(const std::string& dataFolder) { return dataFolder + "/Temp"; }

std::string MakeTempFileName() { return platform::MakeTempFileName("~PY"); }

std::string MakeTempFolderPath(const std::string& tempFolder, const std::string& title,
                               const std::string& extension) {
    // An empty setting or a folder that cannot be created falls back to a system temporary file,
    // which is "" on failure.
    if (!tempFolder.empty() && platform::EnsureFolder(tempFolder))
        return platform::MakeUniquePath(tempFolder, title, extension);
    return MakeTempFileName();
}

}  // namespace player
