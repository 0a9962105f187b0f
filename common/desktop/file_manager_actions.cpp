/*
 * Writes, finds and removes one context-menu action in each per-user file-manager format, building
 * each format's text from the action's id, label and command. Install and Remove first clear
 * problems_, then pass every format through Note, which records a sentence for each failure while
 * the remaining formats still run, and fold the results into one bool. ShellCommand turns the
 * command into a shell line and DesktopExec turns it into a desktop Exec line; KeyFileEscape then
 * makes either fit on one key-file line. The Thunar uca.xml file is handed to MergeThunarAction,
 * RemoveThunarAction and ThunarActionIds, while every other format is written here as a whole
 * file.
 */
#include "common/desktop/file_manager_actions.h"

#include "common/desktop/thunar_uca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace desktop {

namespace {

// A variable that is unset and one that is set but empty both come back as "", so callers only
// need to test empty().
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// This is rwxr-xr-x: the owner reads, writes and runs the file, and the group and others read and
// run it.
constexpr QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther;

// Writes the file whole or not at all, making its folder first.
bool WriteFile(const std::string& path, const std::string& text, bool executable = false) {
    // QSaveFile does not create missing folders, so the parent folder is made first; mkpath also
    // succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(Q(path)).absolutePath())) return false;
    QSaveFile out(Q(path));
    if (!out.open(QIODevice::WriteOnly)) return false;
    // A short write returns before commit, so QSaveFile discards its temporary file and the old
    // file stays as it was.
    if (out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) return false;
    if (!out.commit()) return false;
    // Permissions are set after commit, on the renamed file, so a failure here returns false even
    // though the new text is already in place.
    return !executable || QFile::setPermissions(Q(path), kExecutable);
}

bool RemoveFile(const std::string& path) {
    QFile file(Q(path));
    // A file that is absent counts as removed, so Remove can run over formats that were never
    // written.
    return !file.exists() || file.remove();
}

// The command as the Exec line of a desktop entry, with the selection.
std::string DesktopExec(const std::vector<std::string>& command) {
    std::string exec;
    for (const std::string& arg : command) {
        std::string quoted = DesktopExecQuote(arg);
        std::string escaped;
        for (char c : quoted) {
            // Desktop Exec lines reserve % for field codes, so each literal % is doubled: an
            // argument 50% becomes "50%%", quotes included. The %F added after the loop stays
            // single.
            if (c == '%') escaped += '%';
            escaped += c;
        }
        exec += escaped + " ";
    }
    // Every argument is followed by a space, so %F lands as the last field: {"/usr/bin/x", "a b"}
    // gives /usr/bin/x "a b" %F before key-file escaping.
    return KeyFileEscape(exec + "%F");
}

std::string ShellCommand(const std::vector<std::string>& command, const std::string& selection) {
    std::string text;
    for (const std::string& arg : command) text += ShellQuote(arg) + " ";
    // The arguments are single-quoted but the selection is appended raw, because it is a
    // placeholder ("%F" or "\"$@\"") that must stay expandable.
    return text + selection;
}

// The label as a file name: no "/", not hidden.
std::string ScriptName(const std::string& label) {
    std::string name = label;
    // A "/" would make a subfolder, so the label "A/B" becomes the file name "A-B". Leading dots
    // are dropped so that ".x" does not become a hidden file, and a label that is empty or all
    // dots falls back to "action".
    std::replace(name.begin(), name.end(), '/', '-');
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    return name.empty() ? "action" : name;
}

// The marker goes on the script's second line, right after the #! line, which is the line Scripts
// reads back.
std::string ScriptMarker(const std::string& id) { return "# " + id; }

// The Nautilus scripts whose second line marks them as the action's.
std::vector<std::pair<std::string, std::string>> Scripts(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;  // id, path
    const QFileInfoList entries = QDir(Q(folder)).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : entries) {
        QFile file(info.filePath());
        // Files larger than 64 KiB are skipped without being read, and files that cannot be opened
        // are passed over without a problem being recorded.
        if (info.size() > 65536 || !file.open(QIODevice::ReadOnly)) continue;
        // The first line is the #! line and is discarded.
        file.readLine();
        const std::string marker = QString::fromUtf8(file.readLine()).trimmed().toStdString();
        const std::string prefix = std::string("# ") + kActionIdPrefix;
        // Only a second line that starts with "# " followed by kActionIdPrefix counts; substr(2)
        // drops the "# " and leaves the id.
        if (marker.rfind(prefix, 0) == 0) found.emplace_back(marker.substr(2), info.filePath().toStdString());
    }
    return found;
}

std::vector<std::string> IdsInFolder(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> ids;
    const QString pattern = QString::fromLatin1(kActionIdPrefix) + "*" + Q(suffix);
    for (const QString& name : QDir(Q(folder)).entryList({pattern}, QDir::Files)) {
        const std::string n = name.toStdString();
        // Each name matched prefix*suffix, so cutting suffix.size() characters leaves the id:
        // "<prefix>x.desktop" with suffix ".desktop" gives "<prefix>x".
        ids.push_back(n.substr(0, n.size() - suffix.size()));
    }
    return ids;
}

}  // namespace

ActionFolders ActionFolders::FromEnvironment() {
    ActionFolders f;
    const std::string home = Env("HOME");
    // These are the XDG base-directory defaults: with XDG_DATA_HOME unset and HOME=/home/u,
    // dataHome becomes /home/u/.local/share.
    f.dataHome = Env("XDG_DATA_HOME").empty() ? home + "/.local/share" : Env("XDG_DATA_HOME");
    f.configHome = Env("XDG_CONFIG_HOME").empty() ? home + "/.config" : Env("XDG_CONFIG_HOME");
    const std::string dirs = Env("XDG_CONFIG_DIRS").empty() ? "/etc/xdg" : Env("XDG_CONFIG_DIRS");
    // The list is colon-separated and empty items such as the one in "a::b" are dropped. The order
    // is kept, so in Install the first folder in the list wins when choosing the Thunar seed.
    for (const QString& d : Q(dirs).split(':', Qt::SkipEmptyParts)) f.configDirs.push_back(d.toStdString());
    return f;
}

FileManagerActions::FileManagerActions(ActionFolders folders) : folders_(std::move(folders)) {}

std::string FileManagerActions::DolphinFile(const std::string& id) const {
    return folders_.dataHome + "/kio/servicemenus/" + id + ".desktop";
}
std::string FileManagerActions::NemoFile(const std::string& id) const {
    return folders_.dataHome + "/nemo/actions/" + id + ".nemo_action";
}
std::string FileManagerActions::FmActionFile(const std::string& id) const {
    return folders_.dataHome + "/file-manager/actions/" + id + ".desktop";
}
std::string FileManagerActions::NautilusScriptsFolder() const { return folders_.dataHome + "/nautilus/scripts"; }
std::string FileManagerActions::ThunarFile() const { return folders_.configHome + "/Thunar/uca.xml"; }

// The problem sentence is recorded only on failure and ok is passed straight through, so each call
// site can write ok &= Note(step, why).
bool FileManagerActions::Note(bool ok, const std::string& problem) {
    if (!ok) problems_.push_back(problem);
    return ok;
}

bool FileManagerActions::Install(const ContextAction& a) {
    // Problems from an earlier call are dropped, so Problems() describes this call alone.
    problems_.clear();
    const std::string label = KeyFileEscape(a.label);
    const std::string exec = DesktopExec(a.command);
    // Where the file manager can, the item hides once its program is gone (the suite removed).
    const std::string program = a.command.empty() ? std::string() : KeyFileEscape(a.command.front());
    // An empty command leaves no program, and then neither TryExec nor the Nemo Dependencies line
    // is written.
    const std::string tryExec = program.empty() ? std::string() : "TryExec=" + program + "\n";
    // Each format's result is folded in with &=, so a single failure makes the result false
    // without stopping the formats that follow it.
    bool ok = true;

    // KIO runs a service menu outside the standard folders only when it is executable.
    ok &= Note(WriteFile(DolphinFile(a.id),
                         "[Desktop Entry]\nType=Service\nServiceTypes=KonqPopupMenu/Plugin\nMimeType=all/all;\n" +
                             tryExec + "Actions=run;\nX-KDE-Priority=TopLevel\n\n[Desktop Action run]\nName=" +
                             label + "\nExec=" + exec + "\n",
                         true),
               DolphinFile(a.id) + " cannot be written");

    // Nemo pastes the paths into the line unquoted unless told to quote them.
    ok &= Note(WriteFile(NemoFile(a.id), "[Nemo Action]\nName=" + label + "\nComment=" + label +
                                             "\nExec=" + KeyFileEscape(ShellCommand(a.command, "%F")) +
                                             "\nSelection=notnone\nExtensions=any;\nQuote=double\n" +
                                             (program.empty() ? std::string() : "Dependencies=" + program + ";\n")),
               NemoFile(a.id) + " cannot be written");

    // libfm-qt matches each MIME type against every selected item, so only
    // all/all takes a mixed selection of files and folders.
    ok &= Note(WriteFile(FmActionFile(a.id), "[Desktop Entry]\nType=Action\nName=" + label + "\nTooltip=" + label +
                                                 "\n" + tryExec + "Profiles=run;\n\n[X-Action-Profile run]\nName=" + label +
                                                 "\nExec=" + exec + "\nMimeTypes=all/all;\nSelectionCount=>0\n"),
               FmActionFile(a.id) + " cannot be written");

    // Nautilus shows a script by its file name and passes the selected names
    // as arguments, relative to the folder shown.
    // A script of the user's own that has the name stays.
    const std::string script = NautilusScriptsFolder() + "/" + ScriptName(a.label);
    // A file already sitting at the script path is treated as the user's own until Scripts finds
    // our marker in it; a path with no file yet is free to be written.
    bool scriptIsOurs = !QFileInfo::exists(Q(script));
    for (const auto& [id, path] : Scripts(NautilusScriptsFolder())) {
        if (path == script) scriptIsOurs = true;
        // A script with this id under a different file name, left from an earlier label, is
        // deleted so that a relabelled action does not appear twice.
        if (id == a.id && path != script) ok &= Note(RemoveFile(path), path + " cannot be removed");
    }
    ok &= Note(scriptIsOurs, script + " is a script of the user's own; it is left as it is");
    // The && skips the write when the name belongs to the user; in that case Note records nothing
    // more, because the problem was already noted on the line above.
    ok &= scriptIsOurs && Note(WriteFile(script,
                                         "#!/bin/sh\n" + ScriptMarker(a.id) + "\nexec " +
                                             ShellCommand(a.command, "\"$@\"") + "\n",
                                         true),
                               script + " cannot be written");

    std::string seed;
    for (const std::string& dir : folders_.configDirs)
        if (seed.empty() && QFile::exists(Q(dir + "/Thunar/uca.xml"))) seed = dir + "/Thunar/uca.xml";
    std::string error;
    // The Thunar subfolder is created before the merge writes uca.xml into it, and when creating
    // it fails the merge is not attempted.
    if (!QDir().mkpath(Q(folders_.configHome + "/Thunar")))
        ok &= Note(false, folders_.configHome + "/Thunar cannot be made");
    else
        ok &= Note(MergeThunarAction(ThunarFile(), seed, {a.id, a.label, ShellCommand(a.command, "%F")}, &error),
                   error);
    return ok;
}

bool FileManagerActions::Remove(const std::string& id) {
    problems_.clear();
    bool ok = true;
    for (const std::string& file : {DolphinFile(id), NemoFile(id), FmActionFile(id)})
        ok &= Note(RemoveFile(file), file + " cannot be removed");
    // Nautilus scripts are found by their marker rather than by file name, because the name comes
    // from the label and Remove is given only the id.
    for (const auto& [scriptId, path] : Scripts(NautilusScriptsFolder()))
        if (scriptId == id) ok &= Note(RemoveFile(path), path + " cannot be removed");
    std::string error;
    ok &= Note(RemoveThunarAction(ThunarFile(), id, &error), error);
    return ok;
}

std::vector<std::string> FileManagerActions::InstalledIds() const {
    std::vector<std::string> ids = IdsInFolder(folders_.dataHome + "/kio/servicemenus", ".desktop");
    for (const std::string& id : IdsInFolder(folders_.dataHome + "/nemo/actions", ".nemo_action")) ids.push_back(id);
    for (const std::string& id : IdsInFolder(folders_.dataHome + "/file-manager/actions", ".desktop"))
        ids.push_back(id);
    for (const auto& script : Scripts(NautilusScriptsFolder())) ids.push_back(script.first);
    // Thunar ids are read from uca.xml, filtered by the same prefix that the other folders match
    // by file name.
    for (const std::string& id : ThunarActionIds(ThunarFile(), kActionIdPrefix)) ids.push_back(id);
    // An installed action shows up once per format, so the ids are sorted and duplicates are
    // dropped, which leaves one sorted entry per id.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string ShellQuote(const std::string& argument) {
    std::string out = "'";
    for (char c : argument) {
        // Inside single quotes only the quote character itself is special, so it is closed,
        // escaped and reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string DesktopExecQuote(const std::string& argument) {
    // An empty argument is never treated as plain, so it becomes "" and still counts as an
    // argument on the Exec line.
    bool plain = !argument.empty();
    for (char c : argument)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+'))
            plain = false;
    if (plain) return argument;
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string KeyFileEscape(const std::string& value) {
    std::string out;
    // Only backslash, newline and carriage return are escaped, so the value stays on one line.
    // Backslashes that DesktopExecQuote added are doubled again here: "a\"b" becomes "a\\"b" in
    // the file.
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace desktop
