// Text helpers of the path-list playlists (".m3u", ".pls").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace playlist {

// The lines of `bytes`, split at LF with a CR before it dropped.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// A line as UTF-8: unchanged when it is valid UTF-8, else read as Windows-1252
// (playlists written on Windows in the ANSI code page).
std::string LineToUtf8(std::string_view line);

// Trims blanks, tabs and the other ASCII white space at both ends.
std::string_view TrimSpace(std::string_view text);

// "scheme://...": a URL rather than a file path.
bool IsUrl(const std::string& entry);

// A relative path joined to `folder`; URLs, absolute paths and "X:" drive
// paths stay as they are, as does everything when `folder` is empty.
std::string ResolveEntryPath(const std::string& entry, const std::string& folder);

// A path a person gave (on the command line, by a drop) made absolute against
// `folder`, their working folder: a relative path is joined to it without its
// "." parts and repeated slashes (".." stays: it may follow a symbolic link).
// URLs and absolute paths stay as they are, as does everything when `folder`
// is empty.
std::string AbsoluteGivenPath(const std::string& path, const std::string& folder);

// A length in seconds as playlist files give it ("#EXTINF:213,", "Length1=213",
// "12.5") in microseconds; 0 for none, a negative one (-1: unknown, a stream)
// and anything that is not a number. Up to about a year.
int64_t SecondsToDuration(std::string_view text);

// Lower-case ASCII comparison.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace playlist
