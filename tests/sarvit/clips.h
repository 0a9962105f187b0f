// Media files for the prober's tests, generated with ffmpeg once per build tree.
#pragma once

#include <string>

#include "test_support.h"

namespace sarvitclips {

// A two-second 160x120 test pattern with a 440 Hz tone, using MPEG-2 video and MP2 audio in a VOB
// (MPEG program stream) file.
inline std::string Mpeg2Program() {
    return testsupport::MakeClip(
        "mpeg2_mp2.mpg", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "mpeg2video", "-c:a", "mp2",
                          "-f", "vob"});
}

inline std::string Vp8Vorbis() {
    // -shortest ends the file with the shorter of the two inputs.
    return testsupport::MakeClip(
        "vp8_vorbis.webm", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "libvpx", "-c:a",
                            "libvorbis", "-shortest"});
}

inline std::string CoverPicture() {
    // A single 64x64 frame, used as the cover picture below.
    return testsupport::MakeClip("cover_64.png",
                                 {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=1", "-frames:v", "1"});
}

// An MP3 with tags and an embedded cover picture.
inline std::string Mp3WithCover() {
    // The cover is made first because the MP3's ffmpeg command reads it as its second input.
    const std::string cover = CoverPicture();
    // Both inputs are mapped and the picture is marked as an attached picture; the title mixes
    // non-ASCII letters, an ampersand, angle brackets and double quotes.
    return testsupport::MakeClip(
        "tagged_cover.mp3",
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-i", cover, "-map", "0", "-map",
         "1", "-c:a", "libmp3lame", "-b:a", "64k", "-c:v", "png", "-disposition:v", "attached_pic", "-metadata",
         "title=Grüße & <Tags> \"quoted\"", "-metadata", "artist=Some Singer", "-metadata", "album=An Album",
         "-metadata", "genre=Pop", "-metadata", "date=2011-05-03", "-metadata", "track=4/12", "-metadata",
         "copyright=(c) 2011", "-metadata", "comment=Nice"});
}

inline std::string Png() {
    // ffmpeg picks the image format from the file extension; one frame is written.
    return testsupport::MakeClip("picture.png", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1"});
}

inline std::string Jpeg() {
    return testsupport::MakeClip("picture.jpg", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1"});
}

inline std::string Gif() {
    return testsupport::MakeClip("picture.gif", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1", "-frames:v", "1"});
}

inline std::string AnimatedGif() {
    // Twenty frames: two seconds at ten frames per second.
    return testsupport::MakeClip("animated.gif", {"-f", "lavfi", "-i", "testsrc=size=80x60:rate=10:duration=2"});
}

inline std::string MotionJpegAvi() {
    // Motion JPEG video in an AVI file, with no audio.
    return testsupport::MakeClip("mjpeg.avi",
                                 {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mjpeg"});
}

// An H.264 elementary stream: no container times or rates at all.
inline std::string RawH264() {
    // "-f h264" writes the bare encoded stream with no container around it.
    return testsupport::MakeClip("raw.h264", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                                              "-c:v", "libx264", "-preset", "ultrafast", "-f", "h264"});
}

}  // namespace sarvitclips
