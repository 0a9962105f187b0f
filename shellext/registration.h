// The keys a handler library writes to register itself, and their removal.
// All-users registration goes to HKEY_LOCAL_MACHINE\Software\Classes (what
// HKEY_CLASSES_ROOT writes reach), per-user to HKEY_CURRENT_USER\Software\Classes.
#pragma once

#include "platform/com_base.h"
#include "platform/registry.h"
#include "shellext/extension_constants.h"

#include <string>
#include <vector>

namespace shellext {

// The hive whose Software\Classes a registration writes.
platform::RegRoot HiveFor(bool perUser);

// The two AppID keys.
std::vector<platform::RegChange> AppIdKeys(const ExtensionConstants& c);
// The program identifiers, the class with its server and the two handler keys;
// keys marked "replaced" are deleted with their subtree first.
std::vector<platform::RegChange> ClassKeys(const ExtensionConstants& c, const std::string& libraryPath);

// Writes "AppFolder" at the program's key as the library's folder when the
// value does not lead to the program and the program lies beside the library.
// True when the program can be found afterwards.
bool EnsureProgramFolder(platform::Registry& registry, const ExtensionConstants& c, const std::string& libraryPath);

// Writes the registration, stopping at the first failure; the result is that
// failure. A registration that succeeds also makes sure of "AppFolder".
platform::HRESULT RegisterServer(platform::Registry& registry, const ExtensionConstants& c,
                                 const std::string& libraryPath, bool perUser);
// Removes every key of the registration, never their parents. For all users
// the keys go from both hives, as deleting through HKEY_CLASSES_ROOT does.
platform::HRESULT UnregisterServer(platform::Registry& registry, const ExtensionConstants& c, bool perUser);
// DllInstall: "user" (any letter case, whole text) switches on per-user mode
// for the process; installing rolls a failed registration back.
platform::HRESULT InstallServer(platform::Registry& registry, const ExtensionConstants& c,
                                const std::string& libraryPath, bool install, const char* commandText);

}  // namespace shellext
