#include "common/desktop/thunar_uca.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>

namespace desktop {

namespace {

constexpr char kNewFile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";

// One <action> directly below the root: where its text begins and ends, and its id.
struct ActionSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    QString id;
};

// The file's text and where the parts we may touch lie in it.
struct UcaText {
    QString text;
    qsizetype rootBegin = 0;   // "<actions"
    qsizetype rootEnd = 0;     // just after "<actions ...>" or "<actions/>"
    qsizetype closeTag = -1;   // "</actions>"; -1 for an empty element tag
    std::vector<ActionSpan> actions;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Parses the text with a full XML parser (a DOCTYPE with an internal subset
// included) and records the spans. The parser reads one character ahead, so
// a tag's first character is found by searching back from where it ends;
// "<" cannot occur inside a tag.
bool Parse(const QByteArray& bytes, UcaText& uca, QString* error) {
    uca.text = QString::fromUtf8(bytes);
    if (uca.text.toUtf8() != bytes) {
        *error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    QXmlStreamReader reader(uca.text);
    int depth = 0;
    bool inAction = false;
    bool inId = false;
    ActionSpan current;
    qsizetype previous = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qsizetype end = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const qsizetype begin = uca.text.lastIndexOf(QLatin1Char('<'), end - 1);
            if (depth == 1) {
                if (reader.name() != QLatin1String("actions")) {
                    *error = QStringLiteral("its root element is not <actions>");
                    return false;
                }
                uca.rootBegin = begin;
                uca.rootEnd = end;
            } else if (depth == 2 && reader.name() == QLatin1String("action")) {
                inAction = true;
                current = ActionSpan{begin, 0, {}};
            } else if (depth == 3 && inAction && reader.name() == QLatin1String("unique-id")) {
                inId = true;
            }
        } else if (token == QXmlStreamReader::Characters && inId) {
            current.id += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3) inId = false;
            if (depth == 2 && inAction) {
                current.end = end;
                uca.actions.push_back(current);
                inAction = false;
            }
            if (depth == 1) uca.closeTag = end == previous ? -1 : uca.text.lastIndexOf(QLatin1String("</"), end - 1);
            --depth;
        }
        previous = end;
    }
    if (reader.hasError()) {
        *error = QStringLiteral("line %1, column %2: %3")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString());
        return false;
    }
    if (uca.rootEnd == 0) {
        *error = QStringLiteral("it has no <actions> element");
        return false;
    }
    return true;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The span with the blanks before it and the line end after it when the
// element stands on lines of its own, so that taking it out leaves no gap.
std::pair<qsizetype, qsizetype> WholeLines(const QString& text, const ActionSpan& span) {
    qsizetype begin = span.begin;
    while (begin > 0 && IsBlank(text[begin - 1])) --begin;
    if (begin > 0 && text[begin - 1] != QLatin1Char('\n')) return {span.begin, span.end};
    qsizetype end = span.end;
    while (end < text.size() && IsBlank(text[end])) ++end;
    if (end < text.size() && text[end] == QLatin1Char('\r')) ++end;
    if (end < text.size() && text[end] == QLatin1Char('\n')) return {begin, end + 1};
    return {span.begin, span.end};
}

QString Escaped(const std::string& text) { return Q(text).toHtmlEscaped(); }

// Our action laid out as Thunar writes its own.
QString ActionElement(const ThunarAction& action) {
    QString e = QStringLiteral("<action>\n");
    const auto add = [&e](const char* name, const QString& text) {
        e += QStringLiteral("\t<%1>%2</%1>\n").arg(QLatin1String(name), text);
    };
    add("icon", {});
    add("name", Escaped(action.name));
    add("submenu", {});
    add("unique-id", Escaped(action.uniqueId));
    add("command", Escaped(action.command));
    add("description", Escaped(action.name));
    add("range", {});
    add("patterns", QStringLiteral("*"));
    for (const char* kind : {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"})
        e += QStringLiteral("\t<%1/>\n").arg(QLatin1String(kind));
    return e + QStringLiteral("</action>");
}

// Adds the element as the last action, on lines of its own.
void Append(UcaText& uca, const QString& element) {
    QString& text = uca.text;
    if (uca.closeTag < 0) {
        text.replace(uca.rootBegin, uca.rootEnd - uca.rootBegin,
                     text.mid(uca.rootBegin, uca.rootEnd - uca.rootBegin - 2).trimmed() + QStringLiteral(">\n") +
                         element + QStringLiteral("\n</actions>"));
        return;
    }
    qsizetype lineStart = uca.closeTag;
    while (lineStart > 0 && IsBlank(text[lineStart - 1])) --lineStart;
    if (lineStart == 0 || text[lineStart - 1] == QLatin1Char('\n'))
        text.insert(lineStart, element + QStringLiteral("\n"));
    else
        text.insert(uca.closeTag, QStringLiteral("\n") + element + QStringLiteral("\n"));
}

enum class Read { Ok, Missing, Failed };

Read ReadBytes(const std::string& file, QByteArray& bytes) {
    QFile in(Q(file));
    if (!in.exists()) return Read::Missing;
    if (!in.open(QIODevice::ReadOnly)) return Read::Failed;
    bytes = in.readAll();
    return in.error() == QFileDevice::NoError ? Read::Ok : Read::Failed;
}

bool Save(const std::string& file, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QSaveFile out(Q(file));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

bool Fail(std::string* error, const std::string& file, const QString& why) {
    if (error) *error = file + ": " + why.toStdString() + "; the file is left unchanged";
    return false;
}

// Whitespace only (or nothing): a file with no actions yet.
bool IsBlankFile(const QByteArray& bytes) { return bytes.trimmed().isEmpty(); }

}  // namespace

bool MergeThunarAction(const std::string& file, const std::string& seedFile, const ThunarAction& action,
                       std::string* error) {
    QByteArray bytes;
    QString why;
    UcaText uca;
    switch (ReadBytes(file, bytes)) {
    case Read::Failed:
        return Fail(error, file, QStringLiteral("it cannot be read"));
    case Read::Missing:
        // A broken or unreadable system copy only loses its defaults.
        if (seedFile.empty() || ReadBytes(seedFile, bytes) != Read::Ok || IsBlankFile(bytes) ||
            !Parse(bytes, uca, &why))
            bytes = kNewFile;
        break;
    case Read::Ok:
        break;
    }
    if (IsBlankFile(bytes)) bytes = kNewFile;
    uca = UcaText{};
    if (!Parse(bytes, uca, &why)) return Fail(error, file, QStringLiteral("it is not a readable actions file (%1)").arg(why));

    const QString id = Q(action.uniqueId);
    const QString element = ActionElement(action);
    std::vector<ActionSpan> ours;
    for (const ActionSpan& span : uca.actions)
        if (span.id == id) ours.push_back(span);
    if (ours.empty()) {
        Append(uca, element);
    } else {
        // The first keeps its place; later copies go. From the end, so that
        // the earlier offsets stay right.
        for (size_t i = ours.size() - 1; i >= 1; --i) {
            const auto [begin, end] = WholeLines(uca.text, ours[i]);
            uca.text.remove(begin, end - begin);
        }
        uca.text.replace(ours[0].begin, ours[0].end - ours[0].begin, element);
    }
    if (!Save(file, uca.text)) return Fail(error, file, QStringLiteral("it cannot be written"));
    return true;
}

bool RemoveThunarAction(const std::string& file, const std::string& uniqueId, std::string* error) {
    QByteArray bytes;
    switch (ReadBytes(file, bytes)) {
    case Read::Missing:
        return true;
    case Read::Failed:
        return Fail(error, file, QStringLiteral("it cannot be read"));
    case Read::Ok:
        break;
    }
    if (IsBlankFile(bytes)) return true;
    UcaText uca;
    QString why;
    if (!Parse(bytes, uca, &why)) return Fail(error, file, QStringLiteral("it is not a readable actions file (%1)").arg(why));
    bool removed = false;
    for (auto span = uca.actions.rbegin(); span != uca.actions.rend(); ++span) {
        if (span->id != Q(uniqueId)) continue;
        const auto [begin, end] = WholeLines(uca.text, *span);
        uca.text.remove(begin, end - begin);
        removed = true;
    }
    if (!removed) return true;
    if (!Save(file, uca.text)) return Fail(error, file, QStringLiteral("it cannot be written"));
    return true;
}

std::vector<std::string> ThunarActionIds(const std::string& file, const std::string& prefix) {
    std::vector<std::string> ids;
    QByteArray bytes;
    UcaText uca;
    QString why;
    if (ReadBytes(file, bytes) != Read::Ok || IsBlankFile(bytes) || !Parse(bytes, uca, &why)) return ids;
    for (const ActionSpan& span : uca.actions) {
        const std::string id = span.id.toStdString();
        if (id.rfind(prefix, 0) == 0) ids.push_back(id);
    }
    return ids;
}

}  // namespace desktop
