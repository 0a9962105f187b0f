// Sources as phones, music libraries and films make them: a video stored
// landscape with a display rotation, songs with a cover picture, a film with
// several named tracks, subtitles and chapters. Made with ffmpeg once per build tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "test_support.h"

namespace sourceclips {

// A file beside the clips, written once and whole (test programs run in parallel).
inline std::string ClipFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path dir = std::filesystem::path(testsupport::BuildRoot()) / "test-clips";
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / name;
    if (!std::filesystem::exists(out)) {
        const std::string part = out.string() + "." + std::to_string(::getpid());
        testsupport::WriteFile(part, bytes);
        std::filesystem::rename(part, out);
    }
    return out.string();
}

// Stored 160x90 on blue: a red square in the top-left corner, a green one in
// the top-right corner, so any turn or flip shows where they land.
inline std::string MarkedLandscape() {
    return testsupport::MakeClip(
        "marked_landscape.mp4",
        {"-f", "lavfi", "-i",
         "color=c=blue:size=160x90:rate=25:duration=3,"
         "drawbox=x=0:y=0:w=24:h=24:color=red:t=fill,drawbox=x=136:y=0:w=24:h=24:color=lime:t=fill",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// The marked clip with a display rotation, set the way ffmpeg 5.1 can: a stream
// copy with the "rotate" tag. The matrix it writes turns the picture
// anticlockwise by the tag's angle, and players (mpv, ffmpeg itself) show it so:
// "rotate=270" is a phone's portrait video, turned 90 degrees clockwise.
inline std::string MarkedRotated(int degrees) {
    const std::string base = MarkedLandscape();
    return testsupport::MakeClip("marked_rotate" + std::to_string(degrees) + ".mp4",
                                 {"-i", base, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(degrees)});
}

// The marked clip whose display matrix flips it left to right (a front camera's
// "mirror"): the track header's matrix written as a = -1, d = 1, x = width.
inline std::string MarkedMirrored() {
    std::string bytes = testsupport::ReadFile(MarkedLandscape());
    const size_t tkhd = bytes.find("tkhd", bytes.find("moov"));
    if (tkhd == std::string::npos || tkhd < 4)
        throw std::runtime_error("no track header in the marked clip");
    const bool wide = static_cast<unsigned char>(bytes[tkhd + 4]) == 1;  // version 1: 64-bit times
    const size_t matrix = tkhd + 4 + 4 + (wide ? 32 : 20) + 8 + 8;
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    const uint32_t values[9] = {0xFFFF0000u, 0, 0, 0, 0x00010000u, 0, 160u << 16, 0, 0x40000000u};
    for (int i = 0; i < 9; ++i)
        put(matrix + 4 * static_cast<size_t>(i), values[i]);
    return ClipFile("marked_mirrored.mp4", bytes);
}

// A 64x64 picture in four coloured quarters (red, lime / blue, yellow): what a
// cover thumbnail must show.
inline std::string QuarteredCover() {
    return testsupport::MakeClip(
        "quartered_cover.png",
        {"-f", "lavfi", "-i",
         "color=c=red:size=64x64,drawbox=x=32:y=0:w=32:h=32:color=lime:t=fill,"
         "drawbox=x=0:y=32:w=32:h=32:color=blue:t=fill,drawbox=x=32:y=32:w=32:h=32:color=yellow:t=fill",
         "-frames:v", "1"});
}

// A song with the quartered cover attached, in the container named by `ext`
// ("mp3", "flac", "m4a").
inline std::string SongWithCover(const std::string& ext) {
    const std::string cover = QuarteredCover();
    const std::string codec = ext == "mp3" ? "libmp3lame" : ext == "flac" ? "flac" : "aac";
    return testsupport::MakeClip(
        "song_cover." + ext,
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-i", cover, "-map", "0", "-map",
         "1", "-c:a", codec, "-c:v", "png", "-disposition:v", "attached_pic", "-metadata", "title=Cover Song"});
}

// A song whose attached picture does not decode: the MP3 with the quartered
// cover, the picture's header overwritten with noise (its length kept).
inline std::string SongWithBrokenCover() {
    std::string bytes = testsupport::ReadFile(SongWithCover("mp3"));
    const size_t png = bytes.find("\x89PNG");
    if (png == std::string::npos)
        throw std::runtime_error("no cover in the song");
    for (size_t k = 0; k < 40; ++k)
        bytes[png + 8 + k] = static_cast<char>((k * 37 + 11) & 0xFF);
    return ClipFile("song_broken_cover.mp3", bytes);
}

// A film: video, an English and a German audio track with names, a forced
// English subtitle track and three chapters with titles.
inline std::string FilmWithTracks() {
    const std::string srt = ClipFile("film_subtitles.srt",
                           "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n"
                           "2\n00:00:02,000 --> 00:00:02,800\nGrüße\n\n");
    const std::string chapters = ClipFile("film_chapters.txt",
                           ";FFMETADATA1\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Anfang – Grüße\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Middle & <\"more\">\n"
                           "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=End\n");
    return testsupport::MakeClip(
        "film_tracks.mkv",
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000:duration=3", "-f", "lavfi", "-i",
         "sine=frequency=660:sample_rate=48000:duration=3", "-i", srt, "-i", chapters, "-map", "0:v", "-map", "1:a",
         "-map", "2:a", "-map", "3:s", "-map_chapters", "4", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
         "libvorbis", "-c:s", "srt", "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English Stereo",
         "-metadata:s:a:1", "language=ger", "-metadata:s:a:1", "title=Deutsch – \"Kommentar\" & mehr",
         "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=Signs & Songs", "-disposition:a:0", "default",
         "-disposition:a:1", "0", "-disposition:s:0", "forced"});
}

}  // namespace sourceclips
