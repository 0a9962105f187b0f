// CMyContextMenu: the object a file manager creates for one context menu. It
// takes the selection, inserts one item and, when that item is chosen, starts
// the program with the selected paths.
#pragma once

#include "platform/shell_ext.h"
#include "shellext/extension_constants.h"
#include "shellext/file_list.h"

namespace shellext {

class CMyContextMenu final : public platform::IShellExtInit, public platform::IContextMenu {
public:
    // Holds a module lock while alive. Created with a reference count of 0.
    explicit CMyContextMenu(const ExtensionConstants& constants);
    ~CMyContextMenu();
    CMyContextMenu(const CMyContextMenu&) = delete;
    CMyContextMenu& operator=(const CMyContextMenu&) = delete;

    platform::HRESULT QueryInterface(const platform::IID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    platform::HRESULT Initialize(const void* folder, platform::IDataObject* selection, const void* programKey) override;

    platform::HRESULT QueryContextMenu(platform::IShellMenu* menu, uint32_t index, uint32_t firstCommand,
                                       uint32_t lastCommand, uint32_t flags) override;
    platform::HRESULT GetCommandString(uintptr_t commandOffset, uint32_t kind, uint32_t* reserved, void* buffer,
                                       uint32_t size) override;
    platform::HRESULT InvokeCommand(const platform::CMINVOKECOMMANDINFO* info) override;

    const CFileList& Selection() const { return files_; }

private:
    const ExtensionConstants& constants_;
    const platform::MenuBitmap* bitmap_;
    CFileList files_;
    uint32_t refs_ = 0;  // apartment-threaded: one thread at a time
};

}  // namespace shellext
