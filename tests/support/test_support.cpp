/*
 * Runs child programs with posix_spawn and reaps them, makes scratch folders, and builds media
 * clips and glibc locales once into folders under the build root, where later calls and other test
 * programs reuse them. Clip and locale builds are serialised inside one process by a static mutex
 * and kept apart between processes by a pid-based working name that is renamed into place only
 * once it is complete. ScopedEnv and IsolatedHome change process-wide environment variables and
 * put the old values back in their destructors, so objects touching the same variable restore
 * correctly only when destroyed in reverse order of creation.
 */
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    // A set but empty TMPDIR counts as unset and falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy rather
    // than the string's own buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind silently.
    fs::remove_all(path_, ec);
}

RunResult Run(const std::vector<std::string>& argv) {
    RunResult result;
    // An empty argv or a failed pipe returns exitCode -1 with empty output, without starting
    // anything.
    if (argv.empty())
        return result;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null so a child that reads it gets end of file instead of waiting;
    // stdout and stderr both go to the one write end, so their text interleaves in arrival order.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    // The child must not keep either pipe end open: a stray write end in the child would keep the
    // read loop below from ever seeing end of file.
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]; on failure rc holds the error number itself, which
    // is why strerror takes rc rather than errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end before reading, so read returns 0 once the child and
    // everything it passed the pipe to have exited.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        result.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return result;
    }
    char buf[4096];
    ssize_t n;
    // All output is drained before waitpid; waiting first could block forever once the child fills
    // the pipe and stalls on its next write. Reads interrupted by a signal are retried.
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            result.output.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1, the same value as one that never started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, the two iterators compare equal at
    // once and the result is an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The stream's state after the write catches both a failed open and a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

static std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // An empty value counts as unset, so the fallback is used.
    return v && *v ? std::string(v) : fallback;
}

std::string BuildRoot() {
    // Test programs live in <build>/tests.
    return EnvOr("VANTREL_BUILD_ROOT", fs::canonical("/proc/self/exe").parent_path().parent_path().string());
}

// Empty when VANTREL_SOURCE_ROOT is unset or empty.
std::string SourceRoot() { return EnvOr("VANTREL_SOURCE_ROOT", ""); }

std::string ToolPath(const std::string& name) { return BuildRoot() + "/Orvane/" + name; }

std::string MakeClip(const std::string& name, const std::vector<std::string>& args) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    fs::path dir = fs::path(BuildRoot()) / "test-clips";
    fs::create_directories(dir);
    fs::path out = dir / name;
    // A zero-byte file counts as missing and is generated again.
    if (fs::exists(out) && fs::file_size(out) > 0)
        return out.string();
    // Write under a private name first so that parallel test programs never see half a clip.
    fs::path part = dir / (std::to_string(getpid()) + "." + name);
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string ext = out.extension().string();
    argv.push_back(part.string());
    RunResult r = Run(argv);
    if (r.exitCode != 0)
        throw std::runtime_error("ffmpeg failed for " + name + ": " + r.output);
    // Only a complete clip is renamed into place; a failed run throws with ffmpeg's combined
    // output.
    fs::rename(part, out);
    return out.string();
}

std::string ClipH264Aac(double seconds) {
    // std::to_string(2.0) is "2.000000", so each duration gets its own cached file,
    // h264_aac_2.000000.mp4, and the same text is passed to both sources.
    std::string d = std::to_string(seconds);
    return MakeClip("h264_aac_" + d + ".mp4",
                    {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + d,
                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d,
                     "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                     "-c:a", "aac", "-b:a", "96k", "-shortest"});
}

std::string ClipAudioWav(double seconds) {
    std::string d = std::to_string(seconds);
    // No codec is named, so ffmpeg chooses the one for the .wav extension.
    return MakeClip("audio_" + d + ".wav",
                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2"});
}

std::string MakeLocale(const std::string& name) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const fs::path dir = fs::path(BuildRoot()) / "test-locales";
    // The folder itself is returned, not the locale inside it, because LOCPATH names the folder
    // that holds locale folders.
    if (fs::exists(dir / name / "LC_NUMERIC"))
        return dir.string();
    // "de_DE.UTF-8" is built from the source de_DE and the charmap UTF-8.
    const size_t dot = name.find('.');
    const std::string source = name.substr(0, dot);
    // Without a dot the whole name is the source and the charmap defaults to UTF-8, so "de_DE" is
    // built like "de_DE.UTF-8".
    const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
    if (!fs::exists("/usr/share/i18n/locales/" + source))
        return {};
    // Build under a private name first: parallel test programs may ask for the same locale.
    const fs::path part = dir / (std::to_string(getpid()) + ".part");
    fs::create_directories(part);
    // localedef's exit code is ignored; success is judged only by the LC_NUMERIC file appearing.
    Run({"localedef", "-i", source, "-f", charmap, (part / name).string()});
    std::error_code ec;
    if (fs::exists(part / name / "LC_NUMERIC"))
        fs::rename(part / name, dir / name, ec);  // fails harmlessly when another process won
    fs::remove_all(part, ec);
    // Checked again after the rename so that a locale put in place by another process also counts
    // as success.
    return fs::exists(dir / name / "LC_NUMERIC") ? dir.string() : std::string();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because a later setenv may invalidate the pointer
    // getenv returned. had_ separates a variable set to "" from one that was unset.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

IsolatedHome::IsolatedHome() {
    // dir_ is constructed before the body runs, so the temporary folder already exists here.
    const std::string base = dir_.path().string();
    const std::vector<std::pair<std::string, std::string>> vars = {
        {"VANTREL_REGISTRY_DIR", base + "/registry"},
        {"XDG_CONFIG_HOME", base + "/config"},
        {"XDG_DATA_HOME", base + "/data"},
        {"HOME", base + "/home"},
    };
    for (const auto& [name, value] : vars) {
        const char* old = std::getenv(name.c_str());
        saved_.push_back({name, {old != nullptr, old ? old : ""}});
        // Each folder is created before its variable points at it, so code under test finds it
        // existing.
        fs::create_directories(value);
        setenv(name.c_str(), value.c_str(), 1);
    }
}

IsolatedHome::~IsolatedHome() {
    for (const auto& [name, old] : saved_) {
        // Variables that were unset before are removed again, not left as empty strings.
        if (old.first)
            setenv(name.c_str(), old.second.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

namespace {

// The SigCgt line of /proc/<pid>/status is a hex mask of caught signals, signal n at bit n-1:
// SIGTERM (15) is bit 14, mask 0x4000. Returns false when the file cannot be read, for example
// once the process is gone.
bool CatchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1));
    }
    return false;
}

}  // namespace

int RunUntilSignalled(const std::vector<std::string>& argv, int sig, int settleMs) {
    // The copy makes the strings mutable, so data() gives the char* that posix_spawn expects.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (auto& a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path; a size below 2 means argv was
    // empty.
    if (cargs.size() < 2 || posix_spawn(&pid, cargs[0], nullptr, nullptr, cargs.data(), environ) != 0)
        return -1;
    // Polls up to 500 × 20 ms = 10 s for a SIGTERM handler, whichever signal is sent later, then
    // goes on even if none appeared.
    for (int i = 0; i < 500 && !CatchesSigterm(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    kill(pid, sig);
    int status = 0;
    // 1500 × 20 ms gives the 30 s limit; after it the child is killed and reaped so no zombie
    // remains.
    for (int i = 0; i < 1500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

void EndProcess(int pid, int graceMs) {
    // Zero or negative pids are ignored: kill would otherwise signal a whole process group or
    // every process.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // The grace period is checked in 20 ms steps, so 3000 ms means up to 150 checks; any non-zero
    // waitpid result, a reaped child or an error, ends the wait.
    for (int waited = 0; waited < graceMs; waited += 20) {
        if (waitpid(pid, &status, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // The blocking wait retries when a signal interrupts it, so the process is reaped before
    // returning.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace testsupport
