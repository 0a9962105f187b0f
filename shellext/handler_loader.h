// Running a registered context-menu handler the way a file manager does: the
// handler's class from the ContextMenuHandlers keys, its library from
// InprocServer32, an object from the library's class factory.
#pragma once

#include "platform/registry.h"
#include "platform/shell_ext.h"

#include <memory>
#include <string>
#include <vector>

namespace shellext {

// The handlers registered under both the file key and the folder key.
std::vector<std::string> HandlersUnderBothKeys(const platform::Registry& registry);

// A selection of fixed paths, owned by the caller (not reference counted).
class PathSelection final : public platform::IDataObject {
public:
    explicit PathSelection(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    platform::HRESULT QueryInterface(const platform::IID& iid, void** object) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    platform::HRESULT GetFileDrop(std::vector<std::string>* paths) override;

private:
    std::vector<std::string> paths_;
};

// A menu that keeps what a handler inserts.
class RecordingMenu final : public platform::IShellMenu {
public:
    struct Item {
        uint32_t position = 0;
        uint32_t commandId = 0;
        std::string text;
        bool hasBitmap = false;
    };
    bool InsertItem(uint32_t position, uint32_t commandId, std::string_view text) override;
    bool SetItemBitmap(uint32_t position, const platform::MenuBitmap& bitmap) override;
    const std::vector<Item>& Items() const { return items_; }

private:
    std::vector<Item> items_;
};

// Which of the two keys must name the handler's class.
struct HandlerKeys {
    bool files = true;
    bool folders = true;
};

// A handler object created from its registered library.
class LoadedHandler {
public:
    // Loads the handler `name` when every key asked for names the same class
    // and that class's library is a file directly inside `installFolder`.
    // Nothing, with `error` set, otherwise.
    static std::unique_ptr<LoadedHandler> Load(const platform::Registry& registry, const std::string& name,
                                               HandlerKeys keys, const std::string& installFolder,
                                               std::string* error);
    ~LoadedHandler();
    LoadedHandler(const LoadedHandler&) = delete;
    LoadedHandler& operator=(const LoadedHandler&) = delete;

    platform::IShellExtInit* Init() const { return init_; }
    platform::IContextMenu* Menu() const { return menu_; }

    // Initialize with the paths, then QueryContextMenu into `menu`; the number
    // of commands used, or -1 when a step failed.
    int BuildMenu(const std::vector<std::string>& paths, RecordingMenu& menu) const;

private:
    LoadedHandler() = default;
    void* library_ = nullptr;
    platform::IShellExtInit* init_ = nullptr;
    platform::IContextMenu* menu_ = nullptr;
};

// True when `library` is an absolute path to a regular file whose real
// location is directly inside the real `installFolder`.
bool IsInstalledLibrary(const std::string& library, const std::string& installFolder);

}  // namespace shellext
