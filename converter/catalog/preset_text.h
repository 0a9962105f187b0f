// A text field of a preset record: room for 64 UTF-16 code units with the terminator,
// so at most 63 units of text. The text is kept as UTF-8 in a fixed buffer sized for
// the worst case (three bytes per unit), which keeps the record a plain fixed-size value.
//
// Longer text (from MediaFormats.xml or a dialog) is cut after the last whole character
// that fits: never inside a UTF-8 sequence, and never between the two halves of a
// character outside the Basic Multilingual Plane (which takes two units). Text ends at
// an embedded NUL, and malformed UTF-8 bytes become U+FFFD, so the field always holds
// valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace catalog {

class PresetText {
public:
    static constexpr std::size_t kUnits = 64;               // with the terminator
    static constexpr std::size_t kMaxUnits = kUnits - 1;    // text proper
    static constexpr std::size_t kMaxBytes = kMaxUnits * 3; // UTF-8 worst case

    PresetText() = default;
    PresetText(std::string_view text) { Assign(text); }  // NOLINT: implicit by design
    PresetText(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }
    PresetText(const std::string& text) { Assign(text); }

    // Stores `text`, cut as described above. Returns false when the text had to be
    // cut or repaired, true when it was taken as it is.
    bool Assign(std::string_view text);

    std::string_view view() const { return {bytes_, size_}; }
    std::string str() const { return std::string(view()); }
    const char* c_str() const { return bytes_; }
    bool empty() const { return size_ == 0; }

    // Length in UTF-16 code units (at most kMaxUnits).
    std::size_t Utf16Length() const;

    friend bool operator==(const PresetText& a, const PresetText& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const PresetText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const PresetText& a, const char* b) {
        return a.view() == std::string_view(b ? b : "");
    }
    friend bool operator==(const PresetText& a, const std::string& b) { return a.view() == b; }

private:
    char bytes_[kMaxBytes + 1] = {};  // zero-filled after the text
    uint8_t size_ = 0;
};

static_assert(PresetText::kMaxBytes <= 255, "size_ is one byte");

// The UTF-8 text cut to at most `maxUnits` UTF-16 code units by the rule above.
std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits, bool* changed = nullptr);

}  // namespace catalog
