// Process-wide state of a handler library: the lock count that tells whether
// the library may be unloaded, the per-user registration mode and the path of
// the library file itself.
#pragma once

#include <string>

namespace shellext {

// Objects alive plus class-factory locks; changed atomically, since factories
// and DllCanUnloadNow may be reached from several threads.
void ModuleLock();
void ModuleUnlock();
long ModuleLockCount();

// Switched on by DllInstall("user") for the rest of the process.
void SetPerUserRegistration();
bool PerUserRegistration();

// The absolute path of the library that holds this code.
std::string ThisLibraryPath();

}  // namespace shellext
