// Helpers shared by the test programs: temporary folders, generated media clips,
// running a program and the paths of the build tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder below $TMPDIR, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct RunResult {
    int exitCode = -1;       // -1 when the program could not be started or was killed
    std::string output;      // standard output and standard error together
};

// Runs argv[0] with the given arguments (no shell) and waits for it.
RunResult Run(const std::vector<std::string>& argv);

// Starts argv[0] (no shell), waits until it handles SIGTERM, gives it `settleMs`
// to come up, sends `sig` and waits for its end. Returns its exit code, 1000 plus
// the signal that killed it, -1 when it could not start, -2 when it did not end
// within 30 s (it is then killed).
int RunUntilSignalled(const std::vector<std::string>& argv, int sig, int settleMs);

// Ends a helper process (an X server, a bus): SIGTERM, up to `graceMs` for it to
// go, then SIGKILL. Always reaps it, so a server stuck in its own shutdown cannot
// hold a test program (and the pipes ctest reads) open.
void EndProcess(int pid, int graceMs = 3000);

// Whole file as text ("" when it cannot be read), and writing one.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// Root of the build tree (programs at its root, tools in Orvane/).
std::string BuildRoot();
std::string SourceRoot();
std::string ToolPath(const std::string& name);  // BuildRoot()/Orvane/<name>

// Generates a media file with ffmpeg once per test run and returns its path.
// `args` are the ffmpeg arguments between "-y" and the output name, for example
// {"-f","lavfi","-i","testsrc=size=160x120:rate=25:duration=2", "-c:v","libx264"}.
// The clip is cached under the build tree by name, so each is made once.
std::string MakeClip(const std::string& name, const std::vector<std::string>& args);

// Common clips.
std::string ClipH264Aac(double seconds = 2.0);   // 160x120 25 fps H.264 + 44.1 kHz stereo AAC, MP4
std::string ClipAudioWav(double seconds = 2.0);  // 44.1 kHz stereo PCM WAV

// Compiles the glibc locale `name` (for example "de_DE.UTF-8") once per build tree
// and returns the folder to put in LOCPATH, or an empty string when the locale
// sources or localedef are missing. Lets a test pin a locale the machine lacks.
std::string MakeLocale(const std::string& name);

// Sets (or with nullptr unsets) an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// Points VANTREL_REGISTRY_DIR and XDG folders at a fresh temporary folder for the
// lifetime of the object, restoring the previous values afterwards.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

}  // namespace testsupport
