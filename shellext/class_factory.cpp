/*
 * A COM-style class factory that makes context-menu objects from the extension's constants.
 * GetClassObject is the entry point: it compares the requested class id with the parsed id from
 * the constants and passes the request on to the factory's QueryInterface. QueryInterface answers
 * only IUnknown and IClassFactory, and LockServer passes through to the module's lock count.
 */
#include "shellext/class_factory.h"

#include "shellext/context_menu.h"
#include "shellext/module.h"

#include <new>

namespace shellext {

platform::HRESULT CClassFactory::QueryInterface(const platform::IID& iid, void** object) {
    // The out pointer is cleared first, so a failing call leaves null in it.
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    if (!(iid == platform::IID_IUnknown || iid == platform::IID_IClassFactory)) return platform::E_NOINTERFACE;
    *object = static_cast<platform::IClassFactory*>(this);
    return platform::S_OK;
}

platform::HRESULT CClassFactory::CreateInstance(platform::IUnknown* outer, const platform::IID& iid, void** object) {
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    // Aggregation is refused: a menu object cannot become part of an outer object.
    if (outer) return platform::CLASS_E_NOAGGREGATION;
    auto* menu = new (std::nothrow) CMyContextMenu(constants_);
    if (!menu) return platform::E_OUTOFMEMORY;
    // The temporary reference keeps the new object alive during QueryInterface; the Release that
    // follows drops it, leaving the reference the interface handed to the caller.
    menu->AddRef();
    const platform::HRESULT hr = menu->QueryInterface(iid, object);
    menu->Release();  // gone again when the interface was refused
    return hr;
}

platform::HRESULT CClassFactory::LockServer(bool lock) {
    if (lock)
        ModuleLock();
    else
        ModuleUnlock();
    return platform::S_OK;
}

platform::HRESULT GetClassObject(CClassFactory& factory, const ExtensionConstants& constants,
                                 const platform::CLSID& clsid, const platform::IID& iid, void** object) {
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    // The class id string is parsed on every call; if it cannot be parsed, the class counts as not
    // available.
    const auto ours = platform::ParseGuid(constants.clsid);
    if (!ours || !(clsid == *ours)) return platform::CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

}  // namespace shellext
