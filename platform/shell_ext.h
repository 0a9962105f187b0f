// The contract between a file manager (our host) and a context-menu handler:
// the selection handed to the handler, the menu it inserts into, IShellExtInit
// and IContextMenu with their flags. Menus and selections are small interfaces
// that the caller implements.
#pragma once

#include "platform/com_base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr IID IID_IShellExtInit{0x000214E8, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IContextMenu{0x000214E4, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The selected items as the file manager hands them over. Only the file-drop
// format exists: the paths in the order of the selection.
struct IDataObject : IUnknown {
    // Fails when the object holds no file drop.
    virtual HRESULT GetFileDrop(std::vector<std::string>* paths) = 0;

protected:
    ~IDataObject() = default;
};

// A 24-bit picture for a menu item, rows top to bottom, R, G, B per pixel.
struct MenuBitmap {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

// The context menu being built. Positions count from 0.
struct IShellMenu {
    virtual bool InsertItem(uint32_t position, uint32_t commandId, std::string_view text) = 0;
    // The picture shown beside the item, checked or not.
    virtual bool SetItemBitmap(uint32_t position, const MenuBitmap& bitmap) = 0;

protected:
    ~IShellMenu() = default;
};

// QueryContextMenu flags.
constexpr uint32_t CMF_NORMAL = 0x0;
constexpr uint32_t CMF_DEFAULTONLY = 0x1;

// GetCommandString kinds; the A forms write UTF-8, the W forms UTF-16.
constexpr uint32_t GCS_VERBA = 0x0;
constexpr uint32_t GCS_HELPTEXTA = 0x1;
constexpr uint32_t GCS_VALIDATEA = 0x2;
constexpr uint32_t GCS_VERBW = 0x4;
constexpr uint32_t GCS_HELPTEXTW = 0x5;
constexpr uint32_t GCS_VALIDATEW = 0x6;

// InvokeCommand: the Shift key was down when the item was chosen.
constexpr uint32_t CMIC_MASK_SHIFT_DOWN = 0x10000000;

struct CMINVOKECOMMANDINFO {
    uint32_t fMask = 0;
    // A command offset in bits 0 to 15 (MakeIntVerb), or a verb string.
    const char* lpVerb = nullptr;
    int nShow = 1;
};

inline const char* MakeIntVerb(uint16_t offset) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(offset)); }
inline bool IsIntVerb(const char* verb) { return (reinterpret_cast<uintptr_t>(verb) >> 16) == 0; }

struct IShellExtInit : IUnknown {
    // `folder` and `programKey` have no meaning here and may be null.
    virtual HRESULT Initialize(const void* folder, IDataObject* selection, const void* programKey) = 0;

protected:
    ~IShellExtInit() = default;
};

struct IContextMenu : IUnknown {
    virtual HRESULT QueryContextMenu(IShellMenu* menu, uint32_t index, uint32_t firstCommand, uint32_t lastCommand,
                                     uint32_t flags) = 0;
    // `buffer` is char* for the A kinds and char16_t* for the W kinds; `size` counts
    // its units.
    virtual HRESULT GetCommandString(uintptr_t commandOffset, uint32_t kind, uint32_t* reserved, void* buffer,
                                     uint32_t size) = 0;
    virtual HRESULT InvokeCommand(const CMINVOKECOMMANDINFO* info) = 0;

protected:
    ~IContextMenu() = default;
};

}  // namespace platform
