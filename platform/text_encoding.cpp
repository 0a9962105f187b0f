/*
 * Converts bytes of unknown encoding to UTF-8: a UTF-16 byte-order mark selects the UTF-16
 * decoder, bytes that already form UTF-8 sequences pass through, and anything else is taken as
 * Latin-1 with each byte one code point. AppendUtf8 is the encoder every path shares.
 */
#include "platform/text_encoding.h"

namespace platform {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
    // Example: U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(std::string_view bytes, bool little) {
    std::string out;
    // Starts at 2 to skip the byte-order mark; an odd trailing byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        char32_t c = static_cast<char32_t>(lo | (hi << 8));
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const auto lo2 = static_cast<unsigned char>(bytes[little ? i + 2 : i + 3]);
            const auto hi2 = static_cast<unsigned char>(bytes[little ? i + 3 : i + 2]);
            const char32_t low = static_cast<char32_t>(lo2 | (hi2 << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
                // high surrogate without a low one is written as its own three-byte sequence.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of continuation bytes: 110xxxxx one, 1110xxxx
        // two, 11110xxx three; a stray continuation byte or 0xF8 and above gives -1.
        const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence running past the end fails, so text cut inside a character is not taken as
        // UTF-8.
        if (more < 0 || i + static_cast<size_t>(more) >= text.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

std::string TextAsUtf8(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            return Utf16ToUtf8(bytes, b0 == 0xFF);
    }
    if (IsUtf8(bytes))
        return std::string(bytes);
    std::string out;
    for (const char c : bytes)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace platform
