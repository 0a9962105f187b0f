// The ".play" document: the playlist's flags, title and artwork, then one "Play"
// element per entry with its flags, duration, file, title and artwork.
#include "common/playlist/playlist_format.h"

#include "common/app/atomic_file.h"

#include <tinyxml2.h>

#include <charconv>
#include <algorithm>
#include <cstring>

namespace playlist {

namespace {

constexpr char kGenerator[] = "Vantrel Pellary";

// XML turns every line end into LF when read; the parser can leave a lone CR
// behind an unknown entity, which would read back differently once written.
std::string TextOf(const char* text) {
    std::string value = text ? text : "";
    std::replace(value.begin(), value.end(), '\r', '\n');
    return value;
}

std::string ChildText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    return TextOf(child ? child->GetText() : nullptr);
}

// An attribute's number when the whole value is one; the field stays otherwise.
template <typename T>
void ReadNumber(const tinyxml2::XMLAttribute* attribute, T& field) {
    const char* text = attribute->Value();
    const char* end = text + std::strlen(text);
    T value{};
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error == std::errc() && stop == end)
        field = value;
}

// One "Play" element: its attributes and its first "File", "Title" and
// "Artwork" children, in one pass each. False without a "File" child.
bool ReadPlay(const tinyxml2::XMLElement* play, PlaylistItem& item) {
    for (const tinyxml2::XMLAttribute* a = play->FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), "Flags") == 0)
            ReadNumber(a, item.flags);
        else if (std::strcmp(a->Name(), "Duration") == 0)
            ReadNumber(a, item.duration);
    }
    bool file = false, title = false, artwork = false;
    for (const tinyxml2::XMLElement* e = play->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Name();
        std::string* field = nullptr;
        if (!file && std::strcmp(name, "File") == 0)
            field = &item.file, file = true;
        else if (!title && std::strcmp(name, "Title") == 0)
            field = &item.title, title = true;
        else if (!artwork && std::strcmp(name, "Artwork") == 0)
            field = &item.artwork, artwork = true;
        if (field)
            *field = TextOf(e->GetText());
    }
    return file;
}

tinyxml2::XMLElement* AddTextChild(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, const char* name,
                                   const std::string& text) {
    tinyxml2::XMLElement* child = doc.NewElement(name);
    child->SetText(text.c_str());
    parent->InsertEndChild(child);
    return child;
}

// The document's playlist into `data`: 0, or -1 when it is no ".play" document.
int ReadDocument(const tinyxml2::XMLDocument& doc, PlaylistData& data) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "Plays") != 0)
        return -1;
    root->QueryUnsignedAttribute("Flags", &data.flags);
    data.title = ChildText(root, "Title");
    data.artwork = ChildText(root, "Artwork");
    int count = 0;
    for (const tinyxml2::XMLElement* play = root->FirstChildElement("Play"); play;
         play = play->NextSiblingElement("Play")) {
        PlaylistItem item;
        if (!ReadPlay(play, item))
            continue;
        if (++count > kMaxPlaylistEntries)
            return -1;
        data.Add(std::move(item));
    }
    return 0;
}

}  // namespace

int PlayPlaylistFormat::Parse(std::string_view bytes, const std::string&, PlaylistData& data) const {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        return -1;
    return ReadDocument(doc, data);
}

int PlayPlaylistFormat::Read(const std::string& path, PlaylistData& data) const {
    // Parsed straight from the file: no second copy of a large document.
    std::FILE* file = OpenPlaylistFile(path);
    if (!file)
        return -1;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError error = doc.LoadFile(file);
    std::fclose(file);
    return error == tinyxml2::XML_SUCCESS ? ReadDocument(doc, data) : -1;
}

std::string PlayPlaylistFormat::Format(const PlaylistData& data) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\""));
    tinyxml2::XMLElement* root = doc.NewElement("Plays");
    root->SetAttribute("Flags", data.flags);
    root->SetAttribute("Version", "1.0.0");
    root->SetAttribute("Generator", kGenerator);
    doc.InsertEndChild(root);
    AddTextChild(doc, root, "Title", data.title);
    AddTextChild(doc, root, "Artwork", data.artwork);
    for (const PlaylistItem& item : data.Items()) {
        tinyxml2::XMLElement* play = doc.NewElement("Play");
        play->SetAttribute("Flags", item.flags);
        play->SetAttribute("Duration", item.duration);
        root->InsertEndChild(play);
        AddTextChild(doc, play, "File", item.file);
        AddTextChild(doc, play, "Title", item.title);
        AddTextChild(doc, play, "Artwork", item.artwork);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The printer ends lines with LF; the file's lines end with CR LF.
    const char* text = printer.CStr();
    std::string out;
    out.reserve(static_cast<size_t>(printer.CStrSize()) + static_cast<size_t>(data.Count()) * 6 + 16);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    return out;
}

int PlayPlaylistFormat::Write(const std::string& path, const PlaylistData& data) const {
    return app::WriteFileAtomically(path, Format(data)) ? 0 : -1;
}

}  // namespace playlist
