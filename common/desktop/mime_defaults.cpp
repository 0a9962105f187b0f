/*
 * Answers which desktop entry is the default for a MIME type, and makes one entry the user's
 * default or takes it away again, using mimeapps.list files and the desktop entries that XdgDirs
 * locates. LookupChain lists the list files in lookup order, and FindDesktopEntry turns an id into
 * a file path. EffectiveDefault returns the first listed default whose entry exists and still
 * handles the type. TakeDefault and GiveBackDefault change only the user's own file: TakeDefault
 * puts the id first and returns the earlier value, which the caller passes back to GiveBackDefault
 * to restore it.
 */
#include "common/desktop/mime_defaults.h"

#include "common/desktop/mime_apps_file.h"

#include <QFile>
#include <QString>

#include <algorithm>

namespace desktop {
namespace {

bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

std::vector<std::string> DataFolders(const XdgDirs& dirs) {
    std::vector<std::string> folders;
    // dataHome comes before dataDirs, so a user's own entry hides a system entry with the same id.
    if (!dirs.dataHome.empty())
        folders.push_back(dirs.dataHome);
    folders.insert(folders.end(), dirs.dataDirs.begin(), dirs.dataDirs.end());
    return folders;
}

// The mimeapps.list files in the order the desktop consults them.
std::vector<std::string> LookupChain(const XdgDirs& dirs) {
    std::vector<std::string> chain;
    auto addFolder = [&](const std::string& folder) {
        if (folder.empty())
            return;
        for (const std::string& desktop : dirs.desktops)
            chain.push_back(folder + "/" + desktop + "-mimeapps.list");
        chain.push_back(folder + "/mimeapps.list");
    };
    // Config folders come before the applications folders of the data dirs, and within each kind
    // the user's folder comes first.
    addFolder(dirs.configHome);
    for (const std::string& folder : dirs.configDirs)
        addFolder(folder);
    for (const std::string& folder : DataFolders(dirs))
        addFolder(folder + "/applications");
    return chain;
}

// The MimeType list of a desktop entry, or nothing when it is hidden.
std::vector<std::string> EntryMimeTypes(const std::string& file) {
    MimeAppsFile entry;  // the same key=value grammar
    if (!entry.Load(file))
        return {};
    const std::string hidden = entry.Value("Desktop Entry", "Hidden");
    // Only the exact value true hides an entry, and a file that cannot be read gives no types.
    if (hidden == "true")
        return {};
    return SplitIds(entry.Value("Desktop Entry", "MimeType"));
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::string UserMimeAppsPath(const XdgDirs& dirs) { return dirs.configHome + "/mimeapps.list"; }

std::string FindDesktopEntry(const XdgDirs& dirs, const std::string& id) {
    // An id that is empty or contains ".." is refused without looking anything up.
    if (id.empty() || id.find("..") != std::string::npos)
        return {};
    std::string nested = id;
    // Ids of entries kept in subfolders use - in place of /, so "org-x-y.desktop" is also tried as
    // "org/x/y.desktop", with the last eight characters left alone. In each folder the flat name
    // is tried first.
    std::replace(nested.begin(), nested.end() - std::min<size_t>(nested.size(), 8), '-', '/');
    for (const std::string& folder : DataFolders(dirs)) {
        for (const std::string& name : {id, nested}) {
            const std::string path = folder + "/applications/" + name;
            if (Exists(path))
                return path;
        }
    }
    return {};
}

std::string EffectiveDefault(const XdgDirs& dirs, const std::string& mime) {
    std::vector<MimeAppsFile> files;
    std::vector<bool> desktopSpecific;
    for (const std::string& path : LookupChain(dirs)) {
        files.emplace_back();
        files.back().Load(path);
        desktopSpecific.push_back(!path.ends_with("/mimeapps.list"));
    }
    // An entry handles the type through its own MimeType list or an added
    // association, unless a file earlier in the chain removed it. Only files
    // named mimeapps.list may add or remove associations.
    auto handles = [&](const std::string& id, const std::string& file) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (desktopSpecific[i])
                continue;
            const MimeAppsFile& list = files[i];
            // The first file that names the id decides the answer, and within one file a removal
            // is checked before an addition.
            if (Contains(list.Ids(kRemovedAssociations, mime), id))
                return false;
            if (Contains(list.Ids(kAddedAssociations, mime), id))
                return true;
        }
        // When no file says either way, the entry's own MimeType list decides.
        return Contains(EntryMimeTypes(file), mime);
    };
    // Files are tried in chain order and ids in list order, so an id whose entry is missing or no
    // longer handles the type gives way to the next one.
    for (const MimeAppsFile& list : files) {
        for (const std::string& id : list.Ids(kDefaultApplications, mime)) {
            const std::string file = FindDesktopEntry(dirs, id);
            if (!file.empty() && handles(id, file))
                return id;
        }
    }
    return {};
}

TakenDefault TakeDefault(const XdgDirs& dirs, const std::string& id, const std::string& mime) {
    TakenDefault taken;
    MimeAppsFile user;
    const std::string path = UserMimeAppsPath(dirs);
    // Without a config home, or with a user file that exists but cannot be read, nothing is
    // written and taken is returned unchanged.
    if (dirs.configHome.empty() || !user.Load(path))
        return taken;
    taken.previous = user.Value(kDefaultApplications, mime);
    std::vector<std::string> ids = SplitIds(taken.previous);
    if (!ids.empty() && ids.front() == id) {
        // Ours already: nothing earlier to remember beyond what follows us.
        ids.erase(ids.begin());
        taken.previous = JoinIds(ids);
    }
    // Any later copy of the id is dropped before the id goes first: "a;b;id;" becomes "id;a;b;"
    // while previous stays "a;b;id;".
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    ids.insert(ids.begin(), id);
    user.SetIds(kDefaultApplications, mime, ids);
    // The id also goes first among the Added Associations, so its entry handles the type even when
    // its own MimeType list lacks it.
    std::vector<std::string> added = user.Ids(kAddedAssociations, mime);
    added.erase(std::remove(added.begin(), added.end(), id), added.end());
    added.insert(added.begin(), id);
    user.SetIds(kAddedAssociations, mime, added);
    taken.ok = user.Save(path);
    return taken;
}

bool GiveBackDefault(const XdgDirs& dirs, const std::string& id, const std::string& mime, const std::string& previous) {
    MimeAppsFile user;
    const std::string path = UserMimeAppsPath(dirs);
    if (dirs.configHome.empty() || !user.Load(path))
        return false;
    std::vector<std::string> ids = user.Ids(kDefaultApplications, mime);
    // If the id is still first, the list saved by TakeDefault is restored without the id, and any
    // changes made after it in the meantime are dropped. If another entry has taken first place,
    // only the id is removed and the other entries keep their order.
    if (!ids.empty() && ids.front() == id) {
        std::vector<std::string> earlier = SplitIds(previous);
        earlier.erase(std::remove(earlier.begin(), earlier.end(), id), earlier.end());
        user.SetIds(kDefaultApplications, mime, earlier);
    } else if (Contains(ids, id)) {
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        user.SetIds(kDefaultApplications, mime, ids);
    }
    // The added association is removed in either case, and a list left empty removes the key.
    std::vector<std::string> added = user.Ids(kAddedAssociations, mime);
    added.erase(std::remove(added.begin(), added.end(), id), added.end());
    user.SetIds(kAddedAssociations, mime, added);
    return user.Save(path);
}

}  // namespace desktop
