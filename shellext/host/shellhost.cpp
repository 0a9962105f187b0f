// shellhost HANDLER [PATH...]: runs the registered context-menu handler HANDLER
// for the selected paths as a file manager would, and chooses its item. The
// file managers' action files call it; every argument after the handler's name
// is a path, never an option. Relative paths are taken from the current folder.
//
// The handler's library must be the file its registration names and lie in
// this program's folder. Exit code 0 when the item was chosen, 1 otherwise.
#include "platform/paths.h"
#include "platform/registry.h"
#include "shellext/handler_loader.h"
#include "shellext/host/pointer_shift.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "shellhost: %s\n", text.c_str());
    return 1;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: shellhost HANDLER PATH...");
    const std::string name = argv[1];
    std::vector<std::string> paths;
    shellext::HandlerKeys keys{false, false};
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        const std::string path = std::filesystem::absolute(argv[i], ec).string();
        if (ec) return Fail(std::string("cannot resolve ") + argv[i]);
        (IsFolder(path) ? keys.folders : keys.files) = true;
        paths.push_back(path);
    }

    const platform::Registry registry;
    std::string error;
    const auto handler =
        shellext::LoadedHandler::Load(registry, name, keys, platform::RunningProgramFolder(), &error);
    if (!handler) return Fail(error);
    shellext::RecordingMenu menu;
    if (handler->BuildMenu(paths, menu) < 1 || menu.Items().empty())
        return Fail("the handler \"" + name + "\" offers no item");

    platform::CMINVOKECOMMANDINFO info;
    info.lpVerb = platform::MakeIntVerb(static_cast<uint16_t>(menu.Items().front().commandId - 1));
    if (shellext::ShiftKeyDown()) info.fMask |= platform::CMIC_MASK_SHIFT_DOWN;
    if (platform::Failed(handler->Menu()->InvokeCommand(&info)))
        return Fail("the handler \"" + name + "\" could not start its program");
    return 0;
}
