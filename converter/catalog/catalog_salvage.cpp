/*
 * Recovers what still parses from a formats file that no longer parses as a whole, by searching
 * its text for the start tags of known groups, formats and presets and handing each piece found
 * complete to tinyxml2 as a document of its own. SalvageDamagedCatalog decides whether a read
 * result calls for this at all, rebuilds the catalogue's groups, runs SalvageCatalogText over
 * them, sets the catalogue's changed, salvaged and lock flags, and writes the notice shown to the
 * user. Each piece is bounded by where the next known start tag begins, so one cut element cannot
 * swallow its neighbours, and what is missing comes from the built-in presets.
 */
#include "converter/catalog/catalog_salvage.h"

#include "converter/catalog/catalog_elements.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/media_format.h"
#include "platform/damaged_file.h"
#include "platform/text_encoding.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace catalog {
namespace {

// Files over 64 MiB are not salvaged, since the whole file is read into memory below.
constexpr std::uintmax_t kMaxSalvageSize = 64u << 20;
constexpr size_t npos = std::string::npos;

// --- Elements in damaged text -------------------------------------------------

// The start tag "<name" (followed by a blank, "/" or ">") at or after `from`, before `to`.
size_t FindStart(const std::string& t, const std::string& name, size_t from, size_t to) {
    // The name must be followed by a blank, "/" or ">", so a search for "Preset" skips
    // "<PresetFormat" because "F" follows.
    const std::string open = "<" + name;
    for (size_t at = t.find(open, from); at != npos && at < to; at = t.find(open, at + 1)) {
        const size_t next = at + open.size();
        if (next < t.size() && (std::isspace(static_cast<unsigned char>(t[next])) || t[next] == '/' || t[next] == '>'))
            return at;
    }
    return npos;
}

// Just past the ">" of the start tag at `at` (quoted values may hold one), or npos when cut.
size_t TagEnd(const std::string& t, size_t at) {
    // An open quote is tracked so that a ">" inside a value such as Name="a>b" does not end the
    // tag.
    char quote = 0;
    for (size_t i = at + 1; i < t.size(); ++i) {
        const char c = t[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return npos;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return npos;
}

// tagEnd is one past ">", so the character just before ">" decides: "<X a="1"/>" is self-closing.
bool SelfClosing(const std::string& t, size_t tagEnd) { return tagEnd >= 2 && t[tagEnd - 2] == '/'; }

// A piece of text read as a document of its own.
class Piece {
public:
    // A parse error leaves Root null rather than exposing a half-read document.
    explicit Piece(const std::string& text) { ok_ = doc_.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS; }
    const tinyxml2::XMLElement* Root() const { return ok_ ? doc_.RootElement() : nullptr; }

private:
    tinyxml2::XMLDocument doc_;
    bool ok_ = false;
};

// The start tag at `at` as an empty element: its attributes only.
std::string StartTagAlone(const std::string& t, size_t at, size_t tagEnd) {
    std::string tag = t.substr(at, tagEnd - at);
    // Turns "<Group Name="x">" into "<Group Name="x"/>" so the tag parses alone even when the
    // content after it is damaged.
    if (!SelfClosing(t, tagEnd))
        tag.insert(tag.size() - 1, "/");
    return tag;
}

// The whole element "<name ...>...</name>" at `at`, ending before `limit`; empty when cut.
std::string WholeElement(const std::string& t, const std::string& name, size_t at, size_t limit) {
    // The start tag must end before the limit, and the first matching closing tag after it must
    // also lie wholly before the limit; otherwise the element counts as cut.
    const size_t tagEnd = TagEnd(t, at);
    if (tagEnd == npos || tagEnd > limit)
        return {};
    if (SelfClosing(t, tagEnd))
        return t.substr(at, tagEnd - at);
    const std::string close = "</" + name + ">";
    const size_t end = t.find(close, tagEnd);
    if (end == npos || end + close.size() > limit)
        return {};
    return t.substr(at, end + close.size() - at);
}

bool SameName(const FormatPreset& a, const FormatPreset& b) {
    return a.settings.name.view() == b.settings.name.view();
}

// The presets of a format whose element is damaged, read one by one between
// `from` and `limit`; then the built-in presets of other names.
void SalvageFormat(const std::string& t, size_t at, size_t limit, MediaFormat& format, CatalogSalvage& report) {
    // The format's attributes, DefaultFormat among them, come from its start tag alone; when that
    // tag is cut no preset is searched for either, and only built-in presets remain.
    const size_t tagEnd = TagEnd(t, at);
    int32_t wantedDefault = -1;
    if (tagEnd != npos && tagEnd <= limit) {
        const Piece attributes(StartTagAlone(t, at, tagEnd));
        if (const tinyxml2::XMLElement* e = attributes.Root()) {
            ReadFormatElement(e, format);
            e->QueryIntAttribute("DefaultFormat", &wantedDefault);
        }
    }
    std::vector<PresetPtr> read;
    for (size_t p = tagEnd == npos ? npos : FindStart(t, "PresetFormat", tagEnd, limit); p != npos;
         p = FindStart(t, "PresetFormat", p + 1, limit)) {
        // Each PresetFormat ends where the next one starts, so a cut preset fails alone and the
        // one after it still reads.
        const size_t next = FindStart(t, "PresetFormat", p + 1, limit);
        const Piece piece(WholeElement(t, "PresetFormat", p, next == npos ? limit : next));
        // A preset that does not parse or read is dropped and not counted.
        PresetPtr preset = NewPreset(format);
        if (piece.Root() && ReadPresetElement(piece.Root(), *preset))
            read.push_back(std::move(preset));
    }
    if (const size_t c = tagEnd == npos ? npos : FindStart(t, "CustomFormat", tagEnd, limit);
        c != npos && format.customPreset) {
        const Piece piece(WholeElement(t, "CustomFormat", c, limit));
        // The Custom element is first read into a scratch preset; the format's own custom preset
        // is read only once that succeeds.
        PresetPtr custom = NewPreset(format);
        if (piece.Root() && ReadPresetElement(piece.Root(), *custom))
            ReadPresetElement(piece.Root(), *format.customPreset);
    }
    report.presetsRead += static_cast<int>(read.size());
    const bool noneRead = read.empty();
    // The built-in presets and their default are loaded, set aside, and the read presets put first
    // in their place.
    LoadBuiltInPresets(format);
    std::vector<PresetPtr> builtIn = std::move(format.presets);
    const int32_t builtInDefault = format.defaultPreset;
    format.presets = std::move(read);
    bool filled = false;
    // Built-in presets whose name no read preset has are appended: 3 read and 5 built in, 2 of
    // them sharing a read preset's name, give 6 presets with the read ones first.
    for (PresetPtr& preset : builtIn)
        if (std::none_of(format.presets.begin(), format.presets.end(),
                         [&](const PresetPtr& have) { return SameName(*have, *preset); })) {
            format.presets.push_back(std::move(preset));
            filled = true;
        }
    // With nothing read the list is exactly the built-in one, so its default index still fits;
    // otherwise DefaultFormat is used when it indexes the new list, else 0 (DefaultFormat="7" with
    // 6 presets gives 0).
    if (noneRead)
        format.defaultPreset = builtInDefault;
    else
        format.defaultPreset = wantedDefault >= 0 && static_cast<size_t>(wantedDefault) < format.presets.size()
                                   ? wantedDefault
                                   : 0;
    if (filled)
        ++report.formatsFilled;
}

// Used for a format whose start tag is not found; it is counted as filled whatever the built-in
// presets hold.
void FillFromBuiltIn(MediaFormat& format, CatalogSalvage& report) {
    LoadBuiltInPresets(format);
    ++report.formatsFilled;
}

// Plural(1, "preset was", "presets were") gives "1 preset was"; 0 takes the plural form.
std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

CatalogSalvage SalvageCatalogText(std::string_view bytes, FormatCatalog& catalog) {
    // Text not in UTF-8 is converted first so that the ASCII tag searches below find their names.
    const std::string t = platform::TextAsUtf8(bytes);
    CatalogSalvage report;
    for (const auto& group : catalog.groups) {
        // A group missing from the text leaves every one of its formats to the built-in presets.
        const size_t g = FindStart(t, group->identifier, 0, t.size());
        if (g == npos) {
            for (const auto& format : group->formats)
                FillFromBuiltIn(*format, report);
            continue;
        }
        const size_t gTagEnd = TagEnd(t, g);
        // The group ends at its closing tag, at the end of the text when that is missing, or
        // earlier at the first start of another group found after it.
        size_t gEnd = t.find("</" + group->identifier + ">", g);
        if (gEnd == npos)
            gEnd = t.size();
        for (const auto& other : catalog.groups)
            if (other != group)
                if (const size_t o = FindStart(t, other->identifier, g + 1, gEnd); o != npos)
                    gEnd = o;
        // Group attributes are read only when the group's start tag is whole and lies within the
        // group.
        if (gTagEnd != npos && gTagEnd <= gEnd) {
            const Piece attributes(StartTagAlone(t, g, gTagEnd));
            if (attributes.Root())
                ReadGroupElement(attributes.Root(), *group);
        }
        // Where each format of the group starts: one ends where the next begins.
        std::vector<size_t> starts;
        // Formats are searched for only after the group's start tag; when that tag is cut none is
        // found and every format is filled from built-ins.
        for (const auto& format : group->formats)
            starts.push_back(gTagEnd == npos ? npos : FindStart(t, format->identifier, gTagEnd, gEnd));
        for (size_t i = 0; i < group->formats.size(); ++i) {
            MediaFormat& format = *group->formats[i];
            const size_t at = starts[i];
            if (at == npos) {
                FillFromBuiltIn(format, report);
                continue;
            }
            // A format's limit is the nearest later start of another format of the group, so its
            // text cannot run into a sibling even when the file orders formats differently from
            // the catalogue.
            size_t limit = gEnd;
            for (const size_t other : starts)
                if (other != npos && other > at)
                    limit = std::min(limit, other);
            const Piece whole(WholeElement(t, format.identifier, at, limit));
            // A format that parses whole is read as it stands, its own presets and default
            // included.
            if (whole.Root()) {
                ReadFormatElement(whole.Root(), format);
                ++report.formatsWhole;
                report.presetsRead += static_cast<int>(format.presets.size());
            } else {
                SalvageFormat(t, at, limit, format, report);
            }
        }
    }
    return report;
}

bool SalvageDamagedCatalog(FormatCatalog& catalog, const std::string& path, int result) {
    // Cleared first so that a notice from an earlier load never outlives it; the returns below
    // leave it empty or set their own.
    catalog.userNotice.clear();
    // A missing file, or one of another catalogue version, is not treated as damage.
    if (result == kReadNoFile || result == kReadOtherVersion)
        return false;
    const std::string name = "The formats file \"" + path + "\"";
    if (result == kReadUnreadable) {
        catalog.userNotice = name + " cannot be read (" + catalog.loadMessage +
                             "). The built-in formats and presets are used; the file is left as it is.";
        return false;
    }
    std::error_code ec;
    // On failure file_size sets ec and returns its error value; either way the file is left alone,
    // as is one over the size cap.
    if (fs::file_size(path, ec) > kMaxSalvageSize || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that read whole and is UTF-8 needs nothing; one that read whole in another encoding
    // goes on to be salvaged.
    if (result == kReadTaken && platform::IsUtf8(bytes))
        return false;
    if (bytes.empty()) {
        catalog.userNotice = name + " was empty. The built-in formats and presets are used.";
        return false;
    }
    // Another catalogue version is not damage.
    const std::string text = platform::TextAsUtf8(bytes);
    // Only a root start tag whose Version differs from the catalogue's stops here; a root without
    // Version, or one that does not parse, counts as damage.
    if (const size_t root = FindStart(text, "MediaFormats", 0, text.size()); root != npos) {
        const size_t rootEnd = TagEnd(text, root);
        const Piece attributes(rootEnd == npos ? std::string() : StartTagAlone(text, root, rootEnd));
        const char* version = attributes.Root() ? attributes.Root()->Attribute("Version") : nullptr;
        if (version && catalog.version != version)
            return false;
    }
    // The groups are built afresh so that nothing from the failed read mixes with the salvaged
    // values.
    catalog.groups.clear();
    BuildCatalogGroups(catalog);
    const CatalogSalvage salvage = SalvageCatalogText(bytes, catalog);
    catalog.changed = 1;
    catalog.salvaged = true;
    fs::path kept;
    std::string error;
    const bool keptAside = platform::KeepDamagedFile(path, &kept, &error);
    // What is kept under a dated name may be replaced; what could not be kept never is.
    catalog.keepRejectedFile = false;
    // When the damaged file could not be moved aside, fileLocked keeps the file on disk from being
    // written over.
    catalog.fileLocked = !keptAside;
    // A notice reads, for example: The formats file "f" is damaged. 1 preset was read from it; 2
    // formats got the built-in presets missing from it. The damaged file is kept as "...".
    std::string told = name + (result == kReadTaken ? " is not in UTF-8" : " is damaged") + ". " +
                       Plural(salvage.presetsRead, "preset was", "presets were") + " read from it";
    if (salvage.formatsFilled > 0)
        told += "; " + Plural(salvage.formatsFilled, "format", "formats") +
                " got the built-in presets missing from it";
    told += ". ";
    told += keptAside ? "The damaged file is kept as \"" + kept.string() + "\"."
                      : "It could not be kept aside (" + error + ") and is not written over.";
    catalog.userNotice = told;
    return true;
}

}  // namespace catalog
