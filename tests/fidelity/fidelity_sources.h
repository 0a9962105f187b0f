// Generated sources that hold what a conversion should keep (tags with non-ASCII
// values, a cover, two sound tracks, text subtitles, chapters, rotated pictures),
// and independent readers of the results: mediainfo and ffprobe.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

namespace fidelitytest {

// The tag values every source carries.
extern const char* const kTitle;
extern const char* const kArtist;
extern const char* const kAlbum;
extern const char* const kGenre;
extern const char* const kComposer;
extern const char* const kChapterTitles[3];

// 3 s, 320x240 dark blue H.264; English stereo (default) and German mono AAC with
// titles; an SRT (English, "Hello" from 0.5 s to 2.5 s) and an ASS track (German);
// chapters at 0, 1 and 2 s; the tags; a PNG cover attachment; a location tag. MKV.
std::string FilmSource();
// 3 s FLAC with the tags and a PNG cover.
std::string SongSource();
// A phone-like clip: 320x180 black with a red square in the stored top-left
// corner, a display rotation of 90 or 270 degrees, or a mirrored matrix (0);
// with location and device tags. MOV.
std::string PhoneSource(int rotation);
// An SRT file with one line ("Extra") from 0.2 s to 1.0 s.
std::string ExtraSubtitleFile();

// mediainfo's tracks ("@type" General, Video, Audio, Text, Image, Menu).
QJsonArray MediaInfoTracks(const std::string& path);
QJsonObject MediaInfoGeneral(const std::string& path);
// Whether a value appears under any key of a mediainfo track (its "extra" included).
bool MediaInfoHolds(const QJsonObject& track, const std::string& value);
// ffprobe's streams, chapters and format.
QJsonObject FfProbe(const std::string& path);
int CountStreams(const QJsonObject& probe, const std::string& type, bool pictures = false);
// A tag of the format or, when absent, of the first stream, by key without regard to case.
std::string ProbedTag(const QJsonObject& probe, const std::string& key);

// One decoded picture, as stored (no automatic turning), in RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool IsRed(int x, int y) const;
    // Pixels brighter than 200 in all three colours inside the rectangle.
    int WhitePixels(int x0, int y0, int x1, int y1) const;
};
Picture PictureAt(const std::string& path, double seconds);

}  // namespace fidelitytest
