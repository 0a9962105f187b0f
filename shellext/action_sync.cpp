/*
 * Brings the file managers' actions in line with the handlers. Each handler under both keys is
 * loaded and its menu built for an empty selection, and an action is installed that is labelled
 * with the first item and runs the host with the handler's name. Any installed action whose id was
 * not produced in that pass is then removed. Problems are collected after each install and
 * removal, and a failure does not stop the other steps.
 */
#include "shellext/action_sync.h"

#include "shellext/handler_loader.h"

#include <algorithm>
#include <cctype>

namespace shellext {

std::string HostPath(const std::string& installFolder) { return installFolder + "/shellhost"; }

std::string HandlerActionId(const std::string& handlerName) {
    std::string id = desktop::kActionIdPrefix;
    for (char c : handlerName) {
        // Characters other than letters, digits, '.', '_' and '-' become '_': "My Handler!" gives
        // the prefix and "My_Handler_".
        const bool safe = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        id += safe ? c : '_';
    }
    return id;
}

bool SyncFileManagerActions(const platform::Registry& registry, const std::string& installFolder,
                            desktop::FileManagerActions& actions, std::vector<std::string>* problems) {
    bool ok = true;
    // After each install or removal, the actions' problem sentences are appended when a list was
    // given, and the result is passed through.
    const auto note = [&](bool done) {
        if (problems)
            for (const std::string& p : actions.Problems()) problems->push_back(p);
        return done;
    };
    std::vector<std::string> wanted;
    for (const std::string& name : HandlersUnderBothKeys(registry)) {
        const auto handler = LoadedHandler::Load(registry, name, HandlerKeys{}, installFolder, nullptr);
        RecordingMenu menu;
        // Handlers that fail to load, whose BuildMenu returns less than 1 or that add no items get
        // no id, so an action left from earlier is removed below.
        if (!handler || handler->BuildMenu({}, menu) < 1 || menu.Items().empty()) continue;
        const std::string id = HandlerActionId(name);
        wanted.push_back(id);
        // With &= the result stays false after any failure, and the loop goes on.
        ok &= note(actions.Install({id, menu.Items().front().text, {HostPath(installFolder), name}}));
    }
    for (const std::string& id : actions.InstalledIds())
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) ok &= note(actions.Remove(id));
    return ok;
}

}  // namespace shellext
