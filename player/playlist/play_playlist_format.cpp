// The ".play" document: the playlist's flags, title and artwork, then one "Play"
// element per entry with its flags, duration, file, title and artwork.
#include "player/playlist/playlist_format.h"

#include "common/app/atomic_file.h"

#include <tinyxml2.h>

#include <cstring>

namespace playlist {

namespace {

constexpr char kGenerator[] = "Vantrel Pellary";

// Text of the first child element with that name, or "" when there is no such child or it has no
// text; the pointer belongs to the parsed document, so each caller copies it into a std::string.
const char* ChildText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

// Appends a child element holding the text, which tinyxml2 escapes when printing; an empty string
// gives an empty element that ChildText reads back as "".
tinyxml2::XMLElement* AddTextChild(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, const char* name,
                                   const std::string& text) {
    tinyxml2::XMLElement* child = doc.NewElement(name);
    child->SetText(text.c_str());
    parent->InsertEndChild(child);
    return child;
}

}  // namespace

int PlayPlaylistFormat::Parse(std::string_view bytes, const std::string&, PlaylistData& data) const {
    // Entities are processed and whitespace inside text is kept, so a title with leading or
    // doubled spaces reads back as it was written.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        return -1;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "Plays") != 0)
        return -1;
    // A Query call leaves the field unchanged when the attribute is missing or not a number, so it
    // keeps the value it already had.
    root->QueryUnsignedAttribute("Flags", &data.flags);
    data.title = ChildText(root, "Title");
    data.artwork = ChildText(root, "Artwork");
    int count = 0;
    for (const tinyxml2::XMLElement* play = root->FirstChildElement("Play"); play;
         play = play->NextSiblingElement("Play")) {
        const tinyxml2::XMLElement* file = play->FirstChildElement("File");
        // A Play element without a File is skipped and does not count toward the limit.
        if (!file)
            continue;
        // The count includes this entry, so a document with exactly kMaxPlaylistEntries entries
        // parses, and one entry more returns -1.
        if (++count > kMaxPlaylistEntries)
            return -1;
        PlaylistItem item;
        play->QueryUnsignedAttribute("Flags", &item.flags);
        play->QueryInt64Attribute("Duration", &item.duration);
        if (const char* text = file->GetText())
            item.file = text;
        item.title = ChildText(play, "Title");
        item.artwork = ChildText(play, "Artwork");
        data.Add(std::move(item));
    }
    return 0;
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
    // Room for the printed text plus the added CRs, estimated at six per entry and 16 for the
    // lines before the entries; a low guess only makes the string grow.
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
