/*
 * Reads and writes MediaFormats.xml. Loading first saves any pending state, then rebuilds the
 * groups and overlays the file's group, format and preset elements onto them. When the file cannot
 * be taken, it falls back to salvage or to built-in presets. The outcome sets loadStatus, changed,
 * keepRejectedFile and fileLocked, which later steer SaveCatalog: it backs up a rejected file
 * once, refuses a locked one, and otherwise hands the write to the merging writer. loadedText, set
 * after loading, is the base the merge uses to tell this run's changes from those saved meanwhile.
 */
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/preset_upgrade.h"

#include "common/app/atomic_file.h"
#include "converter/catalog/catalog_upgrade.h"
#include "converter/catalog/catalog_elements.h"
#include "converter/catalog/catalog_merge.h"
#include "converter/catalog/catalog_salvage.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace catalog {
namespace {

// 64 MiB; a larger file is reported as not XML without being read.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;  // far beyond any real catalogue

// Integers are read like "%d": blanks, a sign and leading digits; anything after the
// digits is ignored. A number out of range does not parse.
bool ScanInt(const char*& p, int32_t* value) {
    // Works on a copy, so the caller's pointer moves past the digits only on success.
    const char* s = p;
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) {
        v = v * 10 + (*s++ - '0');
        // The cap is INT32_MAX + 1 so that "-2147483648" still parses; the range check after
        // negation then rejects "+2147483648".
        if (v > static_cast<long long>(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    *value = static_cast<int32_t>(v);
    p = s;
    return true;
}

// Flags are read like "%lu" on a 32-bit word: blanks, leading digits. A sign or a value
// beyond 32 bits does not parse.
bool ScanFlags(const char* s, uint32_t* value) {
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    // Only '+' is skipped; a '-' fails the digit test below, so negative flags are rejected rather
    // than wrapped.
    if (*s == '+')
        ++s;
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*s))) {
        v = v * 10 + static_cast<unsigned>(*s++ - '0');
        // Checked after each digit, so "4294967296" fails instead of wrapping to 0.
        if (v > UINT32_MAX)
            return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

bool IntAttribute(const XMLElement* e, const char* name, int32_t* value) {
    const char* text = e->Attribute(name);
    // A missing or unreadable attribute returns false and leaves *value untouched, so the caller's
    // previous value survives.
    return text && ScanInt(text, value);
}

bool FlagsAttribute(const XMLElement* e, const char* name, uint32_t* value) {
    const char* text = e->Attribute(name);
    return text && ScanFlags(text, value);
}

std::string TextAttribute(const XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text ? std::string(text) : std::string();
}

// Two numbers separated by `sep`, read like "%d<sep>%d": a number that cannot be read
// gives 0, and reading stops at the first one that fails.
void ScanPair(const char* text, char sep, int32_t* a, int32_t* b) {
    *a = 0;
    *b = 0;
    // "1280x720" gives 1280 and 720; "1280" gives 1280 and 0; "x720" gives 0 and 0, because the
    // first read fails.
    if (!ScanInt(text, a))
        return;
    if (*text != sep)
        return;
    ++text;
    ScanInt(text, b);
}

// Reads a preset element into `target`. On failure the target keeps the values read so
// far, without codec entries.
bool ReadPreset(const XMLElement* e, FormatPreset& target) {
    // The record is filled locally. On success AssignPreset takes it; on any failure fail() still
    // copies the partial record into the target but clears both codec entries.
    PresetRecord r;
    // target.format must already point at the owning format; its HasVideo and HasAudio decide
    // which child elements are required.
    const MediaFormat& format = *target.format;
    auto fail = [&] {
        target.settings = r;
        target.videoEntry = nullptr;
        target.audioEntry = nullptr;
        return false;
    };
    const char* name = e->Attribute("Name");
    if (!name)
        return fail();
    r.name.Assign(name);
    if (!FlagsAttribute(e, "Flags", &r.flags))
        return fail();

    // A format without video ignores any Video child. For one with video, a missing Video child or
    // a missing Flags, Codec, Resolution, Aspect, FrameRate or BitRate fails the preset.
    if (format.HasVideo()) {
        const XMLElement* v = e->FirstChildElement("Video");
        if (!v || !FlagsAttribute(v, "Flags", &r.videoFlags))
            return fail();
        const char* codec = v->Attribute("Codec");
        const char* size = v->Attribute("Resolution");
        const char* aspect = v->Attribute("Aspect");
        const char* rate = v->Attribute("FrameRate");
        if (!codec || !size || !aspect || !rate)
            return fail();
        r.videoCodec.Assign(codec);
        // Malformed pairs do not fail the preset by themselves; they read as zeros, as ScanPair
        // describes.
        ScanPair(size, 'x', &r.width, &r.height);
        ScanPair(aspect, '/', &r.aspectNum, &r.aspectDen);
        ScanPair(rate, '/', &r.frameRateNum, &r.frameRateDen);
        // A negative size or rate is never a setting.
        if (r.width < 0 || r.height < 0 || r.frameRateNum < 0 || r.frameRateDen < 0)
            return fail();
        if (!IntAttribute(v, "BitRate", &r.videoBitRate))
            return fail();
        // Preset is optional; when it is absent, videoPreset keeps its default.
        if (const char* preset = v->Attribute("Preset"))
            r.videoPreset.Assign(preset);
        ReadQualityAttributes(v, r);
    }

    if (format.HasAudio()) {
        const XMLElement* a = e->FirstChildElement("Audio");
        if (!a || !FlagsAttribute(a, "Flags", &r.audioFlags))
            return fail();
        const char* codec = a->Attribute("Codec");
        if (!codec)
            return fail();
        r.audioCodec.Assign(codec);
        // All three must parse as integers; text after the digits, as in "44100Hz", is accepted.
        if (!IntAttribute(a, "Channels", &r.channels) ||
            !IntAttribute(a, "SampleRate", &r.sampleRate) ||
            !IntAttribute(a, "BitRate", &r.audioBitRate))
            return fail();
        if (const char* preset = a->Attribute("Preset"))
            r.audioPreset.Assign(preset);
    }
    // An unknown codec fails the preset as a whole: a Custom preset left with one
    // entry would be written back without the other and lose more at the next start.
    if (!AssignPreset(target, r))
        return fail();
    return true;
}

void ReadFormat(const XMLElement* e, MediaFormat& format) {
    // A missing Name attribute empties the display name rather than keeping the built one.
    format.displayName = TextAttribute(e, "Name");
    // An absent or unparseable Flags keeps the format's built flags.
    FlagsAttribute(e, "Flags", &format.flags);
    // The group mark tells headings from formats in the lists; a file cannot move it.
    format.flags &= ~kItemIsGroup;
    // Flags that give the format other streams than built in need other entries in
    // its Custom preset too (or none, as for any preset that fails); else it would be
    // written back in a form that reads differently.
    if (format.customPreset)
        AssignPreset(*format.customPreset, format.customPreset->settings);
    // DefaultFormat is read before the presets but checked against their count after, once presets
    // that failed to read have been dropped.
    IntAttribute(e, "DefaultFormat", &format.defaultPreset);
    for (const XMLElement* p = e->FirstChildElement("PresetFormat"); p;
         p = p->NextSiblingElement("PresetFormat")) {
        // Each preset is created against this format and kept only if it reads, so a failing
        // element leaves no gap in the list.
        PresetPtr preset = NewPreset(format);
        if (ReadPreset(p, *preset))
            format.presets.push_back(std::move(preset));
    }
    // An out-of-range default falls back to 0: for example 5 with three presets read, or any value
    // when none read.
    if (format.defaultPreset < 0 ||
        static_cast<std::size_t>(format.defaultPreset) >= format.presets.size())
        format.defaultPreset = 0;
    // A CustomFormat element is read only when the format was built with a Custom preset; if the
    // read fails, that preset keeps partial settings and no codec entries.
    if (const XMLElement* c = e->FirstChildElement("CustomFormat"); c && format.customPreset)
        ReadPreset(c, *format.customPreset);
}

void ReadGroup(const XMLElement* e, FormatGroup& group) {
    group.displayName = TextAttribute(e, "Name");
    FlagsAttribute(e, "Flags", &group.flags);
    // The group mark is forced on, whatever Flags the file holds.
    group.flags |= kItemIsGroup;
    IntAttribute(e, "DefaultCodec", &group.defaultFormat);
    // Formats are looked up by their built identifiers. Elements the build does not know are
    // ignored, and a missing element leaves that format as built.
    for (const auto& format : group.formats)
        if (const XMLElement* f = e->FirstChildElement(format->identifier.c_str()))
            ReadFormat(f, *format);
    // Same fallback as for formats: an out-of-range default becomes 0.
    if (group.defaultFormat < 0 ||
        static_cast<std::size_t>(group.defaultFormat) >= group.formats.size())
        group.defaultFormat = 0;
}

// Produces the form ScanPair reads; for example, 1280, 'x', 720 gives "1280x720".
std::string Pair(int32_t a, char sep, int32_t b) {
    return std::to_string(a) + sep + std::to_string(b);
}

void WritePreset(XMLElement* parent, const char* elementName,
                 const MediaFormat& format, const FormatPreset& preset) {
    const PresetRecord& s = preset.settings;
    XMLElement* e = parent->InsertNewChildElement(elementName);
    e->SetAttribute("Name", s.name.c_str());
    e->SetAttribute("Flags", s.flags);
    // A preset without a codec entry is written with no Video or Audio child, and a format that
    // has that stream fails such a preset when reading it back.
    if (format.HasVideo() && preset.videoEntry) {
        XMLElement* v = e->InsertNewChildElement("Video");
        v->SetAttribute("Flags", s.videoFlags);
        // The codec written is the entry's identifier, not settings.videoCodec.
        v->SetAttribute("Codec", preset.videoEntry->identifier.c_str());
        v->SetAttribute("Resolution", Pair(s.width, 'x', s.height).c_str());
        v->SetAttribute("Aspect", Pair(s.aspectNum, '/', s.aspectDen).c_str());
        v->SetAttribute("FrameRate", Pair(s.frameRateNum, '/', s.frameRateDen).c_str());
        v->SetAttribute("BitRate", s.videoBitRate);
        // Preset is always written, as an empty string when unset.
        v->SetAttribute("Preset", s.videoPreset.c_str());
        WriteQualityAttributes(v, s);
    }
    if (format.HasAudio() && preset.audioEntry) {
        XMLElement* a = e->InsertNewChildElement("Audio");
        a->SetAttribute("Flags", s.audioFlags);
        a->SetAttribute("Codec", preset.audioEntry->identifier.c_str());
        a->SetAttribute("Channels", s.channels);
        a->SetAttribute("SampleRate", s.sampleRate);
        a->SetAttribute("BitRate", s.audioBitRate);
        a->SetAttribute("Preset", s.audioPreset.c_str());
    }
}

// Any result outside the named cases maps to MissingGroup, including kReadMissingGroup itself.
CatalogLoadStatus StatusOf(int result) {
    switch (result) {
    case kReadTaken: return CatalogLoadStatus::Loaded;
    case kReadNoFile: return CatalogLoadStatus::NoFile;
    case kReadOtherVersion: return CatalogLoadStatus::OtherVersion;
    case kReadUnreadable: return CatalogLoadStatus::Unreadable;
    case kReadNotXml: return CatalogLoadStatus::NotXml;
    case kReadNoRoot: return CatalogLoadStatus::NoRoot;
    default: return CatalogLoadStatus::MissingGroup;
    }
}

}  // namespace

// Thin public wrappers, so element-by-element readers apply the same rules as a whole-file read.
void ReadGroupElement(const XMLElement* e, FormatGroup& group) { ReadGroup(e, group); }
void ReadFormatElement(const XMLElement* e, MediaFormat& format) { ReadFormat(e, format); }
bool ReadPresetElement(const XMLElement* e, FormatPreset& preset) { return ReadPreset(e, preset); }

int ReadCatalogFile(const std::string& path, FormatCatalog& catalog, std::string* message) {
    // Every exit goes through report, so *message is always overwritten; it is empty on success
    // and for a missing file.
    auto report = [&](int result, const std::string& text) {
        if (message)
            *message = text;
        return result;
    };
    std::error_code ec;
    // An error from exists counts as no file.
    if (path.empty() || !fs::exists(path, ec))
        return report(kReadNoFile, "");
    if (fs::is_directory(path, ec))
        return report(kReadUnreadable, path + " is a folder");
    // If file_size fails, ec is set and the size check is skipped; the open and read below then
    // decide.
    std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileSize)
        return report(kReadNotXml, path + " is far too large to be a formats file");
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return report(kReadUnreadable, "cannot open " + path);
    // The whole file is read into memory before parsing; only a stream error (bad) fails here, not
    // reaching the end.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return report(kReadUnreadable, "cannot read " + path);

    tinyxml2::XMLDocument doc;
    if (doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS)
        return report(kReadNotXml, path + " is not a well-formed document: " + doc.ErrorStr());
    const XMLElement* root = doc.FirstChildElement("MediaFormats");
    if (!root)
        return report(kReadNoRoot, path + " has no MediaFormats element");
    std::string version = TextAttribute(root, "Version");
    // The Version must equal the built catalogue's exactly; a missing attribute reads as empty and
    // counts as another version.
    if (version != catalog.version)
        return report(kReadOtherVersion,
                      path + " is of version \"" + version + "\", not " + catalog.version);
    // Groups are read in built order, and reading stops at the first missing one, with the groups
    // before it already overlaid.
    for (const auto& group : catalog.groups) {
        const XMLElement* e = root->FirstChildElement(group->identifier.c_str());
        if (!e)
            return report(kReadMissingGroup, path + " has no " + group->identifier + " element");
        ReadGroup(e, *group);
    }
    // Only a fully read file is upgraded, by the revision FileRevision takes from its root.
    UpgradeCatalog(catalog, FileRevision(root));
    return report(kReadTaken, "");
}

int WriteCatalogFile(const std::string& path, const FormatCatalog& catalog, std::string* message) {
    // Success of WriteFileAtomically maps to 0, and anything else to -1.
    return app::WriteFileAtomically(path, CatalogText(catalog), message) ? 0 : -1;
}

std::string CatalogText(const FormatCatalog& catalog) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\""));
    XMLElement* root = doc.NewElement("MediaFormats");
    doc.InsertEndChild(root);
    root->SetAttribute("Version", catalog.version.c_str());
    root->SetAttribute("Generator", kCatalogGenerator);
    WriteFileRevision(root);
    for (const auto& group : catalog.groups) {
        XMLElement* g = root->InsertNewChildElement(group->identifier.c_str());
        g->SetAttribute("Name", group->displayName.c_str());
        g->SetAttribute("Flags", group->flags);
        g->SetAttribute("DefaultCodec", group->defaultFormat);
        for (const auto& format : group->formats) {
            XMLElement* f = g->InsertNewChildElement(format->identifier.c_str());
            f->SetAttribute("Name", format->displayName.c_str());
            f->SetAttribute("Flags", format->flags);
            f->SetAttribute("DefaultFormat", format->defaultPreset);
            for (const auto& preset : format->presets)
                WritePreset(f, "PresetFormat", *format, *preset);
            if (format->customPreset)
                WritePreset(f, "CustomFormat", *format, *format->customPreset);
        }
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null, hence the minus one.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

int SaveCatalog(FormatCatalog& catalog) {
    // 1 means there is nothing to write: no groups yet, no file path, or no change since loading.
    if (catalog.groups.empty() || catalog.filePath.empty() || catalog.changed == 0)
        return 1;
    // A file that existed but could not be read is never overwritten.
    if (catalog.fileLocked)
        return -1;
    // The backup is made once. The flag is cleared only after the backup succeeds, so a failed
    // backup blocks this save and is tried again at the next one.
    if (catalog.keepRejectedFile) {
        if (!app::KeepBackupOf(catalog.filePath, nullptr, &catalog.loadMessage))
            return -1;
        catalog.keepRejectedFile = false;
    }
    // Another window may have saved meanwhile: its changes stay beside this one's.
    return WriteCatalogMerged(catalog);
}

int LoadCatalog(FormatCatalog& catalog, const std::string& path) {
    // The previous state is saved first, because clearing the groups below discards its presets.
    SaveCatalog(catalog);
    catalog.groups.clear();
    catalog.changed = 0;
    catalog.keepRejectedFile = false;
    catalog.fileLocked = false;
    catalog.salvaged = false;
    // Groups are rebuilt before the path is set and the file read, so the read overlays fresh
    // built-in items.
    BuildCatalogGroups(catalog);
    catalog.filePath = path;

    std::string message;
    int result = ReadCatalogFile(path, catalog, &message);
    catalog.loadStatus = StatusOf(result);
    catalog.loadMessage = message;
    // A damaged file gives back what still reads of it.
    if (SalvageDamagedCatalog(catalog, path, result)) {
        UpgradeStoredPresets(catalog);
        return 0;
    }
    if (result == kReadTaken) {
        UpgradeStoredPresets(catalog);
        return 0;
    }

    // Any other outcome gives every format its built-in presets and marks the catalogue changed,
    // so it is written at exit.
    for (MediaFormat* format : catalog.Formats())
        LoadBuiltInPresets(*format);
    catalog.changed = 1;
    // The file on disk is replaced at exit: keep what it held, unless it could not be
    // read at all, in which case it stays as it is.
    catalog.keepRejectedFile = result != kReadNoFile && result != kReadUnreadable;
    catalog.fileLocked = result == kReadUnreadable;
    return 0;
}

int LoadCatalogFromDataFolder(FormatCatalog& catalog, const fs::path& dataFolder) {
    std::string path;
    // An empty data folder leaves the path empty: only built-in presets are loaded, and
    // SaveCatalog never writes.
    if (!dataFolder.empty())
        path = (dataFolder / kCatalogFileName).string();
    LoadCatalog(catalog, path);
    // What was salvaged from a damaged file replaces it whole; else this run's changes
    // are told from what it loaded.
    catalog.loadedText = catalog.salvaged ? std::string() : CatalogText(catalog);
    return 0;
}

}  // namespace catalog
