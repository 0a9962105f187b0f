// ShellExtensionRegistrar: whether a program's context-menu handler is hooked
// into the file managers, hooking it in by running the registration tool on
// the handler library, and unhooking it by deleting its two handler keys.
// Each program makes one with its own constants (kCorvinaShell, kPellaryShell).
#pragma once

#include "shellext/extension_constants.h"

#include <string>

namespace shellext {

class ShellExtensionRegistrar {
public:
    // `installFolder` holds the library and the registration tool "regsvr".
    ShellExtensionRegistrar(const ExtensionConstants& constants, std::string installFolder);

    // How many of the two handler keys exist (0, 1 or 2).
    int IsExtensionRegistered() const;
    // RegisterExtension when on, else UnregisterExtension.
    void SetExtensionRegistered(bool on);
    // Starts "regsvr /s /c <library>" without waiting for it: 0 when it was
    // started, -1 when the library file is missing or the tool cannot be run.
    // Writes the program's "AppFolder" when there is none.
    int RegisterExtension();
    // Deletes the two handler keys and the handler's file-manager actions;
    // returns how many keys were deleted.
    int UnregisterExtension();

    const std::string& LibraryPath() const { return libraryPath_; }

private:
    const ExtensionConstants& constants_;
    std::string installFolder_;
    std::string libraryPath_;
};

}  // namespace shellext
