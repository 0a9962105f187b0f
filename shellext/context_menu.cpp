/*
 * Implements the handler object a file manager creates. Initialize copies the selected paths from
 * the data object into files_. QueryContextMenu inserts one item at the given position, with
 * firstCommand as its id. GetCommandString answers with the help text, and InvokeCommand starts
 * the program with the stored paths and then empties the list. The reference count decides the
 * object's lifetime, and each object holds a module lock from construction to destruction, so
 * DllCanUnloadNow fails while any object is alive.
 */
#include "shellext/context_menu.h"

#include "platform/detached_process.h"
#include "shellext/invocation.h"
#include "shellext/menu_bitmap.h"
#include "shellext/module.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace shellext {

using platform::E_INVALIDARG;
using platform::HRESULT;
using platform::S_OK;

namespace {

// The texts are ASCII, so each byte is one UTF-16 unit. Copies as much as fits,
// fills the rest with zeros and always ends the buffer with a terminator; a
// buffer of size 0 is left alone.
template <typename Unit>
void CopyText(std::string_view text, Unit* buffer, uint32_t size) {
    if (size == 0) return;
    // Example: "Convert" with size 4 gives n = 4; "Con" is kept because index 3 is then
    // overwritten by the terminator. With size 10, seven characters are copied and three zeros
    // follow.
    const size_t n = std::min<size_t>(text.size(), size);
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
    for (size_t i = n; i < size; ++i) buffer[i] = 0;
    buffer[size - 1] = 0;
}

}  // namespace

CMyContextMenu::CMyContextMenu(const ExtensionConstants& constants)
    : constants_(constants), bitmap_(&MenuBitmap201()) {
    ModuleLock();
}

CMyContextMenu::~CMyContextMenu() { ModuleUnlock(); }

HRESULT CMyContextMenu::QueryInterface(const platform::IID& iid, void** object) {
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the IShellExtInit base, so every IUnknown query returns the same
    // pointer.
    if (iid == platform::IID_IShellExtInit || iid == platform::IID_IUnknown)
        *object = static_cast<platform::IShellExtInit*>(this);
    else if (iid == platform::IID_IContextMenu)
        *object = static_cast<platform::IContextMenu*>(this);
    else
        return platform::E_NOINTERFACE;
    // A successful query hands the caller a reference. Starting from 0, the first query makes the
    // count 1.
    AddRef();
    return S_OK;
}

uint32_t CMyContextMenu::AddRef() { return ++refs_; }

uint32_t CMyContextMenu::Release() {
    const uint32_t left = --refs_;
    // When the last reference goes the object deletes itself, so it must have been made with new.
    if (left == 0) delete this;
    return left;
}

HRESULT CMyContextMenu::Initialize(const void*, platform::IDataObject* selection, const void*) {
    if (!selection) return E_INVALIDARG;
    std::vector<std::string> paths;
    if (platform::Failed(selection->GetFileDrop(&paths))) return E_INVALIDARG;
    // Reset empties any earlier selection, so a second Initialize replaces the paths instead of
    // appending to them.
    files_.Reset(static_cast<int>(paths.size()));
    for (const std::string& path : paths) files_.Add(path);
    return S_OK;
}

HRESULT CMyContextMenu::QueryContextMenu(platform::IShellMenu* menu, uint32_t index, uint32_t firstCommand, uint32_t,
                                         uint32_t flags) {
    // A request for the default item only gets no items and uses zero ids.
    if (flags & platform::CMF_DEFAULTONLY) return platform::MakeSuccess(0);
    if (!menu) return E_INVALIDARG;
    menu->InsertItem(index, firstCommand, constants_.menuText);
    if (bitmap_) menu->SetItemBitmap(index, *bitmap_);
    // One item uses exactly one command id, firstCommand, which is offset 0.
    return platform::MakeSuccess(1);
}

HRESULT CMyContextMenu::GetCommandString(uintptr_t commandOffset, uint32_t kind, uint32_t*, void* buffer,
                                         uint32_t size) {
    // Only offset 0 exists, because just one item was inserted.
    if (commandOffset != 0) return E_INVALIDARG;
    switch (kind) {
    case platform::GCS_HELPTEXTA:
        if (buffer) CopyText(constants_.helpText, static_cast<char*>(buffer), size);
        return S_OK;
    case platform::GCS_HELPTEXTW:
        if (buffer) CopyText(constants_.helpText, static_cast<char16_t*>(buffer), size);
        return S_OK;
    case platform::GCS_VALIDATEA:
    case platform::GCS_VALIDATEW:
        return S_OK;
    default:  // the item has no verb name
        return E_INVALIDARG;
    }
}

HRESULT CMyContextMenu::InvokeCommand(const platform::CMINVOKECOMMANDINFO* info) {
    // Only the integer verb 0 is accepted; string verbs and any other offset are rejected.
    if (!info || !platform::IsIntVerb(info->lpVerb) || reinterpret_cast<uintptr_t>(info->lpVerb) != 0)
        return E_INVALIDARG;
    const auto program = LocateProgram(platform::Registry(), constants_.programKey, constants_.programFile);
    if (!program) return E_INVALIDARG;  // the selection is kept
    const bool shift = (info->fMask & platform::CMIC_MASK_SHIFT_DOWN) != 0;
    // A failed start is not reported.
    platform::SpawnDetached(ProgramArguments(*program, BuildParameterText(files_.Items(), shift)));
    // The paths are dropped once the start was attempted, whatever its outcome.
    files_.Clear();
    return S_OK;
}

}  // namespace shellext
