/*
 * Takes back entries from a damaged ".play" playlist. SalvagePlayEntries parses the whole text
 * first and, when that fails, parses each complete "<Play" element on its own inside a "<Plays>"
 * wrapper. RecoverPlaylistFile calls it only after a normal read of the file fails, keeps the
 * damaged file aside, writes the salvaged entries in its place and builds the notice for the user.
 */
#include "player/playlist/playlist_salvage.h"

#include "common/playlist/playlist_format.h"
#include "platform/damaged_file.h"

#include <QString>

#include <filesystem>

namespace fs = std::filesystem;

namespace playlist {
namespace {

// UTF-16 with a byte-order mark as UTF-8; anything else as it is.
std::string AsUtf8(std::string_view bytes) {
    // Fewer than two bytes cannot hold a byte-order mark, so they pass through unchanged.
    if (bytes.size() < 2)
        return std::string(bytes);
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE, big = b0 == 0xFE && b1 == 0xFF;
    if (!little && !big)
        return std::string(bytes);
    std::u16string units;
    // Bytes are taken in pairs after the two-byte mark, and an odd last byte is dropped; the
    // little-endian pair 0x41 0x00 gives lo 0x41, hi 0 and the unit 0x0041.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return QString::fromStdU16String(units).toStdString();
}

bool IsPlayStart(const std::string& text, size_t at) {
    const size_t next = at + 5;  // after "<Play"
    return next < text.size() && (text[next] == ' ' || text[next] == '>' || text[next] == '\t' ||
                                  text[next] == '\r' || text[next] == '\n' || text[next] == '/');
}

}  // namespace

int SalvagePlayEntries(std::string_view bytes, PlaylistData& data) {
    const std::string text = AsUtf8(bytes);
    const PlayPlaylistFormat format;
    PlaylistData whole;
    // A document that parses whole skips the element scan.
    if (format.Parse(text, "", whole) == 0) {
        for (PlaylistItem& item : whole.Items())
            data.Add(std::move(item));
        return whole.Count();
    }
    // Element by element: each "Play" with its closing tag read as a document of its own.
    int count = 0;
    size_t at = 0;
    while ((at = text.find("<Play", at)) != std::string::npos) {
        // Requiring whitespace, '>' or '/' after "<Play" keeps "<Plays" and other longer names
        // from counting as a start.
        if (!IsPlayStart(text, at)) {
            at += 5;
            continue;
        }
        const size_t end = text.find("</Play>", at);
        // If the next real start tag comes before this closing tag, this element was cut short and
        // the closing tag belongs to a later element.
        size_t next = text.find("<Play", at + 5);
        while (next != std::string::npos && !IsPlayStart(text, next))
            next = text.find("<Play", next + 5);
        if (end == std::string::npos)
            break;
        if (next != std::string::npos && next < end) {  // this one is cut: go on with the next
            at = next;
            continue;
        }
        PlaylistData one;
        // end + 7 - at takes the element through its 7-character closing tag; the wrapper makes
        // the piece a document of its own.
        const std::string piece = "<Plays>" + text.substr(at, end + 7 - at) + "</Plays>";
        // An element that fails to parse, or whose entries would take the count past
        // kMaxPlaylistEntries, is skipped and the scan goes on after it.
        if (format.Parse(piece, "", one) == 0 && count + one.Count() <= kMaxPlaylistEntries)
            for (PlaylistItem& item : one.Items()) {
                data.Add(std::move(item));
                ++count;
            }
        at = end + 7;
    }
    return count;
}

PlaylistRecovery RecoverPlaylistFile(const std::string& path) {
    PlaylistRecovery result;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing path, a non-file, an empty file or a failed size query leaves nothing to recover
    // and returns the default result.
    if (!fs::is_regular_file(status) || fs::file_size(path, ec) == 0 || ec)
        return result;
    PlaylistData data;
    if (PlayPlaylistFormat().Read(path, data) == 0)
        return result;
    result.damaged = true;
    std::string bytes;
    PlaylistData salvaged;
    if (ReadPlaylistBytes(path, bytes))
        result.recovered = SalvagePlayEntries(bytes, salvaged);
    fs::path kept;
    std::string error;
    // The file is replaced only after the damaged one has been kept aside; otherwise it stays as
    // it is and only the notice tells of it.
    if (platform::KeepDamagedFile(path, &kept, &error)) {
        result.keptAs = kept.string();
        // What was salvaged takes the damaged file's place (the damaged one is kept).
        PlayPlaylistFormat().Write(path, salvaged);
        result.notice = "The playlist \"" + path + "\" was damaged. " + std::to_string(result.recovered) +
                        (result.recovered == 1 ? " entry was" : " entries were") +
                        " recovered; the damaged file is kept as \"" + result.keptAs + "\".";
    } else {
        result.notice = "The playlist \"" + path + "\" is damaged and could not be kept aside (" + error +
                        "); it is not written over.";
    }
    return result;
}

}  // namespace playlist
