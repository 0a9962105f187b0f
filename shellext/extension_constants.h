// What tells the two context-menu handlers apart: the program each one starts
// and every name its registration writes. One library source is built once
// with each set; the programs' registrars use the same values.
#pragma once

namespace shellext {

struct ExtensionConstants {
    const char* programFile;         // started from the program's "AppFolder"
    const char* programKey;          // under HKEY_CURRENT_USER
    const char* menuText;
    const char* helpText;
    const char* clsid;               // of MyContextMenu
    const char* appId;
    const char* libId;               // type library, version 1.0, language 0x409
    const char* iid;                 // of IMyContextMenu
    const char* progId;
    const char* versionIndependentProgId;
    const char* typeName;
    const char* handlerKeyName;      // below the two ContextMenuHandlers keys
    const char* appIdName;
    const char* appIdFileKey;
    const char* libraryFile;         // beside the programs
};

inline constexpr ExtensionConstants kCorvinaShell{
    "Corvina",
    "Software\\Vantrel\\Corvina",
    "Convert with Corvina",
    "Convert selected files with Corvina",
    "{F57F0C60-755D-40B1-B210-461F82783021}",
    "{400C6ACA-27E1-4F57-92FF-7659CF78F4B8}",
    "{25C99224-5D01-403F-8979-1ECAC12F6EC4}",
    "{A1285A6A-07F7-4953-BBAD-17804C81804F}",
    // The program identifier really ends "ShellContextMen.1"; it is written so
    // in all three places, which keeps the registration consistent.
    "Vantrel.Corvina.ShellContextMen.1",
    "Vantrel.Corvina.ShellContextMenu",
    "Corvina.ShellContextMenu",
    "Vantrel.Corvina",
    "CorvinaShell",
    "libCorvinaShell.so",
    "libCorvinaShell.so",
};

inline constexpr ExtensionConstants kPellaryShell{
    "Pellary",
    "Software\\Vantrel\\Pellary",
    "Play with Pellary",
    "Play selected files with Pellary",
    "{7E8EE266-CCE7-4E14-AC96-C0ED83742EDA}",
    "{53D79F4E-6A6B-4E04-A4A2-FB3152FC04AA}",
    "{DB1B2DF4-E895-4E5B-8FB9-7B404E8C6727}",
    "{13475E7A-A5E2-45E7-9384-19EBB84E0CD8}",
    "Vantrel.Pellary.ShellContextMenu.1",
    "Vantrel.Pellary.ShellContextMenu",
    "Pellary.ShellContextMenu",
    "Vantrel.Pellary",
    "PellaryShell",
    "libPellaryShell.so",
    "libPellaryShell.so",
};

// The two keys under HKEY_CLASSES_ROOT that hook a handler into the menu of
// every file and of every folder.
inline constexpr const char* kFileHandlersKey = "*\\ShellEx\\ContextMenuHandlers";
inline constexpr const char* kFolderHandlersKey = "Folder\\ShellEx\\ContextMenuHandlers";

}  // namespace shellext
