/*
 * Test support for the tool. It locates the tool and its preset directory, runs the tool, and
 * builds named input clips through MakeClip from ffmpeg's lavfi test sources. Results are read
 * back with ffprobe and ffmpeg: Probe parses ffprobe's flat output into a Probed with one
 * ProbedStream per stream index, and AudioLevel, PixelAt and Psnr decode a file to measure
 * loudness, a pixel colour or similarity. ToolProcess starts a command in the background with its
 * standard streams on /dev/null so a test can signal it. Wait reaps the process once, and the
 * destructor kills and reaps a process that was never waited for.
 */
#include "tulmek_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The process environment, handed unchanged to posix_spawn.
extern char** environ;

namespace tulmektest {

using testsupport::MakeClip;
using testsupport::Run;

std::string TulmekPath() { return testsupport::ToolPath("Tulmek"); }
std::string PresetsDir() { return testsupport::BuildRoot() + "/Orvane/Presets"; }

// The tool's path becomes argv[0], with the caller's arguments after it.
testsupport::RunResult RunTulmek(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TulmekPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
}

// A one-second 176x144, 25 fps test pattern with a 440 Hz tone in stereo at 44100 Hz. -shortest
// ends the file at the shorter of the two streams.
std::string SmallClip() {
    return MakeClip("tulmek_small_1s.mp4",
                    {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=1", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", "-c:v", "libx264", "-preset",
                     "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// The first second is red and the second blue, joined by concat, so a pixel read tells which half
// a frame came from. -g 10 puts a keyframe every 10 frames (0.4 s), and the 2 s tone matches the
// joined video's length.
std::string ColourClip() {
    return MakeClip("tulmek_colours_2s.mp4",
                    {"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=1", "-f", "lavfi", "-i",
                     "color=c=blue:s=160x120:r=25:d=1", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=44100:duration=2", "-filter_complex",
                     "[0:v][1:v]concat=n=2:v=1:a=0[v]", "-map", "[v]", "-map", "2:a", "-ac", "2", "-c:v", "libx264",
                     "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// Same pattern and tone as SmallClip but 320x240 and 20 seconds long.
std::string SyncClip() {
    return MakeClip("tulmek_sync_20s.mp4",
                    {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=20", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2", "-c:v", "libx264", "-preset",
                     "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// Odd width and height (161x121), lossless ffv1 video only, in Matroska.
std::string OddSizeClip() {
    return MakeClip("tulmek_odd_161x121.mkv",
                    {"-f", "lavfi", "-i", "testsrc=size=161x121:rate=25:duration=1", "-c:v", "ffv1"});
}

// select keeps frame n unless n mod 3 is 1. From frames 0 to 6 it keeps 0, 2, 3, 5, 6, with gaps
// of 80, 40, 80 and 40 ms. The commas are escaped so the filter parser doesn't split the
// expression there.
std::string VariableRateClip() {
    // Every third frame dropped: frames 40 ms and 80 ms apart, kept as variable rate.
    return MakeClip("tulmek_vfr_3s.mkv",
                    {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=3", "-vf", "select='not(eq(mod(n\\,3)\\,1))'",
                     "-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                     "libvorbis"});
}

// Built in two steps. A single 64x64 green PNG is made first, then muxed into an MP3 as an
// attached picture with ID3v2.3 tags. Probe flags that stream as coverArt, so Video() and Count()
// ignore it.
std::string CoverArtSong() {
    std::string cover = MakeClip("tulmek_cover.png", {"-f", "lavfi", "-i", "color=c=green:s=64x64:d=1", "-frames:v", "1"});
    return MakeClip("tulmek_cover_song.mp3",
                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-i", cover, "-map",
                     "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic",
                     "-id3v2_version", "3"});
}

// ---------------------------------------------------------------- probing

namespace {

// The flat writer quotes string values. One surrounding pair is removed, while a lone '"' (size
// below 2) is returned unchanged.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

// atoi/atof return 0 for text they cannot parse, so values like "N/A" become 0.
int ToInt(const std::string& v) { return std::atoi(v.c_str()); }
double ToDouble(const std::string& v) { return std::atof(v.c_str()); }

// The cast to unsigned char keeps tolower defined for bytes above 127. Tag keys are lowercased so
// lookups don't depend on the case ffprobe reports.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// First video stream in index order that is not an attached picture; nullptr if there is none.
const ProbedStream* Probed::Video() const {
    for (const auto& s : streams)
        if (s.type == "video" && !s.coverArt)
            return &s;
    return nullptr;
}

// First audio stream in index order; nullptr if there is none.
const ProbedStream* Probed::Audio() const {
    for (const auto& s : streams)
        if (s.type == "audio")
            return &s;
    return nullptr;
}

// Counts streams of the given codec_type, leaving attached pictures out.
int Probed::Count(const std::string& type) const {
    return static_cast<int>(
        std::count_if(streams.begin(), streams.end(), [&](const auto& s) { return s.type == type && !s.coverArt; }));
}

Probed Probe(const std::string& path, bool countFrames) {
    std::vector<std::string> argv{"ffprobe", "-v", "error"};
    // Makes ffprobe decode every frame to fill nb_read_frames, which is slower than reading
    // headers only.
    if (countFrames)
        argv.push_back("-count_frames");
    // -of flat prints one key=value line per entry, e.g. streams.stream.0.codec_name="h264".
    argv.insert(argv.end(), {"-show_entries",
                             "format=format_name,duration:format_tags:stream=index,codec_type,codec_name,profile,"
                             "codec_tag_string,width,height,r_frame_rate,avg_frame_rate,sample_rate,channels,duration,"
                             "nb_read_frames:stream_disposition=attached_pic",
                             "-of", "flat", path});
    testsupport::RunResult r = Run(argv);
    Probed p;
    // A failed ffprobe run yields ok == false with all fields at their defaults.
    if (r.exitCode != 0)
        return p;
    p.ok = true;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines without '=' carry no entry and are skipped.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        std::string value = Unquote(line.substr(eq + 1));
        if (key == "format.format_name")
            p.formatName = value;
        else if (key == "format.duration")
            p.duration = ToDouble(value);
        else if (key.rfind("format.tags.", 0) == 0)
            p.tags[Lower(key.substr(12))] = value;
        else if (key.rfind("streams.stream.", 0) == 0) {
            // 15 is the length of "streams.stream.". For example
            // "streams.stream.1.disposition.attached_pic" gives index 1 and field
            // "disposition.attached_pic".
            size_t dot = key.find('.', 15);
            size_t index = static_cast<size_t>(ToInt(key.substr(15, dot - 15)));
            std::string field = key.substr(dot + 1);
            // The vector grows on demand and is indexed by ffprobe's stream index, so output in
            // any order lands in the right slot.
            if (p.streams.size() <= index)
                p.streams.resize(index + 1);
            ProbedStream& s = p.streams[index];
            // Fields that aren't listed are ignored. coverArt is true only for the value "1".
            if (field == "codec_type") s.type = value;
            else if (field == "codec_name") s.codec = value;
            else if (field == "profile") s.profile = value;
            else if (field == "codec_tag_string") s.tag = value;
            else if (field == "width") s.width = ToInt(value);
            else if (field == "height") s.height = ToInt(value);
            else if (field == "r_frame_rate") s.frameRate = value;
            else if (field == "avg_frame_rate") s.averageRate = value;
            else if (field == "sample_rate") s.sampleRate = ToInt(value);
            else if (field == "channels") s.channels = ToInt(value);
            else if (field == "duration") s.duration = ToDouble(value);
            else if (field == "nb_read_frames") s.frames = ToInt(value);
            else if (field == "disposition.attached_pic") s.coverArt = value == "1";
        }
    }
    return p;
}

// Decodes the audio, downmixed to mono, to raw signed 16-bit little-endian samples and returns
// their RMS in sample units (0 to 32768). Returns -1 if ffmpeg fails and 0 if no whole sample was
// produced.
double AudioLevel(const std::string& path) {
    testsupport::TempDir dir;
    std::string raw = dir.file("level.raw");
    testsupport::RunResult r = Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", path, "-vn", "-ac", "1", "-f",
                                    "s16le", "-acodec", "pcm_s16le", raw});
    if (r.exitCode != 0)
        return -1;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t n = bytes.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Assembles each sample little-endian, e.g. bytes 0x00, 0x80 give -32768.
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        sum += static_cast<double>(v) * v;
    }
    // A steady signal alternating between +1000 and -1000 gives sqrt(1000000) = 1000.
    return std::sqrt(sum / static_cast<double>(n));
}

// Reads the first frame's pixel at (x, y) by converting to rgb24 and cropping to 1x1. Returns {-1,
// -1, -1} if ffmpeg fails or fewer than three bytes come back.
std::array<int, 3> PixelAt(const std::string& path, int x, int y) {
    testsupport::TempDir dir;
    std::string raw = dir.file("pixel.raw");
    testsupport::RunResult r =
        Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", path, "-frames:v", "1", "-vf",
             "format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y), "-f", "rawvideo", "-pix_fmt",
             "rgb24", raw});
    std::array<int, 3> rgb{-1, -1, -1};
    std::ifstream in(raw, std::ios::binary);
    unsigned char px[3];
    if (r.exitCode == 0 && in.read(reinterpret_cast<char*>(px), 3))
        rgb = {px[0], px[1], px[2]};
    return rgb;
}

// scale2ref resizes the first input to the reference's size before psnr compares them. The result
// is the number after "average:" in the log, or -1 if the log lacks it. Identical inputs print
// "inf", which atof reads as infinity.
double Psnr(const std::string& path, const std::string& reference) {
    testsupport::RunResult r = Run({"ffmpeg", "-nostdin", "-hide_banner", "-i", path, "-i", reference, "-lavfi",
                                    "[0:v][1:v]scale2ref[a][b];[a][b]psnr=shortest=1", "-f", "null", "-"});
    size_t at = r.output.find("average:");
    return at == std::string::npos ? -1 : std::atof(r.output.c_str() + at + 8);
}

// ---------------------------------------------------------------- background process

ToolProcess::ToolProcess(const std::vector<std::string>& argv) {
    // stdin is opened read-only and stdout/stderr write-only on /dev/null, so the child never
    // waits on a terminal and its output needs no draining.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // The char pointers point into argv's strings, which outlive the posix_spawn call. The
    // trailing nullptr ends the list.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn, unlike posix_spawnp, does no PATH search, so argv[0] must be a usable path.
    int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    // The file actions are released whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
}

// A process never waited for is killed with SIGKILL and then reaped, so no zombie outlives the
// object.
ToolProcess::~ToolProcess() {
    if (!waited_) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

// Sends the signal without waiting; call Wait afterwards to collect the result.
void ToolProcess::Signal(int signal) { kill(pid_, signal); }

// Reaps at most once and keeps status_, so repeated calls return the same result. waitpid is
// retried when interrupted by a signal (EINTR).
int ToolProcess::Wait() {
    if (!waited_) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
    }
    // Returns the exit code, or -1 when the process ended by a signal, e.g. after the destructor's
    // SIGKILL.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

}  // namespace tulmektest
