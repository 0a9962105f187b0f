// An associable file type and its registry operations under
// HKEY_CURRENT_USER\Software\Classes, and the player's stored list of them.
#pragma once

#include "platform/registry.h"
#include "platform/registry_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

constexpr char kFileTypesSection[] = "FileTypes";

// "Vantrel.Pellary" followed by the extension, blanks removed.
std::string MakeProgId(const std::string& extension);

struct FileType {
    std::string extension;  // with its dot: ".flv"
    std::string progId;
    std::string name;       // "FLV Video"
    int32_t icon = 0;       // 1 playlist document, 2 video, 4 audio, 5 playlist
    bool registered = false;
    bool associated = false;

    static FileType Make(std::string extension, std::string name, int32_t icon);

    // The extension's default value is the program identifier.
    bool IsAssociated(const platform::Registry& registry) const;
    // Makes the extension point at the program identifier; gives back what it pointed at before.
    std::string Associate(platform::Registry& registry) const;
    // Gives the extension back to `previous`, or removes it (when it has no subkeys).
    void Restore(platform::Registry& registry, const std::string& previous) const;
    // The program identifier's default value is the type's name.
    bool IsRegistered(const platform::Registry& registry) const;
    // Name, icon and open command of the program identifier; true when written.
    bool Register(platform::Registry& registry, const std::string& programPath) const;
    // Removes what Register wrote, with parents left empty.
    void Unregister(platform::Registry& registry, const std::string& programPath) const;

private:
    bool Usable() const { return !extension.empty() && !progId.empty(); }
};

// The types offered for association when none are stored.
std::vector<FileType> BuiltInFileTypes();

// The stored list (section "FileTypes", one subkey per type); the built-in list when none is stored.
std::vector<FileType> LoadFileTypes(const platform::RegistryProfile& profile);
// Writes the list; subkeys of types no longer listed are removed. The previous
// program identifiers kept in a listed type's subkey stay.
void SaveFileTypes(platform::RegistryProfile& profile, const std::vector<FileType>& types);

// ".play" registered for the program and associated with it, as at every start.
void RegisterPlaylistType(platform::Registry& registry, const std::string& programPath);

}  // namespace player
