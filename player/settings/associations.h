// File associations as the settings page applies them: the registry record
// under HKCU\Software\Classes and, beside it, the desktop's default program
// for the type's MIME types in the user's mimeapps.list. What each type
// replaced is kept in its subkey of "FileTypes", so un-ticking gives it back.
#pragma once

#include "common/desktop/xdg_dirs.h"
#include "player/app/file_type.h"
#include "platform/registry.h"
#include "platform/registry_profile.h"

#include <string>
#include <vector>

namespace player {

struct AssociationContext {
    platform::RegistryProfile& profile;  // the program's key: FileTypes\<extension>
    std::string programPath;             // the program's own path, for the open command
    desktop::XdgDirs dirs;
    std::string desktopId;               // the program's desktop entry
};

// Registered: the program identifier names the type. Associated: the
// extension points at it and, for every MIME type of the extension, the
// desktop's effective default is our entry.
bool IsTypeRegistered(const FileType& type, const AssociationContext& context);
bool IsTypeAssociated(const FileType& type, const AssociationContext& context);

// A ticked row on OK: registered, associated on both sides, what it replaced kept.
void AssociateType(const FileType& type, AssociationContext& context);
// An unticked row on OK: unregistered and given back to what it had before.
void DisassociateType(const FileType& type, AssociationContext& context);
// "Delete": unregistered when registered, given back when associated.
void DeleteType(const FileType& type, AssociationContext& context);

// The stored previous program identifier of a type ("" when none or our own).
std::string StoredPreviousProgId(const FileType& type, const platform::RegistryProfile& profile);

}  // namespace player
