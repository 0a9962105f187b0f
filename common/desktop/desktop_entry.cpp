/*
 * Builds desktop-entry and shared-mime-info text and writes it, together with icon bytes, under
 * the XDG data home. Every write goes through WriteIfChanged, which compares with the file on disk
 * and replaces it through QSaveFile only when the bytes differ, so an unchanged start touches
 * nothing. After a real write, InstallMimePackage also runs update-mime-database.
 */
#include "common/desktop/desktop_entry.h"

#include "platform/process_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace desktop {
namespace {

// Each item gets a trailing semicolon, as desktop-file lists use: {"Video","Player"} gives
// "Video;Player;".
std::string JoinList(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += item + ";";
    return text;
}

// Values of a desktop file are one line each; their own escapes come last.
std::string EscapeValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Qt's HTML escaping covers what XML text and attributes need: ampersand, angle brackets and the
// double quote.
std::string XmlEscaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

InstallResult WriteIfChanged(const std::string& path, const std::string& bytes) {
    const QString name = QString::fromStdString(path);
    QFile current(name);
    // A file that cannot be opened counts as changed, so a missing file gets written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == QByteArray::fromStdString(bytes))
        return InstallResult::Unchanged;
    current.close();
    // Missing parent folders are made first. QSaveFile writes to a temporary file that commit
    // moves into place, so readers never see a half-written file.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return InstallResult::Failed;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit() ? InstallResult::Written : InstallResult::Failed;
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
    // Plain paths stay bare: simple readers of Exec (xdg-mime among them) do not undo quotes.
    const bool reserved = argument.empty() || argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    // Inside quotes, backslash, double quote, backtick and dollar get a backslash. For example,
    // /opt/my app/run becomes "/opt/my app/run", and /a%b stays bare as /a%%b.
    std::string quoted = reserved ? "\"" : "";
    for (char c : argument) {
        if (reserved && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return reserved ? quoted + "\"" : quoted;
}

std::string DesktopEntry::Text() const {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeValue(name) + "\n";
    if (!genericName.empty())
        text += "GenericName=" + EscapeValue(genericName) + "\n";
    if (!comment.empty())
        text += "Comment=" + EscapeValue(comment) + "\n";
    // Quoting comes first and value escaping second, so a backslash added by quoting is itself
    // doubled in the file. %F hands the program the chosen files.
    text += "Exec=" + EscapeValue(QuoteExecArgument(program)) + " %F\n";
    if (!icon.empty())
        text += "Icon=" + EscapeValue(icon) + "\n";
    text += "Terminal=false\n";
    if (!startupWMClass.empty())
        text += "StartupWMClass=" + EscapeValue(startupWMClass) + "\n";
    if (!categories.empty())
        text += "Categories=" + JoinList(categories) + "\n";
    if (!mimeTypes.empty())
        text += "MimeType=" + JoinList(mimeTypes) + "\n";
    return text;
}

std::vector<std::string> MimeTypesForExtension(const std::string& extension) {
    // Anything that is not a dot followed by at least one character gives no types. The dummy name
    // "x" is prepended because the database matches globs against whole file names.
    if (extension.size() < 2 || extension[0] != '.')
        return {};
    const QList<QMimeType> matches = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x") + QString::fromStdString(extension));
    std::vector<std::string> all, media;
    for (const QMimeType& type : matches) {
        const std::string name = type.name().toStdString();
        all.push_back(name);
        if (name.rfind("video/", 0) == 0 || name.rfind("audio/", 0) == 0)
            media.push_back(name);
    }
    return media.empty() ? all : media;
}

InstallResult InstallDesktopEntry(const XdgDirs& dirs, const DesktopEntry& entry) {
    // A line break in the program path would start a new key in the entry, so such a path is
    // refused, as is an empty id or one holding a slash.
    if (dirs.dataHome.empty() || entry.id.empty() || entry.id.find('/') != std::string::npos ||
        entry.program.find_first_of("\r\n") != std::string::npos)
        return InstallResult::Failed;
    return WriteIfChanged(dirs.dataHome + "/applications/" + entry.id, entry.Text());
}

InstallResult InstallIcon(const XdgDirs& dirs, const std::string& sizeFolder, const std::string& fileName,
                          const std::string& bytes) {
    // Each part must be a single non-empty path component not starting with a dot, so ".." or
    // "a/b" is refused and the file stays inside the theme folder.
    for (const std::string& part : {sizeFolder, fileName})
        if (part.empty() || part.find('/') != std::string::npos || part.rfind('.', 0) == 0)
            return InstallResult::Failed;
    if (dirs.dataHome.empty())
        return InstallResult::Failed;
    return WriteIfChanged(dirs.dataHome + "/icons/hicolor/" + sizeFolder + "/apps/" + fileName, bytes);
}

std::string MimePackageXml(const std::string& type, const std::string& comment, const std::vector<std::string>& globs) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + XmlEscaped(type) + "\">\n"
        "    <comment>" + XmlEscaped(comment) + "</comment>\n";
    for (const std::string& glob : globs)
        xml += "    <glob pattern=\"" + XmlEscaped(glob) + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    return xml;
}

InstallResult InstallMimePackage(const XdgDirs& dirs, const std::string& name, const std::string& xml) {
    if (dirs.dataHome.empty() || name.empty() || name.find('/') != std::string::npos)
        return InstallResult::Failed;
    const std::string mimeFolder = dirs.dataHome + "/mime";
    const InstallResult result = WriteIfChanged(mimeFolder + "/packages/" + name + ".xml", xml);
    if (result == InstallResult::Written) {
        // Only a real write leads to the database rebuild. Whether the tool runs and its exit code
        // do not change the returned result.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
        {
            int32_t cancel = 0;
            int exitCode = 0;
            platform::RunHiddenProcess(std::vector<std::string>{tool.toStdString(), mimeFolder}, &cancel, &exitCode);
        }
    }
    return result;
}

}  // namespace desktop
