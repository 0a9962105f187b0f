/*
 * Helpers that turn raw playlist lines into usable entries. Lines are split, converted to UTF-8
 * and trimmed. Relative entries are joined to the playlist's folder, and lengths in seconds become
 * microseconds. They keep no state, and the views they return point into the caller's text.
 */
#include "common/playlist/playlist_text.h"

#include "common/tools/utf8.h"

#include <cstdint>

namespace playlist {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes one code point in up to three bytes; callers only pass values below 0x10000 (a byte or a
// table entry).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }


}  // namespace

// Splits at LF and drops one CR before it, so LF and CR LF files both work. A final line end
// yields no empty last line: "a\r\nb\n" gives "a" and "b". The views point into `bytes`.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::string LineToUtf8(std::string_view line) {
    std::string text(line);
    if (tools::IsValidUtf8(text))
        return text;
    std::string out;
    out.reserve(line.size() * 2);
    for (const char ch : line) {
        const auto b = static_cast<uint8_t>(ch);
        // Bytes 0x80 to 0x9F go through the table, while 0xA0 to 0xFF stand for their own code
        // points.
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsUrl(const std::string& entry) {
    const size_t colon = entry.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = entry[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

std::string ResolveEntryPath(const std::string& entry, const std::string& folder) {
    if (folder.empty() || entry.empty() || entry[0] == '/' || IsUrl(entry))
        return entry;
    // A Windows drive path such as "C:\music\a.mp3" is kept as given.
    const bool drive = entry.size() >= 2 && entry[1] == ':' &&
                       ((entry[0] >= 'a' && entry[0] <= 'z') || (entry[0] >= 'A' && entry[0] <= 'Z'));
    if (drive)
        return entry;
    return folder.back() == '/' ? folder + entry : folder + "/" + entry;
}

std::string AbsoluteGivenPath(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty() || path[0] == '/' || IsUrl(path))
        return path;
    // Trailing slashes of the folder are removed, but "/" itself stays, so "/" plus "a" makes
    // "/a".
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part = std::string_view(path).substr(start, end - start);
        // Empty parts (from "//") and "." parts are dropped: folder "/music/" and "a/./b.mp3" give
        // "/music/a/b.mp3".
        if (!part.empty() && part != ".") {
            if (out.back() != '/')
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

int64_t SecondsToDuration(std::string_view text) {
    text = TrimSpace(text);
    int64_t whole = 0;
    size_t at = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        whole = whole * 10 + (text[at] - '0');
        // Past a year (366 days) of whole seconds the value counts as absent, which also keeps the
        // multiplication below from overflowing.
        if (whole > 366LL * 24 * 3600)
            return 0;
    }
    if (at == 0)
        return 0;  // nothing, a sign ("-1": unknown) or no number
    int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        // Six fraction digits reach microseconds and later ones add nothing: "12.5" gives 12 *
        // 1000000 + 5 * 100000 = 12500000.
        int64_t scale = 100000;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
            fraction += (text[at] - '0') * scale;
    }
    return whole * 1'000'000 + fraction;
}

}  // namespace playlist
