// What the Tulmek tests share: running the tool, generated clips, and looking at
// outputs with ffprobe and ffmpeg.
#pragma once

#include "test_support.h"

#include <sys/types.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tulmektest {

std::string TulmekPath();
std::string PresetsDir();
testsupport::RunResult RunTulmek(const std::vector<std::string>& args);

// Generated sources.
std::string SmallClip();              // 1 s, 176x144 at 25 fps H.264, 44.1 kHz stereo AAC, MP4
std::string ColourClip();             // 2 s, 160x120 at 25 fps: red for 1 s, then blue; with a tone; MP4
std::string SyncClip();               // 20 s, 320x240 at 25 fps H.264 + AAC stereo, MP4
std::string OddSizeClip();            // 1 s, 161x121, MKV
std::string VariableRateClip();       // 3 s of irregularly spaced frames with audio, MKV
std::string CoverArtSong();           // 2 s MP3 with an attached picture

struct ProbedStream {
    std::string type, codec, profile, tag;
    int width = 0, height = 0;
    std::string frameRate;   // r_frame_rate, such as "25/1"
    std::string averageRate; // avg_frame_rate
    int sampleRate = 0, channels = 0;
    double duration = 0;
    int frames = 0;
    bool coverArt = false;   // an attached picture, not a picture track
};

struct Probed {
    bool ok = false;
    std::string formatName;
    double duration = 0;
    std::map<std::string, std::string> tags;  // format tags, keys in lower case
    std::vector<ProbedStream> streams;
    // Picture tracks leave cover art out.
    const ProbedStream* Video() const;
    const ProbedStream* Audio() const;
    int Count(const std::string& type) const;
};

// ffprobe's view of a file; with countFrames the frames are decoded and counted.
Probed Probe(const std::string& path, bool countFrames = false);

// Root mean square of the audio, decoded to mono 16-bit.
double AudioLevel(const std::string& path);
// Colour of one pixel of the first picture of a file.
std::array<int, 3> PixelAt(const std::string& path, int x, int y);
// PSNR (dB) of the first video stream of `path` against `reference`.
double Psnr(const std::string& path, const std::string& reference);

// A tool run in the background, for tests that act while it works.
class ToolProcess {
public:
    explicit ToolProcess(const std::vector<std::string>& argv);
    ~ToolProcess();
    pid_t pid() const { return pid_; }
    void Signal(int signal);
    // Exit code, -1 when killed by a signal.
    int Wait();

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = 0;
};

}  // namespace tulmektest
