// Asks whether the file manager's "Convert..." item is installed, and installs
// or removes it. The settings sheet works through this interface; until the
// shell extension exists, UnavailableShellExtension stands in for it.
#pragma once

namespace converter {

class ShellExtensionRegistrar {
public:
    virtual ~ShellExtensionRegistrar() = default;
    virtual bool IsRegistered() = 0;
    virtual bool Register() = 0;    // true on success
    virtual bool Unregister() = 0;
};

// Reports "not registered"; registering and unregistering do nothing.
class UnavailableShellExtension final : public ShellExtensionRegistrar {
public:
    bool IsRegistered() override { return false; }
    bool Register() override { return false; }
    bool Unregister() override { return false; }
};

}  // namespace converter
