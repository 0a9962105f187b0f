// The class object that makes CMyContextMenu objects.
#pragma once

#include "platform/com_base.h"
#include "shellext/extension_constants.h"

namespace shellext {

class CClassFactory final : public platform::IClassFactory {
public:
    explicit CClassFactory(const ExtensionConstants& constants) : constants_(constants) {}

    platform::HRESULT QueryInterface(const platform::IID& iid, void** object) override;
    // The factory lives as long as the library; only LockServer keeps it loaded.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

    platform::HRESULT CreateInstance(platform::IUnknown* outer, const platform::IID& iid, void** object) override;
    platform::HRESULT LockServer(bool lock) override;

private:
    const ExtensionConstants& constants_;
};

// DllGetClassObject for the library with these constants.
platform::HRESULT GetClassObject(CClassFactory& factory, const ExtensionConstants& constants,
                                 const platform::CLSID& clsid, const platform::IID& iid, void** object);

}  // namespace shellext
