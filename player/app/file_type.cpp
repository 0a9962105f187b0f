/*
 * Registers media file types in the current user's class keys: each FileType points an extension
 * key at a program id whose key holds the type name, icon and open command. Associate returns the
 * extension's previous default value for a later Restore, and Unregister removes the keys Register
 * writes once they are left empty. The list of types is kept under a profile section, one subkey
 * per extension, with a built-in table as fallback.
 */
#include "player/app/file_type.h"

#include "player/app/player_paths.h"

#include <array>

namespace player {

namespace {

using platform::RegRoot;

constexpr char kClasses[] = "Software\\Classes";
constexpr RegRoot kRoot = RegRoot::CurrentUser;

// Example: ClassKey(".mp4") is "Software\\Classes\\.mp4".
std::string ClassKey(const std::string& name) { return std::string(kClasses) + "\\" + name; }

std::string DefaultValue(const platform::Registry& registry, const std::string& key) {
    // The empty value name reads the key's default value; a missing one reads as "".
    return registry.GetString(kRoot, key, "").value_or("");
}

std::string ParentOf(const std::string& key) {
    const size_t slash = key.rfind('\\');
    // Example: "A\\B\\C" gives "A\\B"; a name without a backslash gives "".
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

// Deletes the key when it has no subkeys, as the system's key deletion does.
void DeleteKeyWithoutSubkeys(platform::Registry& registry, const std::string& key) {
    if (registry.KeyExists(kRoot, key) && registry.EnumSubkeys(kRoot, key).empty())
        registry.DeleteTree(kRoot, key);
}

// Deletes the key, then each parent below `stop` that is left empty.
void DeleteWithEmptyParents(platform::Registry& registry, const std::string& key, const std::string& stop) {
    DeleteKeyWithoutSubkeys(registry, key);
    // The walk stops before reaching stop, so for base\\shell\\open\\command it may remove open
    // and shell but never base, and it also stops at the first parent holding a subkey or value.
    for (std::string parent = ParentOf(key); parent.size() > stop.size() && registry.KeyExists(kRoot, parent);
         parent = ParentOf(parent)) {
        if (!registry.EnumSubkeys(kRoot, parent).empty() || !registry.EnumValues(kRoot, parent).empty())
            break;
        registry.DeleteTree(kRoot, parent);
    }
}

std::string OpenCommandKey(const std::string& progId) { return ClassKey(progId) + "\\shell\\open\\command"; }

}  // namespace

std::string MakeProgId(const std::string& extension) {
    // kCompanyName, a dot, kAppName and the extension, with every space removed so the id is one
    // word.
    std::string id = std::string(kCompanyName) + "." + kAppName + extension;
    std::erase(id, ' ');
    return id;
}

FileType FileType::Make(std::string extension, std::string name, int32_t icon) {
    FileType type;
    type.progId = MakeProgId(extension);
    type.extension = std::move(extension);
    type.name = std::move(name);
    type.icon = icon;
    return type;
}

bool FileType::IsAssociated(const platform::Registry& registry) const {
    return Usable() && DefaultValue(registry, ClassKey(extension)) == progId;
}

std::string FileType::Associate(platform::Registry& registry) const {
    if (!Usable())
        return {};
    const std::string key = ClassKey(extension);
    const std::string previous = DefaultValue(registry, key);
    // When the extension already names this type, a key without subkeys is deleted and written
    // again holding only the default value; previous then equals progId.
    if (previous == progId)
        DeleteKeyWithoutSubkeys(registry, key);
    registry.SetString(kRoot, key, "", progId);
    return previous;
}

void FileType::Restore(platform::Registry& registry, const std::string& previous) const {
    if (!Usable() || !IsAssociated(registry))
        return;
    const std::string key = ClassKey(extension);
    // The earlier owner is put back only when there was one other than this type; otherwise the
    // key goes unless it has subkeys.
    if (!previous.empty() && previous != progId)
        registry.SetString(kRoot, key, "", previous);
    else
        DeleteKeyWithoutSubkeys(registry, key);
}

bool FileType::IsRegistered(const platform::Registry& registry) const {
    return Usable() && DefaultValue(registry, ClassKey(progId)) == name;
}

bool FileType::Register(platform::Registry& registry, const std::string& programPath) const {
    if (!Usable())
        return false;
    using platform::RegStatus;
    // Every write is attempted even after a failure: each call stands before && ok, so
    // short-circuiting cannot skip it.
    bool ok = registry.SetString(kRoot, ClassKey(progId), "", name) == RegStatus::Ok;
    // An icon of 0 or less writes no DefaultIcon key; the value is the program path, a comma and
    // the icon index.
    if (icon > 0)
        ok = registry.SetString(kRoot, ClassKey(progId) + "\\DefaultIcon", "",
                                programPath + "," + std::to_string(icon)) == RegStatus::Ok && ok;
    // The program path and %1 are each quoted so that paths with spaces stay whole.
    ok = registry.SetString(kRoot, OpenCommandKey(progId), "", "\"" + programPath + "\" \"%1\"") == RegStatus::Ok && ok;
    return ok;
}

void FileType::Unregister(platform::Registry& registry, const std::string&) const {
    if (!Usable())
        return;
    const std::string base = ClassKey(progId);
    // Each chain is removed bottom up; the base key goes last and only if both chains left it
    // without subkeys.
    DeleteWithEmptyParents(registry, base + "\\DefaultIcon", base);
    DeleteWithEmptyParents(registry, OpenCommandKey(progId), base);
    DeleteKeyWithoutSubkeys(registry, base);
}

std::vector<FileType> BuiltInFileTypes() {
    struct Row {
        const char* name;
        const char* extension;
        int32_t icon;
    };
    // Icon index by kind: 5 for playlists, 2 for video and Flash, 4 for audio.
    static constexpr std::array<Row, 23> kRows = {{
        {"Playlist", ".m3u", 5},   {"Playlist", ".pls", 5},   {"FLV Video", ".flv", 2},  {"MP4 Video", ".mp4", 2},
        {"ASF Video", ".asf", 2},  {"3GP Video", ".3gp", 2},  {"3G2 Video", ".3g2", 2},  {"AVI Video", ".avi", 2},
        {"MPG Video", ".mpg", 2},  {"VOB Video", ".vob", 2},  {"WEBM Video", ".webm", 2}, {"WMV Video", ".wmv", 2},
        {"MOV Video", ".mov", 2},  {"MP3 Audio", ".mp3", 4},  {"MP2 Audio", ".mp2", 4},  {"WAV Audio", ".wav", 4},
        {"AAC Audio", ".aac", 4},  {"AC3 Audio", ".ac3", 4},  {"AMR Audio", ".amr", 4},  {"MMF Audio", ".mmf", 4},
        {"OGG Audio", ".ogg", 4},  {"WMA Audio", ".wma", 4},  {"Flash", ".swf", 2},
    }};
    std::vector<FileType> types;
    for (const Row& row : kRows)
        types.push_back(FileType::Make(row.extension, row.name, row.icon));
    return types;
}

std::vector<FileType> LoadFileTypes(const platform::RegistryProfile& profile) {
    std::vector<FileType> types;
    const platform::Registry& registry = profile.Store();
    const std::string section = profile.SectionKey(kFileTypesSection);
    for (const std::string& subkey : registry.EnumSubkeys(kRoot, section)) {
        const std::string key = section + "\\" + subkey;
        const std::string name = registry.GetString(kRoot, key, "Name").value_or("");
        const std::string extension = registry.GetString(kRoot, key, "Extension").value_or("");
        const std::optional<uint32_t> icon = registry.GetDword(kRoot, key, "Icon");
        // A subkey missing any of the three values is skipped; if none remain, the built-in table
        // is used.
        if (name.empty() || extension.empty() || !icon)
            continue;
        types.push_back(FileType::Make(extension, name, static_cast<int32_t>(*icon)));
    }
    return types.empty() ? BuiltInFileTypes() : types;
}

void SaveFileTypes(platform::RegistryProfile& profile, const std::vector<FileType>& types) {
    const std::string section = kFileTypesSection;
    // Subkeys whose name matches no type's extension exactly are deleted first, so removed types
    // do not return on the next load.
    for (const std::string& subkey : profile.Store().EnumSubkeys(kRoot, profile.SectionKey(section))) {
        bool listed = false;
        for (const FileType& type : types)
            listed = listed || type.extension == subkey;
        if (!listed)
            profile.DeleteSection(section + "\\" + subkey);
    }
    // Each write goes through the profile, so inside a batch they are all applied together by
    // CommitBatch.
    for (const FileType& type : types) {
        const std::string sub = section + "\\" + type.extension;
        profile.WriteString(sub, "Name", type.name);
        profile.WriteString(sub, "Extension", type.extension);
        profile.WriteInt(sub, "Icon", type.icon);
    }
}

void RegisterPlaylistType(platform::Registry& registry, const std::string& programPath) {
    // The type is registered before the extension is pointed at it.
    const FileType play = FileType::Make(".play", "Playlist", 1);
    play.Register(registry, programPath);
    play.Associate(registry);
}

}  // namespace player
