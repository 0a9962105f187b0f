#include "common/desktop/app_registration.h"

#include <QFile>

#include <algorithm>

namespace desktop {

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
    QFile icon(QString::fromStdString(installFolder + "/icons/" + app.iconName + ".svg"));
    if (icon.open(QIODevice::ReadOnly))
        InstallIcon(dirs, "scalable", app.iconName + ".svg", icon.readAll().toStdString());
    return InstallDesktopEntry(dirs, entry) != InstallResult::Failed;
}

std::vector<std::string> MimeTypesForExtensions(const std::vector<std::string>& extensions) {
    std::vector<std::string> all;
    for (const std::string& extension : extensions)
        for (const std::string& type : MimeTypesForExtension(extension))
            if (std::find(all.begin(), all.end(), type) == all.end())
                all.push_back(type);
    return all;
}

}  // namespace desktop
