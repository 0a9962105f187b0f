#include "common/desktop/thunar_uca.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <tinyxml2.h>

namespace desktop {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Reads the file into `doc`; a missing (or empty) file gives an empty <actions>.
bool Load(const std::string& file, XMLDocument& doc) {
    QFile in(QString::fromStdString(file));
    if (!in.exists()) {
        doc.InsertEndChild(doc.NewDeclaration());
        doc.InsertEndChild(doc.NewElement("actions"));
        return true;
    }
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = in.readAll();
    if (doc.Parse(text.constData(), static_cast<size_t>(text.size())) != tinyxml2::XML_SUCCESS) return false;
    const XMLElement* root = doc.RootElement();
    return root && std::string(root->Name()) == "actions";
}

bool Save(const std::string& file, const XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly)) return false;
    const qint64 size = printer.CStrSize() - 1;  // without the terminator
    return out.write(printer.CStr(), size) == size && out.commit();
}

std::string UniqueId(const XMLElement* action) {
    const XMLElement* id = action->FirstChildElement("unique-id");
    return id && id->GetText() ? id->GetText() : "";
}

// Removes every action with that id; true when one was there.
bool RemoveFrom(XMLElement* root, const std::string& uniqueId) {
    bool removed = false;
    for (XMLElement* a = root->FirstChildElement("action"); a;) {
        XMLElement* next = a->NextSiblingElement("action");
        if (UniqueId(a) == uniqueId) {
            root->DeleteChild(a);
            removed = true;
        }
        a = next;
    }
    return removed;
}

void AddText(XMLElement* parent, const char* name, const std::string& text) {
    XMLElement* e = parent->InsertNewChildElement(name);
    e->SetText(text.c_str());
}

}  // namespace

bool MergeThunarAction(const std::string& file, const std::string& seedFile, const ThunarAction& action) {
    XMLDocument doc;
    const bool seeded = !QFile::exists(QString::fromStdString(file)) && !seedFile.empty() &&
                        QFile::exists(QString::fromStdString(seedFile));
    if (!Load(seeded ? seedFile : file, doc)) {
        if (!seeded) return false;
        doc.Clear();  // a broken system copy only loses its defaults
        Load("", doc);
    }
    XMLElement* root = doc.RootElement();
    RemoveFrom(root, action.uniqueId);
    XMLElement* a = root->InsertNewChildElement("action");
    AddText(a, "icon", "");
    AddText(a, "name", action.name);
    AddText(a, "submenu", "");
    AddText(a, "unique-id", action.uniqueId);
    AddText(a, "command", action.command);
    AddText(a, "description", action.name);
    AddText(a, "range", "");
    AddText(a, "patterns", "*");
    for (const char* kind : {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"})
        a->InsertNewChildElement(kind);
    return Save(file, doc);
}

bool RemoveThunarAction(const std::string& file, const std::string& uniqueId) {
    if (!QFile::exists(QString::fromStdString(file))) return true;
    XMLDocument doc;
    if (!Load(file, doc)) return false;
    if (!RemoveFrom(doc.RootElement(), uniqueId)) return true;
    return Save(file, doc);
}

std::vector<std::string> ThunarActionIds(const std::string& file, const std::string& prefix) {
    std::vector<std::string> ids;
    XMLDocument doc;
    if (!QFile::exists(QString::fromStdString(file)) || !Load(file, doc)) return ids;
    for (const XMLElement* a = doc.RootElement()->FirstChildElement("action"); a; a = a->NextSiblingElement("action")) {
        const std::string id = UniqueId(a);
        if (id.rfind(prefix, 0) == 0) ids.push_back(id);
    }
    return ids;
}

}  // namespace desktop
