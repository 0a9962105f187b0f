// shellhost HANDLER [PATH...]: runs the registered context-menu handler HANDLER
// for the selected paths as a file manager would, and chooses its item. The
// file managers' action files call it; every argument after the handler's name
// is a path, never an option. Relative paths are taken from the current folder.
//
// The handler's library must be the file its registration names and lie in
// this program's folder. Exit code 0 when the item was chosen, 1 otherwise;
// a failure is also shown to the person (see failure_notice.h).
#include "platform/paths.h"
#include "platform/registry.h"
#include "shellext/extension_constants.h"
#include "shellext/handler_loader.h"
#include "shellext/host/failure_notice.h"
#include "shellext/host/pointer_shift.h"
#include "shellext/invocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const shellext::ExtensionConstants* ConstantsOf(const std::string& handler) {
    for (const auto* c : {&shellext::kCorvinaShell, &shellext::kPellaryShell})
        if (platform::RegNameEquals(handler, c->handlerKeyName)) return c;
    return nullptr;
}

std::string Title(const std::string& handler) {
    const auto* c = ConstantsOf(handler);
    return c ? c->menuText : "Context-menu item \"" + handler + "\"";
}

int Fail(const std::string& handler, const std::string& text) {
    std::fprintf(stderr, "shellhost: %s\n", text.c_str());
    shellext::ShowFailure(Title(handler), text);
    return 1;
}

// Why the handler's program cannot be started, or "" when it can.
std::string ProgramProblem(const platform::Registry& registry, const std::string& handler) {
    const auto* c = ConstantsOf(handler);
    if (!c) return {};
    const std::string where = std::string("the value \"AppFolder\" under HKEY_CURRENT_USER\\") + c->programKey;
    const std::string again = std::string("Register the item again from ") + c->programFile +
                              "'s settings, or run: regsvr " + c->libraryFile;
    const auto program = shellext::LocateProgram(registry, c->programKey, c->programFile);
    if (program) {
        if (access(program->c_str(), X_OK) == 0) return {};
        return std::string(c->programFile) + " cannot be started: " + *program + " is not executable.";
    }
    const auto folder = registry.GetString(platform::RegRoot::CurrentUser, c->programKey, "AppFolder");
    if (!folder || folder->empty())
        return std::string(c->programFile) + " cannot be started: its folder is not known (" + where + " is missing). " +
               again;
    return std::string(c->programFile) + " cannot be started: there is no program \"" + c->programFile + "\" in " +
           *folder + " (" + where + "). " + again;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("", "usage: shellhost HANDLER PATH...");
    const std::string name = argv[1];
    if (argc < 3) return Fail(name, "No file or folder was selected.");
    std::vector<std::string> paths;
    shellext::HandlerKeys keys{false, false};
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        const std::string path = std::filesystem::absolute(argv[i], ec).string();
        if (ec) return Fail(name, std::string("cannot resolve ") + argv[i]);
        (IsFolder(path) ? keys.folders : keys.files) = true;
        paths.push_back(path);
    }

    const platform::Registry registry;
    std::string error;
    const auto handler =
        shellext::LoadedHandler::Load(registry, name, keys, platform::RunningProgramFolder(), &error);
    if (!handler) return Fail(name, error);
    shellext::RecordingMenu menu;
    if (handler->BuildMenu(paths, menu) < 1 || menu.Items().empty())
        return Fail(name, "the handler \"" + name + "\" offers no item");
    // The handler says nothing about a program it cannot start.
    if (const std::string problem = ProgramProblem(registry, name); !problem.empty()) return Fail(name, problem);

    platform::CMINVOKECOMMANDINFO info;
    info.lpVerb = platform::MakeIntVerb(static_cast<uint16_t>(menu.Items().front().commandId - 1));
    if (shellext::ShiftKeyDown()) info.fMask |= platform::CMIC_MASK_SHIFT_DOWN;
    if (platform::Failed(handler->Menu()->InvokeCommand(&info)))
        return Fail(name, "the handler \"" + name + "\" could not start its program");
    return 0;
}
