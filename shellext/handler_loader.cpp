/*
 * Lets a host run a context-menu handler outside a file manager. Load reads the class named under
 * the file and/or folder ContextMenuHandlers key, checks that the class's InprocServer32 library
 * is a regular file directly inside the install folder, and opens it with dlopen. It then gets an
 * IShellExtInit and an IContextMenu through the library's DllGetClassObject. BuildMenu feeds a
 * PathSelection to Initialize and records what QueryContextMenu inserts into a RecordingMenu. The
 * destructor releases both interfaces before it asks the library whether it may be unloaded.
 */
#include "shellext/handler_loader.h"

#include "shellext/extension_constants.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>

namespace shellext {

using platform::RegRoot;

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath resolves symlinks and "..". An empty result stands for any failure, and every
    // caller treats it as a rejection.
    return realpath(path.c_str(), resolved) ? resolved : "";
}

// Returning nullptr lets each Load step fail in a single return statement; error is optional.
std::nullptr_t Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return nullptr;
}

}  // namespace

std::vector<std::string> HandlersUnderBothKeys(const platform::Registry& registry) {
    const auto folderHandlers = registry.EnumSubkeys(RegRoot::ClassesRoot, kFolderHandlersKey);
    std::vector<std::string> names;
    // A name from the file key is kept when the folder key also has it under RegNameEquals, and
    // the order follows the file key's enumeration.
    for (const std::string& name : registry.EnumSubkeys(RegRoot::ClassesRoot, kFileHandlersKey)) {
        const bool both = std::any_of(folderHandlers.begin(), folderHandlers.end(),
                                      [&](const std::string& f) { return platform::RegNameEquals(f, name); });
        if (both) names.push_back(name);
    }
    return names;
}

platform::HRESULT PathSelection::QueryInterface(const platform::IID& iid, void** object) {
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    // There is no AddRef because this object's counting does nothing; the caller owns it.
    if (!(iid == platform::IID_IUnknown || iid == platform::IID_IDataObject)) return platform::E_NOINTERFACE;
    *object = static_cast<platform::IDataObject*>(this);
    return platform::S_OK;
}

platform::HRESULT PathSelection::GetFileDrop(std::vector<std::string>* paths) {
    if (!paths) return platform::E_POINTER;
    *paths = paths_;
    return platform::S_OK;
}

bool RecordingMenu::InsertItem(uint32_t position, uint32_t commandId, std::string_view text) {
    // Positions past the end append. Inserting at 5 into an empty list puts the item at index 0
    // but records 5, while SetItemBitmap treats its position as an index into items_.
    const size_t at = std::min<size_t>(position, items_.size());
    items_.insert(items_.begin() + static_cast<long>(at), Item{position, commandId, std::string(text), false});
    return true;
}

bool RecordingMenu::SetItemBitmap(uint32_t position, const platform::MenuBitmap& bitmap) {
    // A bitmap without pixels is not recorded.
    if (position >= items_.size() || !bitmap.pixels) return false;
    items_[position].hasBitmap = true;
    return true;
}

bool IsInstalledLibrary(const std::string& library, const std::string& installFolder) {
    if (library.empty() || library.front() != '/') return false;
    const std::string real = RealPath(library);
    const std::string folder = RealPath(installFolder);
    struct stat st {};
    if (real.empty() || folder.empty() || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const size_t slash = real.rfind('/');
    // Example: "/opt/app/lib.so" gives slash 8 and compares "/opt/app". A file in "/opt/app/sub"
    // fails, and so does a link in the folder whose target lies elsewhere. A slash at 0 keeps "/"
    // as the folder.
    return real.substr(0, slash == 0 ? 1 : slash) == folder;
}

std::unique_ptr<LoadedHandler> LoadedHandler::Load(const platform::Registry& registry, const std::string& name,
                                                   HandlerKeys keys, const std::string& installFolder,
                                                   std::string* error) {
    std::string clsidText;
    // Each key that is asked for must hold a default value for name. When both keys are asked for,
    // the values must be the same text: one naming {A} and the other {B} fails.
    for (const auto& [wanted, parent] : {std::pair{keys.files, kFileHandlersKey}, std::pair{keys.folders, kFolderHandlersKey}}) {
        if (!wanted) continue;
        const auto value = registry.GetString(RegRoot::ClassesRoot, std::string(parent) + "\\" + name, "");
        if (!value) return Fail(error, "no context-menu handler \"" + name + "\" is registered");
        if (!clsidText.empty() && *value != clsidText)
            return Fail(error, "the handler \"" + name + "\" names two classes");
        clsidText = *value;
    }
    const auto clsid = platform::ParseGuid(clsidText);
    if (!clsid) return Fail(error, "the handler \"" + name + "\" names no class");
    const auto library =
        registry.GetString(RegRoot::ClassesRoot, "CLSID\\" + clsidText + "\\InprocServer32", "");
    if (!library) return Fail(error, "the class " + clsidText + " has no library");
    if (!IsInstalledLibrary(*library, installFolder))
        return Fail(error, "the library " + *library + " is not in the installation folder " + installFolder);

    // From here on, each early return destroys handler, and its destructor releases any interface
    // already obtained and closes the library.
    std::unique_ptr<LoadedHandler> handler(new LoadedHandler);
    // The resolved path is opened, which is the same file IsInstalledLibrary checked. RTLD_NOW
    // makes unresolved symbols fail here rather than at a later call.
    handler->library_ = dlopen(RealPath(*library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handler->library_) return Fail(error, std::string("cannot load ") + *library + ": " + dlerror());
    auto getClassObject =
        reinterpret_cast<platform::DllGetClassObjectFn>(dlsym(handler->library_, "DllGetClassObject"));
    if (!getClassObject) return Fail(error, *library + " has no DllGetClassObject");
    void* object = nullptr;
    if (platform::Failed(getClassObject(*clsid, platform::IID_IClassFactory, &object)) || !object)
        return Fail(error, *library + " offers no class " + clsidText);
    auto* factory = static_cast<platform::IClassFactory*>(object);
    platform::HRESULT hr = factory->CreateInstance(nullptr, platform::IID_IShellExtInit, &object);
    // The factory is needed for only one object, so it is released at once whatever CreateInstance
    // returned.
    factory->Release();
    if (platform::Failed(hr) || !object) return Fail(error, "the handler's object cannot be made");
    handler->init_ = static_cast<platform::IShellExtInit*>(object);
    // The second interface on the same object is the one QueryContextMenu and InvokeCommand are
    // called on.
    if (platform::Failed(handler->init_->QueryInterface(platform::IID_IContextMenu, &object)) || !object)
        return Fail(error, "the handler's object is no context menu");
    handler->menu_ = static_cast<platform::IContextMenu*>(object);
    return handler;
}

LoadedHandler::~LoadedHandler() {
    // Both interfaces are released before DllCanUnloadNow is asked, because a live CMyContextMenu
    // holds a module lock that counts toward its answer. A library without DllCanUnloadNow is
    // closed anyway.
    if (menu_) menu_->Release();
    if (init_) init_->Release();
    if (!library_) return;
    auto canUnload = reinterpret_cast<platform::DllCanUnloadNowFn>(dlsym(library_, "DllCanUnloadNow"));
    if (!canUnload || canUnload() == platform::S_OK) dlclose(library_);
}

int LoadedHandler::BuildMenu(const std::vector<std::string>& paths, RecordingMenu& menu) const {
    PathSelection selection(paths);
    if (platform::Failed(init_->Initialize(nullptr, &selection, nullptr))) return -1;
    // Ids start at 1 and may reach 0x7FFF. shellhost turns the first item's id 1 into verb 0, the
    // offset InvokeCommand accepts. The low 16 bits of the success code are taken as the number of
    // ids used.
    const platform::HRESULT hr = menu_->QueryContextMenu(&menu, 0, 1, 0x7FFF, platform::CMF_NORMAL);
    return platform::Failed(hr) ? -1 : (hr & 0xFFFF);
}

}  // namespace shellext
