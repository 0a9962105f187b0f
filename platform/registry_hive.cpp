/*
 * Converts a hive between the ".reg" text form and an in-memory RegKey tree, and provides the
 * tree's lookup and edit operations. ParseHiveText reads the text line by line. It joins hex lines
 * continued with a trailing backslash, requires the header before any content, creates keys
 * through CreatePath and decodes value data through ParseData. In strict mode it stops at the
 * first bad line with a message; in lenient mode it records the line number and continues.
 * SerializeHive writes the header and then walks the tree depth first, with ValueLine choosing the
 * quoted, dword or hex form. Every name lookup uses RegNameEquals, which ignores ASCII case only.
 */
#include "registry_hive.h"
#include "platform/registry_repair.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kHeaderV5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeaderV4 = "REGEDIT4";

// Only A to Z are folded, and bytes of UTF-8 sequences pass through unchanged, so names that
// differ only in non-ASCII case stay distinct.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Counts only bytes below 0x20 and DEL; bytes of 0x80 and above are not control characters here,
// so UTF-8 text passes.
bool HasControlChar(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Removing '\r' here makes CRLF files parse the same as LF files; TrimLeft does not remove it.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// UTF-8 <-> UTF-16LE for strings kept in the "hex(1)" form. Bytes that are not
// UTF-8 become U+FFFD.
std::vector<uint8_t> Utf8ToUtf16Le(std::string_view s) {
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xff));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    // A lead byte that matches no branch, such as a stray continuation byte or 0xF8 to 0xFF, keeps
    // len 1 and becomes U+FFFD.
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the string fails here, before the loop reads past
            // the end.
            bool ok = i + len <= s.size();
            // The mask keeps the lead byte's payload bits: 0x1F for len 2, 0x0F for 3, 0x07 for 4.
            // For C3 A9, v is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            uint32_t v = c & (0x7F >> len);
            for (size_t k = 1; ok && k < len; ++k) {
                const auto cc = static_cast<unsigned char>(s[i + k]);
                ok = (cc & 0xC0) == 0x80;
                v = (v << 6) | (cc & 0x3F);
            }
            // Overlong forms (C0 80 would be a NUL that ends the string early),
            // surrogates and values past U+10FFFF are not UTF-8 either.
            static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = ok && v >= kLeast[len] && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000);
            if (ok)
                cp = v;
            else
                len = 1;
        }
        i += len;
        // Code points above the BMP become a surrogate pair. For U+1F600, cp becomes 0xF600,
        // giving 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    // The terminating zero unit matches Utf16LeToUtf8, which stops at the first zero unit.
    put(0);
    return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16LeToUtf8(const std::vector<uint8_t>& bytes) {
    std::string out;
    // A trailing odd byte is ignored, and decoding stops at the first zero unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit == 0)
            break;
        // A pair is combined only when the whole low unit is present and lies in DC00 to DFFF;
        // otherwise the unit is passed to AppendUtf8 as it is.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, unit);
    }
    return out;
}

// Only backslash and quote are escaped; ParseQuoted takes the character after any backslash
// literally, so these round-trip.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string HexBytes(uint32_t type, const std::vector<uint8_t>& bytes) {
    // Binary is written as "hex:" and every other type as "hex(<lowercase hex type>):", for
    // example "hex(7):". All bytes go on one line with no continuation.
    std::string out = type == static_cast<uint32_t>(RegType::Binary) ? "hex:" : "hex(" + [&] {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x", type);
        return std::string(buf);
    }() + "):";
    // Room for two hex digits and the terminating NUL.
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        if (i > 0)
            out += ',';
        out += buf;
    }
    return out;
}

std::string ValueLine(const RegValue& v) {
    // An empty name is the default value, written as "@".
    std::string line = v.name.empty() ? "@=" : Quote(v.name) + "=";
    switch (v.type) {
    case RegType::String:
        // Control characters have no quoted form: keep such text as UTF-16 bytes.
        if (HasControlChar(v.text))
            line += HexBytes(static_cast<uint32_t>(RegType::String), Utf8ToUtf16Le(v.text));
        else
            line += Quote(v.text);
        break;
    case RegType::Dword: {
        char buf[32];
        // For example, 255 is written as "dword:000000ff".
        std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
        line += buf;
        break;
    }
    // Every other type is written from v.bytes, keeping its numeric type in the hex(...) prefix.
    default:
        line += HexBytes(static_cast<uint32_t>(v.type), v.bytes);
        break;
    }
    return line;
}

// The root gets a section only when it has values, but every other key always does. An empty key
// therefore survives a reload because CreatePath runs on its section line.
void SerializeKey(const RegKey& key, const std::string& path, bool isRoot, std::string& out) {
    if (!isRoot || !key.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const auto& v : key.values) {
            out += ValueLine(v);
            out += '\n';
        }
        out += '\n';
    }
    for (const auto& sub : key.subkeys)
        SerializeKey(*sub, path + "\\" + sub->name, false, out);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Parses a quoted string at the start of s; returns the rest after the closing quote.
bool ParseQuoted(std::string_view s, std::string& out, std::string_view& rest) {
    if (s.empty() || s.front() != '"')
        return false;
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        // Any backslash takes the next character literally, so "\n" gives 'n'; a backslash as the
        // last character fails.
        if (c == '\\') {
            if (i + 1 >= s.size())
                return false;
            out += s[++i];
        } else if (c == '"') {
            rest = s.substr(i + 1);
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// An empty list gives zero bytes. Each byte must be exactly two hex digits, and blanks around
// commas are allowed. A trailing comma fails because digits must follow it.
bool ParseHexList(std::string_view s, std::vector<uint8_t>& out) {
    out.clear();
    s = TrimRight(TrimLeft(s));
    if (s.empty())
        return true;
    size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const int hi = i < s.size() ? HexDigit(s[i]) : -1;
        const int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i += 2;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size())
            return true;
        if (s[i] != ',')
            return false;
        ++i;
    }
}

bool ParseData(std::string_view data, RegValue& v) {
    data = TrimRight(data);
    // Any text after the closing quote other than blanks makes the line fail.
    if (!data.empty() && data.front() == '"') {
        std::string_view rest;
        if (!ParseQuoted(data, v.text, rest) || !TrimLeft(rest).empty())
            return false;
        // A string ends at its first NUL, as in the hex(1) form it is written back in.
        v.text.resize(std::min(v.text.size(), v.text.find('\0')));
        v.type = RegType::String;
        return true;
    }
    // The prefixes passed in are lowercase, so only the data side is folded: "DWORD:1A" reads as
    // 26.
    auto startsWith = [&](std::string_view p) {
        if (data.size() < p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (LowerAscii(data[i]) != p[i])
                return false;
        return true;
    };
    if (startsWith("dword:")) {
        std::string_view digits = data.substr(6);
        // At most 8 digits, so the value cannot overflow 32 bits.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t value = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0)
                return false;
            value = value * 16 + static_cast<uint32_t>(d);
        }
        v.type = RegType::Dword;
        v.dword = value;
        return true;
    }
    uint32_t type = 0;
    std::string_view list;
    if (startsWith("hex:")) {
        type = static_cast<uint32_t>(RegType::Binary);
        list = data.substr(4);
    } else if (startsWith("hex(")) {
        const size_t close = data.find("):");
        // close == 4 means no type digits, and close > 12 allows at most 8 digits, so the type
        // fits in 32 bits. For "hex(7):00", close is 5 and the type is 7.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return false;
        for (size_t i = 4; i < close; ++i) {
            const int d = HexDigit(data[i]);
            if (d < 0)
                return false;
            type = type * 16 + static_cast<uint32_t>(d);
        }
        list = data.substr(close + 2);
    } else {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ParseHexList(list, bytes))
        return false;
    // A string in hex form is decoded from UTF-16LE. A hex dword of exactly 4 bytes is read as
    // little-endian, so 01,00,00,00 gives 1.
    if (type == static_cast<uint32_t>(RegType::String)) {
        v.type = RegType::String;
        v.text = Utf16LeToUtf8(bytes);
    } else if (type == static_cast<uint32_t>(RegType::Dword) && bytes.size() == 4) {
        v.type = RegType::Dword;
        // The cast keeps byte 3 from being shifted as an int into the sign bit when it is 0x80 or
        // more.
        v.dword = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    } else {
        // Any other type number is kept as it is with its raw bytes, so HexBytes writes it back
        // unchanged.
        v.type = static_cast<RegType>(type);
        v.bytes = std::move(bytes);
    }
    return true;
}

}  // namespace

bool RegNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Empty parts are dropped: "\\A\\\\B\\" gives {"A","B"}, and an empty path gives an empty vector,
// meaning the root itself.
std::vector<std::string> SplitRegPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A backslash would split the name into two keys when the path is read back.
bool IsValidKeyName(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos && !HasControlChar(name) &&
           name.find(']') == std::string_view::npos;
}

// Value names may be empty for the default value and may hold backslashes and quotes, since Quote
// escapes them.
bool IsValidValueName(std::string_view name) { return !HasControlChar(name); }

// Returns the first match; CreatePath never adds a second subkey whose name compares equal.
RegKey* RegKey::FindSubkey(std::string_view subName) const {
    for (const auto& k : subkeys)
        if (RegNameEquals(k->name, subName))
            return k.get();
    return nullptr;
}

RegKey* RegKey::FindPath(const std::vector<std::string>& path) {
    RegKey* key = this;
    for (const auto& part : path) {
        key = key->FindSubkey(part);
        if (!key)
            return nullptr;
    }
    return key;
}

// Reuses the non-const walk, which changes nothing.
const RegKey* RegKey::FindPath(const std::vector<std::string>& path) const {
    return const_cast<RegKey*>(this)->FindPath(path);
}

// Existing subkeys are reused whatever the case, keeping their stored spelling; missing ones are
// created with the given spelling. An empty path returns this key.
RegKey& RegKey::CreatePath(const std::vector<std::string>& path) {
    RegKey* key = this;
    for (const auto& part : path) {
        RegKey* sub = key->FindSubkey(part);
        if (!sub) {
            key->subkeys.push_back(std::make_unique<RegKey>(part));
            sub = key->subkeys.back().get();
        }
        key = sub;
    }
    return *key;
}

// An empty path names the root, which cannot be deleted. Erasing the owning pointer frees the
// whole subtree.
bool RegKey::DeletePath(const std::vector<std::string>& path) {
    if (path.empty())
        return false;
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegKey* parent = FindPath(parentPath);
    if (!parent)
        return false;
    auto& subs = parent->subkeys;
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if (RegNameEquals((*it)->name, path.back())) {
            subs.erase(it);
            return true;
        }
    }
    return false;
}

const RegValue* RegKey::FindValue(std::string_view valueName) const {
    for (const auto& v : values)
        if (RegNameEquals(v.name, valueName))
            return &v;
    return nullptr;
}

// Replacing keeps the stored spelling, so setting "PATH" over "Path" leaves "Path". New names are
// appended, so output keeps the order of first setting.
RegValue& RegKey::SetValue(RegValue value) {
    for (auto& v : values) {
        if (RegNameEquals(v.name, value.name)) {
            std::string keepName = std::move(v.name);
            v = std::move(value);
            v.name = std::move(keepName);
            return v;
        }
    }
    values.push_back(std::move(value));
    return values.back();
}

bool RegKey::DeleteValue(std::string_view valueName) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (RegNameEquals(it->name, valueName)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

bool ParseHiveText(std::string_view text, std::string_view rootName, RegKey& root, std::string* error,
                   std::vector<size_t>* skipped) {
    root = RegKey(std::string(rootName));
    // In lenient mode this records each line number once and returns true to continue. In strict
    // mode it fills the error and returns false, so the caller returns.
    auto fail = [&](size_t lineNo, const std::string& what) {
        if (skipped) {
            if (skipped->empty() || skipped->back() != lineNo)
                skipped->push_back(lineNo);
            return true;
        }
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // A UTF-8 byte order mark is skipped.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Empty or mark-only text is an empty hive and needs no header. On a strict failure, root
    // still holds the keys read before the bad line.
    if (text.empty())
        return true;

    bool seenHeader = false;
    RegKey* current = nullptr;
    size_t pos = 0;
    size_t lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string joined;
        std::string_view line = TrimRight(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // Errors in joined lines are reported at the line where the value began.
        const size_t firstLine = lineNo;
        // Long hex data continues on the next line after a trailing backslash.
        if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string_view::npos) {
            joined.assign(line.substr(0, line.size() - 1));
            while (pos < text.size()) {
                end = text.find('\n', pos);
                if (end == std::string_view::npos)
                    end = text.size();
                std::string_view next = TrimLeft(TrimRight(text.substr(pos, end - pos)));
                pos = end + 1;
                ++lineNo;
                const bool more = !next.empty() && next.back() == '\\';
                joined.append(more ? next.substr(0, next.size() - 1) : next);
                if (!more)
                    break;
            }
            line = joined;
        }
        std::string_view trimmed = TrimLeft(line);
        if (trimmed.empty() || trimmed.front() == ';')
            continue;
        // Blank and comment lines may come before the header, but the first other line must be the
        // header.
        if (!seenHeader) {
            seenHeader = true;
            if (trimmed == kHeaderV5 || trimmed == kHeaderV4)
                continue;
            // In lenient mode the line is then handled as content below.
            if (!fail(firstLine, "not a registry file"))
                return false;
            // Read leniently, a file whose header line is damaged still gives its other lines.
        }
        if (trimmed.front() == '[') {
            current = nullptr;  // the values of a damaged key line have nowhere to go
            // "[]" and the "[-...]" form are rejected as bad key lines.
            if (trimmed.back() != ']' || trimmed.size() < 3 || trimmed[1] == '-') {
                if (!fail(firstLine, "bad key line"))
                    return false;
                continue;
            }
            std::string_view path = trimmed.substr(1, trimmed.size() - 2);
            // The path must be rootName itself or rootName followed by a backslash, ignoring case.
            // With "HKEY_CURRENT_USER", "[HKEY_CURRENT_USER\\Software]" gives {"Software"}, and
            // "[HKEY_CURRENT_USERX]" is rejected.
            if (path.size() < rootName.size() || !RegNameEquals(path.substr(0, rootName.size()), rootName) ||
                (path.size() > rootName.size() && path[rootName.size()] != '\\')) {
                if (!fail(firstLine, "key outside " + std::string(rootName)))
                    return false;
                continue;
            }
            // Repeated sections for the same key merge into one node.
            current = &root.CreatePath(SplitRegPath(path.substr(rootName.size())));
            continue;
        }
        // After a damaged key line, current is null, so each of its value lines counts as a
        // separate failure.
        if (!current) {
            if (!fail(firstLine, "value before any key"))
                return false;
            continue;
        }
        RegValue value;
        std::string_view rest;
        const char* wrong = nullptr;
        if (trimmed.front() == '@') {
            rest = TrimLeft(trimmed.substr(1));
        } else if (!ParseQuoted(trimmed, value.name, rest)) {
            wrong = "bad value name";
        }
        rest = TrimLeft(rest);
        if (!wrong && (rest.empty() || rest.front() != '='))
            wrong = "missing '='";
        if (!wrong && !ParseData(TrimLeft(rest.substr(1)), value))
            wrong = "bad value data";
        if (wrong) {
            if (!fail(firstLine, wrong))
                return false;
            continue;
        }
        // When a value name repeats, the later line replaces the earlier one.
        current->SetValue(std::move(value));
    }
    // Text holding only blank and comment lines has no header. It fails in strict mode; lenient
    // mode records the last line number.
    if (!seenHeader)
        return fail(lineNo, "not a registry file");
    return true;
}

}  // namespace

bool ParseHive(std::string_view text, std::string_view rootName, RegKey& root, std::string* error) {
    return ParseHiveText(text, rootName, root, error, nullptr);
}

// A local vector stands in when the caller passes none, so fail still continues. In this mode the
// parse always runs to the end.
void ParseHiveLeniently(std::string_view text, std::string_view rootName, RegKey& root,
                        std::vector<size_t>* skipped) {
    std::vector<size_t> lines;
    ParseHiveText(text, rootName, root, nullptr, skipped ? skipped : &lines);
}

std::string SerializeHive(const RegKey& root, std::string_view rootName) {
    // A blank line separates the header from the first key section.
    std::string out(kHeaderV5);
    out += "\n\n";
    SerializeKey(root, std::string(rootName), true, out);
    return out;
}

}  // namespace platform
