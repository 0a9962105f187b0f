/*
 * Builds the registry changes a handler library needs under Software\Classes and applies them
 * through platform::Registry to the current user's hive or the machine hive. Registration writes
 * the AppID keys first, then the class and handler keys, and on success makes sure the program's
 * "AppFolder" is set. Unregistration deletes the same keys. For all users it deletes them from
 * both hives. InstallServer turns DllInstall's text into the sticky per-user mode and undoes a
 * registration that failed.
 */
#include "shellext/registration.h"

#include "shellext/invocation.h"
#include "shellext/module.h"

#include <sys/stat.h>
#include <strings.h>

namespace shellext {

using platform::RegChange;
using Op = platform::RegChange::Op;

namespace {

// Every key is joined to this prefix, so "CLSID\\{...}" becomes "Software\\Classes\\CLSID\\{...}"
// in whichever hive Apply is given.
constexpr char kClasses[] = "Software\\Classes\\";

RegChange SetString(std::string key, std::string name, std::string text) {
    // The value part starts empty and is filled in below; name "" sets the key's default value.
    RegChange change{Op::SetValue, kClasses + key, {}};
    change.value.name = std::move(name);
    change.value.type = platform::RegType::String;
    change.value.text = std::move(text);
    return change;
}

RegChange Delete(std::string key) { return RegChange{Op::DeleteTree, kClasses + key, {}}; }

std::string Clsid(const ExtensionConstants& c) { return std::string("CLSID\\") + c.clsid; }
std::string FileHandler(const ExtensionConstants& c) { return std::string(kFileHandlersKey) + "\\" + c.handlerKeyName; }
std::string FolderHandler(const ExtensionConstants& c) {
    return std::string(kFolderHandlersKey) + "\\" + c.handlerKeyName;
}

// Any status other than Ok becomes the caller's chosen code, so each step reports its own HRESULT.
platform::HRESULT Result(platform::RegStatus status, platform::HRESULT failure) {
    return status == platform::RegStatus::Ok ? platform::S_OK : failure;
}

}  // namespace

platform::RegRoot HiveFor(bool perUser) {
    return perUser ? platform::RegRoot::CurrentUser : platform::RegRoot::LocalMachine;
}

// The first key's default value is the readable name; the second key, named after appIdFileKey,
// points back to the AppID through its "AppID" value.
std::vector<RegChange> AppIdKeys(const ExtensionConstants& c) {
    return {
        SetString(std::string("AppID\\") + c.appId, "", c.appIdName),
        SetString(std::string("AppID\\") + c.appIdFileKey, "AppID", c.appId),
    };
}

// The order matters: each Delete comes before the writes under the same key, so leftover subkeys
// from an earlier registration go. "Programmable" is deleted and then recreated as an empty key.
// The ProgID keys are overwritten without being deleted first.
std::vector<RegChange> ClassKeys(const ExtensionConstants& c, const std::string& libraryPath) {
    const std::string clsid = Clsid(c);
    return {
        SetString(c.progId, "", c.typeName),
        SetString(std::string(c.progId) + "\\CLSID", "", c.clsid),
        SetString(c.versionIndependentProgId, "", c.typeName),
        SetString(std::string(c.versionIndependentProgId) + "\\CLSID", "", c.clsid),
        SetString(std::string(c.versionIndependentProgId) + "\\CurVer", "", c.progId),
        Delete(clsid),
        SetString(clsid, "", c.typeName),
        SetString(clsid + "\\ProgID", "", c.progId),
        SetString(clsid + "\\VersionIndependentProgID", "", c.versionIndependentProgId),
        Delete(clsid + "\\Programmable"),
        RegChange{Op::CreateKey, kClasses + clsid + "\\Programmable", {}},
        SetString(clsid + "\\InprocServer32", "", libraryPath),
        SetString(clsid + "\\InprocServer32", "ThreadingModel", "Apartment"),
        SetString(clsid + "\\TypeLib", "", c.libId),
        Delete(FileHandler(c)),
        SetString(FileHandler(c), "", c.clsid),
        Delete(FolderHandler(c)),
        SetString(FolderHandler(c), "", c.clsid),
    };
}

// Example: "/opt/app/libx.so" gives folder "/opt/app", and "AppFolder" is written only if
// "/opt/app/<programFile>" is a regular file. A path with no slash, or one whose only slash comes
// first, gives false. The value always goes to CurrentUser, whatever the registration mode.
bool EnsureProgramFolder(platform::Registry& registry, const ExtensionConstants& c, const std::string& libraryPath) {
    if (LocateProgram(registry, c.programKey, c.programFile)) return true;
    const size_t slash = libraryPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    const std::string folder = libraryPath.substr(0, slash);
    struct stat st {};
    if (stat((folder + "/" + c.programFile).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return registry.SetString(platform::RegRoot::CurrentUser, c.programKey, "AppFolder", folder) ==
           platform::RegStatus::Ok;
}

platform::HRESULT RegisterServer(platform::Registry& registry, const ExtensionConstants& c,
                                 const std::string& libraryPath, bool perUser) {
    const platform::RegRoot hive = HiveFor(perUser);
    // An AppID failure ends here as E_ACCESSDENIED, before any class key is written.
    platform::HRESULT hr = Result(registry.Apply(hive, AppIdKeys(c)), platform::E_ACCESSDENIED);
    if (platform::Failed(hr)) return hr;
    // The class keys; the type library and the marshalling proxy have nothing
    // to register here.
    hr = Result(registry.Apply(hive, ClassKeys(c, libraryPath)), platform::SELFREG_E_CLASS);
    // However the registration is run, the item it hooks in must find its program.
    if (platform::Succeeded(hr)) EnsureProgramFolder(registry, c, libraryPath);
    // The result of EnsureProgramFolder is ignored; hr is still the result of the class keys.
    return hr;
}

platform::HRESULT UnregisterServer(platform::Registry& registry, const ExtensionConstants& c, bool perUser) {
    // For all users the keys go as HKEY_CLASSES_ROOT deletes them: from the
    // hive that holds them, a per-user registration's included.
    std::vector<platform::RegRoot> hives{HiveFor(perUser)};
    // For all users the hive list is {CurrentUser, LocalMachine}; for per-user it is {CurrentUser}
    // only.
    if (!perUser) hives.insert(hives.begin(), platform::RegRoot::CurrentUser);
    const std::vector<RegChange> classes{
        Delete(c.progId), Delete(c.versionIndependentProgId), Delete(Clsid(c)),
        Delete(FileHandler(c)), Delete(FolderHandler(c)),
    };
    const std::vector<RegChange> appIds{
        Delete(std::string("AppID\\") + c.appId),
        Delete(std::string("AppID\\") + c.appIdFileKey),
    };
    // The first failing Apply ends the loop, so any hive after it keeps its keys.
    for (const platform::RegRoot hive : hives) {
        platform::HRESULT hr = Result(registry.Apply(hive, classes), platform::SELFREG_E_CLASS);
        if (platform::Failed(hr)) return hr;
        hr = Result(registry.Apply(hive, appIds), platform::E_ACCESSDENIED);
        if (platform::Failed(hr)) return hr;
    }
    return platform::S_OK;
}

platform::HRESULT InstallServer(platform::Registry& registry, const ExtensionConstants& c,
                                const std::string& libraryPath, bool install, const char* commandText) {
    // Once "user" has been seen, later calls with no text or other text still register per user.
    if (commandText && strcasecmp(commandText, "user") == 0) SetPerUserRegistration();
    const bool perUser = PerUserRegistration();
    if (!install) return UnregisterServer(registry, c, perUser);
    const platform::HRESULT hr = RegisterServer(registry, c, libraryPath, perUser);
    // The rollback's own result is dropped; the caller sees the registration's failure.
    if (platform::Failed(hr)) UnregisterServer(registry, c, perUser);
    return hr;
}

}  // namespace shellext
