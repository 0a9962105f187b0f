/*
 * Builds an XdgDirs from the process environment. The two home folders come from the platform
 * layer, and the folder and desktop lists are split at ":" from XDG_CONFIG_DIRS, XDG_DATA_DIRS and
 * XDG_CURRENT_DESKTOP.
 */
#include "common/desktop/xdg_dirs.h"

#include "platform/paths.h"

#include <QString>
#include <QStringList>

#include <cstdlib>

namespace desktop {
namespace {

std::vector<std::string> SplitList(const char* value, const char* fallback, QChar separator) {
    // An unset or empty variable falls back to the given text, and empty pieces are dropped:
    // "a::b" gives "a" and "b".
    const QString text = QString::fromUtf8(value && *value ? value : fallback);
    std::vector<std::string> parts;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts))
        parts.push_back(part.toStdString());
    return parts;
}

}  // namespace

XdgDirs XdgDirs::FromEnvironment() {
    XdgDirs dirs;
    dirs.configHome = platform::UserConfigFolder();
    dirs.dataHome = platform::UserDataFolder();
    dirs.configDirs = SplitList(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg", ':');
    dirs.dataDirs = SplitList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share", ':');
    // The fallback is empty, so the desktops list stays empty without the variable. "XFCE" is
    // stored as "xfce".
    for (const std::string& name : SplitList(std::getenv("XDG_CURRENT_DESKTOP"), "", ':'))
        dirs.desktops.push_back(QString::fromStdString(name).toLower().toStdString());
    return dirs;
}

}  // namespace desktop
