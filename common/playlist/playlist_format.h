// Readers and writers of the three playlist file kinds, chosen by extension:
// ".play" (XML with what the player learnt about each entry), ".m3u" (paths,
// one a line; ".m3u8" is the same) and ".pls" (an initialisation file).
//
// Every reader also has an entry point on bytes, so that it can be driven
// without a file.
#pragma once

#include "common/playlist/playlist_data.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace playlist {

// Playlist files above this size or with more entries are not read.
constexpr size_t kMaxPlaylistFileSize = 64u * 1024 * 1024;
constexpr int kMaxPlaylistEntries = 1000000;

class PlaylistFormat {
public:
    virtual ~PlaylistFormat() = default;
    // Appends the file's entries to `data`: 0, or -1 when the file is missing or
    // cannot be read or parsed (what was read is then to be discarded).
    virtual int Read(const std::string& path, PlaylistData& data) const;
    // Replaces the file as a whole (temporary file, then rename): 0 or -1.
    virtual int Write(const std::string& path, const PlaylistData& data) const = 0;
    // The file's bytes; `folder` resolves relative entries ("" keeps them).
    virtual int Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const = 0;
};

class PlayPlaylistFormat final : public PlaylistFormat {
public:
    int Read(const std::string& path, PlaylistData& data) const override;
    int Write(const std::string& path, const PlaylistData& data) const override;
    int Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const override;
    // The document exactly as Write stores it.
    static std::string Format(const PlaylistData& data);
};

class M3uPlaylistFormat final : public PlaylistFormat {
public:
    int Write(const std::string& path, const PlaylistData& data) const override;
    int Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const override;
};

class PlsPlaylistFormat final : public PlaylistFormat {
public:
    int Write(const std::string& path, const PlaylistData& data) const override;
    int Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const override;
    // `existing` with its "Playlist" section replaced by the entries.
    static std::string Format(std::string_view existing, const PlaylistData& data);
};

// The kind for the path's extension (".play", ".m3u", ".m3u8", ".pls", letter
// case ignored), or null.
std::unique_ptr<PlaylistFormat> CreatePlaylistFormat(const std::string& path);
bool IsPlaylistFile(const std::string& path);

// The whole file when it is a regular file of at most kMaxPlaylistFileSize bytes.
bool ReadPlaylistBytes(const std::string& path, std::string& bytes);
// The same file opened for reading, or null; the caller closes it.
std::FILE* OpenPlaylistFile(const std::string& path);
// The absolute folder of a playlist file, against which relative entries resolve.
std::string FolderOfPlaylist(const std::string& path);

// Plain entry points for whole files and for bytes, by kind.
int ReadPlayPlaylist(std::string_view bytes, PlaylistData& data);
int ReadM3uPlaylist(std::string_view bytes, const std::string& folder, PlaylistData& data);
int ReadPlsPlaylist(std::string_view bytes, const std::string& folder, PlaylistData& data);

}  // namespace playlist
