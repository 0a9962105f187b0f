// The five exported entry points of one handler library; VANTREL_SHELLEXT
// names the constant set the library is built with.
#include "shellext/class_factory.h"
#include "shellext/module.h"
#include "shellext/registration.h"

namespace {

// This is the constant set chosen at build time; the factory, the class lookup and registration
// all read this one reference.
const shellext::ExtensionConstants& kThis = shellext::VANTREL_SHELLEXT;
// There is one factory per library, alive while the library is loaded; its AddRef and Release do
// nothing, so a caller's Release never frees it.
shellext::CClassFactory factory(kThis);

}  // namespace

extern "C" {

// Unloading is allowed only at a lock count of zero, and each live CMyContextMenu holds one lock.
platform::HRESULT DllCanUnloadNow() { return shellext::ModuleLockCount() == 0 ? platform::S_OK : platform::S_FALSE; }

platform::HRESULT DllGetClassObject(const platform::CLSID& clsid, const platform::IID& iid, void** object) {
    return shellext::GetClassObject(factory, kThis, clsid, iid, object);
}

platform::HRESULT DllRegisterServer() {
    platform::Registry registry;
    return shellext::RegisterServer(registry, kThis, shellext::ThisLibraryPath(), shellext::PerUserRegistration());
}

platform::HRESULT DllUnregisterServer() {
    platform::Registry registry;
    return shellext::UnregisterServer(registry, kThis, shellext::PerUserRegistration());
}

// The install flag becomes a bool; commandText is passed on as it is.
platform::HRESULT DllInstall(int install, const char* commandText) {
    platform::Registry registry;
    return shellext::InstallServer(registry, kThis, shellext::ThisLibraryPath(), install != 0, commandText);
}

}  // extern "C"
