/*
 * Holds a key file as a list of lines without their line endings and edits single keys in place,
 * so every other line is written back unchanged. Load and SetText split the text into lines; Find
 * walks them while tracking the most recent group heading, and Value, SetValue and Remove all go
 * through Find. Text and Save join the lines again, ending each with \n. Keys are compared after
 * trimming spaces, tabs and carriage returns, and id lists are ;-separated values built by JoinIds
 * and read by SplitIds.
 */
#include "common/desktop/mime_apps_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace desktop {
namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    // Once first exists, find_last_not_of also finds a character, so "  a b \t" gives "a b".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsGroupLine(const std::string& line, std::string* name = nullptr) {
    const std::string t = Trimmed(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = t.substr(1, t.size() - 2);
    return true;
}

// The key of a "key=value" line; "" for comments, blank lines and groups.
std::string KeyOf(const std::string& line) {
    const std::string t = Trimmed(line);
    if (t.empty() || t[0] == '#' || t[0] == '[')
        return {};
    const size_t equals = t.find('=');
    // A line with no = has no key, and "a = b" has the key a.
    return equals == std::string::npos ? std::string() : Trimmed(t.substr(0, equals));
}

}  // namespace

std::string JoinIds(const std::vector<std::string>& ids) {
    std::string value;
    // Each id gets a trailing ;, so {a,b} gives "a;b;" and an empty list gives "".
    for (const std::string& id : ids)
        value += id + ";";
    return value;
}

std::vector<std::string> SplitIds(const std::string& value) {
    std::vector<std::string> ids;
    size_t start = 0;
    // The <= lets the item after the last ; be read as well: "a;b" gives a and b, and "a;;b;"
    // gives the same because empty items are skipped.
    while (start <= value.size()) {
        const size_t end = std::min(value.find(';', start), value.size());
        const std::string id = Trimmed(value.substr(start, end - start));
        if (!id.empty())
            ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

bool MimeAppsFile::Load(const std::string& path) {
    lines_.clear();
    QFile file(QString::fromStdString(path));
    // A missing file is not an error: lines_ stays empty, just as for a new file.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetText(file.readAll().toStdString());
    return true;
}

void MimeAppsFile::SetText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    // Using start < size means text that ends in \n yields no extra empty line, so SetText(Text())
    // gives back the same lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // CRLF line endings lose their \r here, and the file is later saved with \n only.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

std::string MimeAppsFile::Text() const {
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

bool MimeAppsFile::Save(const std::string& path) const {
    const QString name = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = Text();
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

int MimeAppsFile::Find(const std::string& group, const std::string& key, int* groupEnd) const {
    bool inGroup = false;
    int found = -1;
    if (groupEnd)
        *groupEnd = -1;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        std::string name;
        if (IsGroupLine(lines_[i], &name)) {
            inGroup = name == group;
            continue;
        }
        if (!inGroup)
            continue;
        // groupEnd follows the last non-blank line of the group, so a new key is inserted before
        // any blank lines that separate the group from the next one.
        if (groupEnd && !Trimmed(lines_[i]).empty())
            *groupEnd = i + 1;
        // found < 0 keeps the first match when a key is repeated in the group.
        if (found < 0 && KeyOf(lines_[i]) == key)
            found = i;
    }
    if (groupEnd && *groupEnd < 0) {
        // An empty group ends right after its heading.
        for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
            std::string name;
            if (IsGroupLine(lines_[i], &name) && name == group)
                *groupEnd = i + 1;
        }
    }
    return found;
}

bool MimeAppsFile::Has(const std::string& group, const std::string& key) const { return Find(group, key) >= 0; }

std::string MimeAppsFile::Value(const std::string& group, const std::string& key) const {
    const int i = Find(group, key);
    if (i < 0)
        return {};
    const std::string& line = lines_[static_cast<size_t>(i)];
    // Everything after the first = is the value, trimmed, so "a=b=c" gives "b=c".
    return Trimmed(line.substr(line.find('=') + 1));
}

std::vector<std::string> MimeAppsFile::Ids(const std::string& group, const std::string& key) const {
    return SplitIds(Value(group, key));
}

void MimeAppsFile::SetValue(const std::string& group, const std::string& key, const std::string& value) {
    int groupEnd = -1;
    const int i = Find(group, key, &groupEnd);
    const std::string line = key + "=" + value;
    if (i >= 0) {
        lines_[static_cast<size_t>(i)] = line;
    } else if (groupEnd >= 0) {
        // Inserting at groupEnd places the new key right after the group's last non-blank line.
        lines_.insert(lines_.begin() + groupEnd, line);
    } else {
        // A missing group is added at the end of the file, after one blank line unless the file
        // already ends with one.
        if (!lines_.empty() && !Trimmed(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + group + "]");
        lines_.push_back(line);
    }
}

void MimeAppsFile::SetIds(const std::string& group, const std::string& key, const std::vector<std::string>& ids) {
    if (ids.empty())
        Remove(group, key);
    else
        SetValue(group, key, JoinIds(ids));
}

void MimeAppsFile::Remove(const std::string& group, const std::string& key) {
    const int i = Find(group, key);
    // Only the first line with that key is removed; any later duplicates stay.
    if (i >= 0)
        lines_.erase(lines_.begin() + i);
}

}  // namespace desktop
