/*
 * Saves the catalogue by a three-way merge of XML texts: the text loaded at start (base), this
 * run's text (ours) and what is on disk now. Under an exclusive lock on a side file,
 * WriteCatalogMerged reads the disk file. When it differs from the base, each group, attribute set
 * and preset this run added, changed or deleted is carried onto the disk text; everything else
 * stays as the disk has it. If a text does not parse or the versions differ, ours is written
 * whole. Ours then becomes the base for the next save.
 */
#include "converter/catalog/catalog_merge.h"

#include "common/app/atomic_file.h"
#include "converter/catalog/catalog_file.h"

#include <tinyxml2.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace catalog {
namespace {

constexpr std::uintmax_t kMaxFileSize = 64u << 20;

// Compact printing, so equal elements compare as equal strings; a null element gives empty text
// and so differs from any present one.
std::string Print(const XMLElement* e) {
    if (!e)
        return {};
    tinyxml2::XMLPrinter printer(nullptr, true);
    e->Accept(&printer);
    return printer.CStr();
}

// One name=value line per attribute in document order, so the same attributes in another order
// compare as different.
std::string Attributes(const XMLElement* e) {
    std::string text;
    for (const tinyxml2::XMLAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
        text.append(a->Name()).append("=").append(a->Value()).append("\n");
    return text;
}

void CopyAttributes(const XMLElement* from, XMLElement* to) {
    // Clears the target's attributes first, so attributes that ours no longer has do not survive.
    while (const tinyxml2::XMLAttribute* a = to->FirstAttribute())
        to->DeleteAttribute(a->Name());
    for (const tinyxml2::XMLAttribute* a = from->FirstAttribute(); a; a = a->Next())
        to->SetAttribute(a->Name(), a->Value());
}

// Presets are matched by Name, and an unnamed preset matches any other unnamed one.
const char* NameOf(const XMLElement* preset) {
    const char* name = preset->Attribute("Name");
    return name ? name : "";
}

XMLElement* FindPreset(XMLElement* format, const char* name) {
    for (XMLElement* p = format ? format->FirstChildElement("PresetFormat") : nullptr; p;
         p = p->NextSiblingElement("PresetFormat"))
        if (std::strcmp(NameOf(p), name) == 0)
            return p;
    return nullptr;
}

const XMLElement* FindPreset(const XMLElement* format, const char* name) {
    return FindPreset(const_cast<XMLElement*>(format), name);
}

// `what` in place of `old`, or at the end of the format's presets.
void PutPreset(XMLDocument& doc, XMLElement* format, XMLElement* old, const XMLElement* what) {
    // Cloned into the disk document so that it can be inserted there.
    XMLElement* copy = what->DeepClone(&doc)->ToElement();
    if (old) {
        // Inserting after the old element and then deleting it keeps the replaced preset's
        // position.
        format->InsertAfterChild(old, copy);
        format->DeleteChild(old);
        return;
    }
    XMLElement* last = nullptr;
    for (XMLElement* p = format->FirstChildElement("PresetFormat"); p; p = p->NextSiblingElement("PresetFormat"))
        last = p;
    // A new preset follows the last PresetFormat, or becomes the first child when the format has
    // none.
    if (last)
        format->InsertAfterChild(last, copy);
    else
        format->InsertFirstChild(copy);
}

void MergeFormat(XMLDocument& doc, const XMLElement* base, const XMLElement* ours, XMLElement* disk) {
    // Format attributes are copied only when this run changed them, or when there is no base to
    // compare with; otherwise the disk's are kept.
    if (!base || Attributes(ours) != Attributes(base))
        CopyAttributes(ours, disk);
    // Deleted here.
    for (const XMLElement* b = base ? base->FirstChildElement("PresetFormat") : nullptr; b;
         b = b->NextSiblingElement("PresetFormat"))
        if (!FindPreset(ours, NameOf(b)))
            if (XMLElement* gone = FindPreset(disk, NameOf(b)))
                disk->DeleteChild(gone);
    // Added or changed here.
    for (const XMLElement* o = ours->FirstChildElement("PresetFormat"); o; o = o->NextSiblingElement("PresetFormat")) {
        // A preset counts as changed when its compact text differs from the base preset of the
        // same name, such as a new bit rate. An unchanged one leaves the disk's version in place,
        // even if it was edited there.
        const XMLElement* b = base ? FindPreset(base, NameOf(o)) : nullptr;
        if (!b || Print(o) != Print(b))
            PutPreset(doc, disk, FindPreset(disk, NameOf(o)), o);
    }
    const XMLElement* custom = ours->FirstChildElement("CustomFormat");
    const XMLElement* baseCustom = base ? base->FirstChildElement("CustomFormat") : nullptr;
    // The Custom preset replaces the disk's only when ours differs from the base; with no base
    // Custom, any Custom of ours counts as changed. It is appended at the end of the format
    // element.
    if (custom && Print(custom) != Print(baseCustom)) {
        if (XMLElement* old = disk->FirstChildElement("CustomFormat"))
            disk->DeleteChild(old);
        disk->InsertEndChild(custom->DeepClone(&doc));
    }
}

// Empty for a missing, non-regular or oversized file (the same 64 MiB cap as loading), and an
// empty result skips the merge.
std::string ReadWhole(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxFileSize)
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file's lock, held while it is read, merged and replaced.
class FileLock {
public:
    // The lock is on a separate ".lock" file, created with mode 0600 if needed, so the catalogue
    // file itself can be replaced by rename while the lock is held.
    explicit FileLock(const std::string& path) : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // flock is retried only when a signal interrupts it.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() {
        // Closing the descriptor releases the flock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

}  // namespace

// Returns empty when disk or ours does not parse, lacks a MediaFormats root, or has another
// Version; the caller then writes ours whole. A base that does not parse only makes every item
// count as changed.
std::string MergeCatalogText(const std::string& base, const std::string& ours, const std::string& disk) {
    XMLDocument baseDoc, oursDoc, diskDoc;
    if (diskDoc.Parse(disk.data(), disk.size()) != tinyxml2::XML_SUCCESS ||
        oursDoc.Parse(ours.data(), ours.size()) != tinyxml2::XML_SUCCESS)
        return {};
    const bool haveBase = baseDoc.Parse(base.data(), base.size()) == tinyxml2::XML_SUCCESS;
    const XMLElement* oursRoot = oursDoc.FirstChildElement("MediaFormats");
    XMLElement* diskRoot = diskDoc.FirstChildElement("MediaFormats");
    const XMLElement* baseRoot = haveBase ? baseDoc.FirstChildElement("MediaFormats") : nullptr;
    if (!oursRoot || !diskRoot)
        return {};
    const char* version = diskRoot->Attribute("Version");
    if (!version || std::strcmp(version, oursRoot->Attribute("Version")) != 0)
        return {};
    // Groups and formats are matched by element name, and one missing on disk is copied whole from
    // ours.
    for (const XMLElement* group = oursRoot->FirstChildElement(); group; group = group->NextSiblingElement()) {
        const XMLElement* baseGroup = baseRoot ? baseRoot->FirstChildElement(group->Name()) : nullptr;
        XMLElement* diskGroup = diskRoot->FirstChildElement(group->Name());
        if (!diskGroup) {
            diskRoot->InsertEndChild(group->DeepClone(&diskDoc));
            continue;
        }
        // Group attributes follow the same rule as format attributes: copied only when changed
        // here, or when there is no base.
        if (!baseGroup || Attributes(group) != Attributes(baseGroup))
            CopyAttributes(group, diskGroup);
        for (const XMLElement* format = group->FirstChildElement(); format; format = format->NextSiblingElement()) {
            XMLElement* diskFormat = diskGroup->FirstChildElement(format->Name());
            if (!diskFormat) {
                diskGroup->InsertEndChild(format->DeepClone(&diskDoc));
                continue;
            }
            MergeFormat(diskDoc, baseGroup ? baseGroup->FirstChildElement(format->Name()) : nullptr, format,
                        diskFormat);
        }
    }
    tinyxml2::XMLPrinter printer;
    diskDoc.Print(&printer);
    // CStrSize counts the terminating null, hence the minus one.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

int WriteCatalogMerged(FormatCatalog& catalog) {
    // Ours is produced before the lock is taken; the lock then covers reading, merging and
    // replacing.
    const std::string ours = CatalogText(catalog);
    FileLock lock(catalog.filePath);
    std::string text = ours;
    // With no base, or when the disk still holds exactly the loaded text, ours is written
    // unmerged.
    if (!catalog.loadedText.empty()) {
        const std::string disk = ReadWhole(catalog.filePath);
        if (!disk.empty() && disk != catalog.loadedText)
            if (std::string merged = MergeCatalogText(catalog.loadedText, ours, disk); !merged.empty())
                text = std::move(merged);
    }
    // On failure loadedText is left as it was, so the next save merges against the same base.
    if (!app::WriteFileAtomically(catalog.filePath, text, &catalog.loadMessage))
        return -1;
    // What this window changes from now on is told from what it has now.
    catalog.loadedText = ours;
    return 0;
}

}  // namespace catalog
