// ".pls": an initialisation file read and written as the profile-string
// functions do: section "Playlist" with "NumberOfEntries" and "File1",
// "File2", ...; section and key names match without regard to case, the first
// of equal names counts, and a value in matching quotes loses them. "TitleN"
// gives entry N its title when read. Writing replaces the "Playlist" section
// (paths only) and keeps every other line.
#include "common/playlist/playlist_format.h"

#include "common/app/atomic_file.h"
#include "common/playlist/playlist_text.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace playlist {

namespace {

constexpr char kSection[] = "Playlist";
constexpr size_t kMaxValueLength = 1023;

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            return lower(x) < lower(y);
        });
    }
};

// "[name]" gives true and the name.
bool SectionName(std::string_view line, std::string_view& name) {
    line = TrimSpace(line);
    if (line.empty() || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    name = TrimSpace(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// At most `max` bytes, never ending inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, size_t max) {
    if (text.size() <= max)
        return text;
    while (max > 0 && (static_cast<unsigned char>(text[max]) & 0xC0) == 0x80)
        --max;
    return text.substr(0, max);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The profile functions' integer: leading digits with an optional sign; a
// negative number or none reads as 0.
long long ProfileInt(std::string_view text) {
    text = TrimSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 40);
    }
    return negative ? 0 : value;
}

}  // namespace

int PlsPlaylistFormat::Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const {
    if (bytes.size() > kMaxPlaylistFileSize)
        return -1;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::map<std::string, std::string, NoCaseLess> keys;
    bool inSection = false, seenSection = false;
    for (const std::string_view raw : SplitLines(bytes)) {
        std::string_view name;
        if (SectionName(raw, name)) {
            inSection = !seenSection && EqualsNoCase(name, kSection);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const std::string line = LineToUtf8(raw);
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view view(line);
        keys.emplace(std::string(TrimSpace(view.substr(0, equals))),
                     std::string(Unquote(TrimSpace(view.substr(equals + 1)))));
    }
    const auto number = keys.find("NumberOfEntries");
    if (number == keys.end())
        return -1;
    const long long count = ProfileInt(number->second);
    if (count > kMaxPlaylistEntries)
        return -1;
    const auto value = [&keys](const std::string& key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string_view()
                                   : TrimSpace(CutUtf8(found->second, kMaxValueLength));
    };
    for (long long i = 1; i <= count; ++i) {
        const std::string_view file = value("File" + std::to_string(i));
        if (file.empty())
            continue;
        PlaylistItem item;
        item.file = ResolveEntryPath(std::string(file), folder);
        item.title = value("Title" + std::to_string(i));
        item.duration = SecondsToDuration(value("Length" + std::to_string(i)));
        data.Add(std::move(item));
    }
    return 0;
}

std::string PlsPlaylistFormat::Format(std::string_view existing, const PlaylistData& data) {
    std::string out;
    bool dropping = false;
    for (const std::string_view line : SplitLines(existing)) {
        std::string_view name;
        if (SectionName(line, name))
            dropping = EqualsNoCase(name, kSection);
        if (dropping)
            continue;
        out.append(line);
        out += "\r\n";
    }
    out += "[Playlist]\r\nNumberOfEntries=" + std::to_string(data.Count()) + "\r\n";
    for (int i = 0; i < data.Count(); ++i)
        out += "File" + std::to_string(i + 1) + "=" + data.At(i)->file + "\r\n";
    return out;
}

int PlsPlaylistFormat::Write(const std::string& path, const PlaylistData& data) const {
    // Other sections of an existing file stay; one that cannot be read is not replaced.
    std::string existing;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !ReadPlaylistBytes(path, existing))
        return -1;
    return app::WriteFileAtomically(path, Format(existing, data)) ? 0 : -1;
}

}  // namespace playlist
