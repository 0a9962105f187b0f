/*
 * Checks UTF-8 text and trims it to a budget of UTF-16 code units, then stores it in PresetText's
 * fixed buffer. CutToUtf16Units walks the text one sequence at a time with ValidSequenceLength,
 * replacing each malformed byte by U+FFFD and counting four-byte sequences as two units. Assign
 * zeroes the buffer and copies the result in, and Utf16Length recounts the units from the lead
 * bytes.
 */
#include "converter/catalog/preset_text.h"

#include <cstring>

namespace catalog {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is malformed
// (overlong forms, surrogate code points and values above U+10FFFF are malformed).
std::size_t ValidSequenceLength(std::string_view s) {
    // s[0] is read before any size check, so callers must pass a non-empty view.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t len = 0;
    uint32_t cp = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 would go past
    // U+10FFFF, so both ranges are rejected here.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Example: E0 80 80 decodes to 0, below 0x800, so this overlong three-byte form is rejected.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits, bool* changed) {
    std::string out;
    bool same = true;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') {
            same = false;
            break;
        }
        std::size_t len = ValidSequenceLength(text.substr(i));
        // A malformed byte costs one unit and advances one byte: C3 41 gives U+FFFD and then "A",
        // since 41 is no continuation byte.
        std::string_view piece = len ? text.substr(i, len) : std::string_view(kReplacement, 3);
        std::size_t pieceUnits = len == 4 ? 2 : 1;
        // The budget is checked before appending, so a character that would need units 63 and 64
        // is dropped whole.
        if (units + pieceUnits > maxUnits) {
            same = false;
            break;
        }
        if (!len)
            same = false;
        out.append(piece);
        units += pieceUnits;
        i += len ? len : 1;
    }
    if (changed)
        *changed = !same;
    return out;
}

bool PresetText::Assign(std::string_view text) {
    bool changed = false;
    std::string cut = CutToUtf16Units(text, kMaxUnits, &changed);
    // No unit takes more than three bytes, so the cut fits in kMaxBytes; zeroing first keeps every
    // byte after the text zero, and c_str() stays terminated.
    std::memset(bytes_, 0, sizeof bytes_);
    std::memcpy(bytes_, cut.data(), cut.size());
    size_ = static_cast<uint8_t>(cut.size());
    return !changed;
}

std::size_t PresetText::Utf16Length() const {
    std::size_t units = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        const auto b = static_cast<unsigned char>(bytes_[i]);
        // Only lead bytes are counted, and a lead of 0xF0 or more starts a four-byte sequence,
        // which is two units.
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace catalog
