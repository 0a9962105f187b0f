// regsvr [/s] [/u] [/n] [/i[:cmdline]] [/c] LIBRARY: registers (or with /u
// unregisters) an in-process server by calling its entry points.
//   /s  silent: no messages          /u  unregister
//   /i  call DllInstall with cmdline /n  do not call DllRegisterServer or DllUnregisterServer (needs /i)
//   /c  messages on the console (they always are)
// Afterwards the file managers' context-menu actions follow the handler keys.
// Exit codes: 0 success, 1 bad arguments, 3 library not loaded, 4 entry point
// missing, 5 the entry point failed.
#include "common/desktop/file_manager_actions.h"
#include "platform/com_base.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shellext/action_sync.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Exit { kOk = 0, kBadArguments = 1, kNotLoaded = 3, kNoEntry = 4, kFailed = 5 };

struct Options {
    bool silent = false;
    bool unregister = false;
    bool noRegisterCall = false;
    bool install = false;
    std::string installText;
    bool hasInstallText = false;
    std::string library;
};

bool IsSwitch(const std::string& arg, const char* name) {
    return (arg[0] == '/' || arg[0] == '-') && strcasecmp(arg.c_str() + 1, name) == 0;
}

// False on a bad command line.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty()) return false;
        if (IsSwitch(arg, "s")) o.silent = true;
        else if (IsSwitch(arg, "u")) o.unregister = true;
        else if (IsSwitch(arg, "n")) o.noRegisterCall = true;
        else if (IsSwitch(arg, "c")) continue;
        else if (IsSwitch(arg, "i")) o.install = true;
        else if ((arg[0] == '/' || arg[0] == '-') && arg.size() > 3 && strncasecmp(arg.c_str() + 1, "i:", 2) == 0) {
            o.install = true;
            o.hasInstallText = true;
            o.installText = arg.substr(3);
        } else if (o.library.empty()) {
            o.library = arg;
        } else {
            return false;
        }
    }
    return !o.library.empty() && (!o.noRegisterCall || o.install);
}

class Tool {
public:
    explicit Tool(const Options& o) : o_(o) {}

    int Run() {
        void* library = dlopen(o_.library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return Say(kNotLoaded, std::string("LoadLibrary(\"") + o_.library + "\") failed: " + dlerror());
        const int result = Call(library);
        Sync();
        // The library stays loaded until the process ends.
        return result;
    }

    int Say(int code, const std::string& text) const {
        if (!o_.silent) std::fprintf(code == kOk ? stdout : stderr, "%s\n", text.c_str());
        return code;
    }

private:
    int Call(void* library) const {
        const char* registerName = o_.unregister ? "DllUnregisterServer" : "DllRegisterServer";
        auto registerCall = reinterpret_cast<platform::DllRegisterServerFn>(dlsym(library, registerName));
        auto installCall = reinterpret_cast<platform::DllInstallFn>(dlsym(library, "DllInstall"));
        if (!o_.noRegisterCall && !registerCall) return Missing(registerName);
        if (o_.install && !installCall) return Missing("DllInstall");
        const char* text = o_.hasInstallText ? o_.installText.c_str() : nullptr;

        if (o_.unregister) {
            if (o_.install) {
                const platform::HRESULT hr = installCall(0, text);
                if (platform::Failed(hr)) return Failure("DllInstall", hr);
            }
            if (!o_.noRegisterCall) {
                const platform::HRESULT hr = registerCall();
                if (platform::Failed(hr)) return Failure(registerName, hr);
            }
            return Say(kOk, registerName + std::string(" in ") + o_.library + " succeeded.");
        }
        if (!o_.noRegisterCall) {
            const platform::HRESULT hr = registerCall();
            if (platform::Failed(hr)) return Failure(registerName, hr);
        }
        if (o_.install) {
            const platform::HRESULT hr = installCall(1, text);
            if (platform::Failed(hr)) {
                // What the registration wrote goes again.
                if (!o_.noRegisterCall)
                    if (auto undo = reinterpret_cast<platform::DllUnregisterServerFn>(
                            dlsym(library, "DllUnregisterServer")))
                        undo();
                return Failure("DllInstall", hr);
            }
        }
        return Say(kOk, std::string(o_.noRegisterCall ? "DllInstall" : registerName) + " in " + o_.library +
                            " succeeded.");
    }

    int Missing(const char* entry) const {
        return Say(kNoEntry, o_.library + " was loaded, but the entry point " + entry + " was not found.");
    }

    int Failure(const char* entry, platform::HRESULT hr) const {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
        return Say(kFailed, std::string(entry) + " in " + o_.library + " failed.\nReturn code was: " + code);
    }

    // The action files follow the handler keys, whatever the outcome. A file
    // of the user's that was left alone is said even in silent mode.
    void Sync() const {
        desktop::FileManagerActions actions(desktop::ActionFolders::FromEnvironment());
        std::vector<std::string> problems;
        if (shellext::SyncFileManagerActions(platform::Registry(), platform::RunningProgramFolder(), actions,
                                             &problems))
            return;
        std::fprintf(stderr, "Some file-manager actions could not be updated:\n");
        for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
    }

    const Options& o_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        if (!options.silent)
            std::fprintf(stderr, "usage: regsvr [/s] [/u] [/n] [/i[:cmdline]] [/c] LIBRARY\n");
        return kBadArguments;
    }
    return Tool(options).Run();
}
