/*
 * Makes a suite program known to the desktop by writing its desktop entry and icon into the user's
 * data folders, unless an installation already holds the entry. InstallPrefix recognises an
 * installed suite folder by its tail, and InstalledDesktopEntry uses that prefix to look for the
 * installed entry. RegisterApplication checks that entry first, then installs the first readable
 * icon file and the entry.
 */
#include "common/desktop/app_registration.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace desktop {
namespace {

// Where an installation keeps the suite, below its prefix.
constexpr char kSuiteFolder[] = "/lib/vantrel";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The prefix of an installed suite folder ("" for "/lib/vantrel"), none when
// `folder` is not one.
std::optional<std::string> InstallPrefix(std::string folder) {
    // Trailing slashes are dropped so that a folder given with one still matches; a lone slash is
    // kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!EndsWith(folder, kSuiteFolder))
        return std::nullopt;
    // For "/usr" followed by the suite folder the prefix is "/usr". For the suite folder alone it
    // is empty, so the entry is looked up under "/share/applications".
    return folder.substr(0, folder.size() - std::string(kSuiteFolder).size());
}

}  // namespace

std::string InstalledDesktopEntry(const std::string& programFolder, const std::string& desktopId) {
    const std::optional<std::string> prefix = InstallPrefix(programFolder);
    // An empty id, or one holding a slash, gives no entry, which keeps the looked-up file directly
    // inside share/applications.
    if (!prefix || desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {};
    const std::string entry = *prefix + "/share/applications/" + desktopId;
    return QFileInfo(QString::fromStdString(entry)).isFile() ? entry : std::string();
}

AppIdentity CorvinaIdentity() {
    return {kCorvinaDesktopId, "org.vantrel.Corvina", "Corvina", "Video Converter",
            "Convert video and audio files to other formats", "Corvina", {"AudioVideo", "Video", "AudioVideoEditing"}};
}

AppIdentity PellaryIdentity() {
    return {kPellaryDesktopId, "org.vantrel.Pellary", "Pellary", "Media Player",
            "Play video and audio files and playlists", "Pellary", {"AudioVideo", "Player", "Video"}};
}

bool RegisterApplication(const XdgDirs& dirs, const AppIdentity& app, const std::string& program,
                         const std::string& installFolder, const std::vector<std::string>& mimeTypes) {
    if (!InstalledDesktopEntry(installFolder, app.desktopId).empty())
        return true;
    DesktopEntry entry;
    entry.id = app.desktopId;
    entry.name = app.name;
    entry.genericName = app.genericName;
    entry.comment = app.comment;
    entry.program = program;
    entry.icon = app.iconName;
    entry.startupWMClass = app.windowClass;
    entry.categories = app.categories;
    entry.mimeTypes = mimeTypes;
    // A build tree keeps the icons in icons/, an installation in its theme folder.
    std::vector<std::string> iconFiles = {installFolder + "/icons/" + app.iconName + ".svg"};
    if (const std::optional<std::string> prefix = InstallPrefix(installFolder))
        iconFiles.push_back(*prefix + "/share/icons/hicolor/scalable/apps/" + app.iconName + ".svg");
    // The build-tree icon is tried first, then the installed theme icon. Only the first file that
    // opens is installed, and the icon's install result does not affect the return value.
    for (const std::string& file : iconFiles) {
        QFile icon(QString::fromStdString(file));
        if (icon.open(QIODevice::ReadOnly)) {
            InstallIcon(dirs, "scalable", app.iconName + ".svg", icon.readAll().toStdString());
            break;
        }
    }
    return InstallDesktopEntry(dirs, entry) != InstallResult::Failed;
}

std::vector<std::string> MimeTypesForExtensions(const std::vector<std::string>& extensions) {
    std::vector<std::string> all;
    // Duplicates across extensions are dropped by a linear search, in order of first appearance:
    // two extensions sharing a type list it once.
    for (const std::string& extension : extensions)
        for (const std::string& type : MimeTypesForExtension(extension))
            if (std::find(all.begin(), all.end(), type) == all.end())
                all.push_back(type);
    return all;
}

}  // namespace desktop
