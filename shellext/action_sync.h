// Keeps the file managers' context-menu actions in step with the handler keys:
// every handler registered under both keys that the host can run has an
// action, labelled with the item its menu inserts, that runs the host with the
// selection; the actions of handlers that are gone are removed.
#pragma once

#include "common/desktop/file_manager_actions.h"
#include "platform/registry.h"

#include <string>
#include <vector>

namespace shellext {

// The host program in the installation folder.
std::string HostPath(const std::string& installFolder);
// The id of a handler's actions.
std::string HandlerActionId(const std::string& handlerName);

// False when an action file could not be written or removed; `problems`
// then gets a sentence for each.
bool SyncFileManagerActions(const platform::Registry& registry, const std::string& installFolder,
                            desktop::FileManagerActions& actions, std::vector<std::string>* problems = nullptr);

}  // namespace shellext
