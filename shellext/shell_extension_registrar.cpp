/*
 * Reports, adds and removes a program's context-menu handler using its ExtensionConstants and its
 * install folder. It checks for the handler keys through ClassesRoot. Registering starts the
 * registration tool on the library and does not wait for it. Unregistering deletes the two handler
 * keys directly and also removes the matching file-manager actions.
 */
#include "shellext/shell_extension_registrar.h"

#include "common/desktop/file_manager_actions.h"
#include "platform/detached_process.h"
#include "platform/registry.h"
#include "shellext/action_sync.h"

#include <sys/stat.h>

namespace shellext {

namespace {

std::string HandlerKey(const char* parent, const ExtensionConstants& c) {
    return std::string(parent) + "\\" + c.handlerKeyName;
}

}  // namespace

// libraryPath_ uses installFolder_, which works only because installFolder_ is declared before it;
// reordering those two fields would read an empty string.
ShellExtensionRegistrar::ShellExtensionRegistrar(const ExtensionConstants& constants, std::string installFolder)
    : constants_(constants),
      installFolder_(std::move(installFolder)),
      libraryPath_(installFolder_ + "/" + constants.libraryFile) {}

int ShellExtensionRegistrar::IsExtensionRegistered() const {
    const platform::Registry registry;
    int count = 0;
    for (const char* parent : {kFileHandlersKey, kFolderHandlersKey})
        if (registry.KeyExists(platform::RegRoot::ClassesRoot, HandlerKey(parent, constants_))) ++count;
    return count;
}

void ShellExtensionRegistrar::SetExtensionRegistered(bool on) {
    if (on)
        RegisterExtension();
    else
        UnregisterExtension();
}

int ShellExtensionRegistrar::RegisterExtension() {
    struct stat st {};
    // Only the file's existence is checked; a missing library returns -1 before anything is
    // written.
    if (stat(libraryPath_.c_str(), &st) != 0) return -1;
    // The handler finds the program through "AppFolder", which an installation
    // writes; a program run where it was built writes it here, never over one.
    platform::Registry registry;
    const auto appFolder = registry.GetString(platform::RegRoot::CurrentUser, constants_.programKey, "AppFolder");
    // An existing, non-empty "AppFolder" is never overwritten.
    if (!appFolder || appFolder->empty())
        registry.SetString(platform::RegRoot::CurrentUser, constants_.programKey, "AppFolder", installFolder_);
    // 0 means the tool was started; it says nothing about whether the registration later succeeds.
    return platform::SpawnDetached({installFolder_ + "/regsvr", "/s", "/c", libraryPath_}) ? 0 : -1;
}

int ShellExtensionRegistrar::UnregisterExtension() {
    platform::Registry registry;
    int count = 0;
    // Only deletes that return Ok are counted, so with one key missing the result can be 1.
    for (const char* parent : {kFileHandlersKey, kFolderHandlersKey})
        if (registry.DeleteTree(platform::RegRoot::ClassesRoot, HandlerKey(parent, constants_)) ==
            platform::RegStatus::Ok)
            ++count;
    // The actions are removed even when no key was deleted.
    desktop::FileManagerActions(desktop::ActionFolders::FromEnvironment())
        .Remove(HandlerActionId(constants_.handlerKeyName));
    return count;
}

}  // namespace shellext
