/*
 * Works out the user's folders and the temporary folder from environment variables with fallbacks,
 * builds unique names by probing with stat, and creates folder chains. Env treats an unset and an
 * empty variable alike, so each "$VAR, else default" rule falls back in both cases. JoinName adds
 * a "/" only when the folder lacks one. UserVideosFolder builds on UserConfigFolder and
 * HomeFolder, and HomeFolder falls back on the password database.
 */
#include "paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {

namespace {

// An empty value counts as unset, so HOME="" falls back to the password database.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// Anything stat can see counts, a file and a folder alike. Because stat follows links, a dangling
// symlink does not count.
bool Exists(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// An empty folder yields the bare name, which is then relative to the current folder.
std::string JoinName(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

bool EnsureFolder(const std::string& path) {
    if (path.empty())
        return false;
    if (Exists(path))
        return true;
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);
    return Exists(path);
}

std::string TempFolder() {
    std::string dir = Env("TMPDIR");
    return dir.empty() ? std::string("/tmp") : dir;
}

std::string MakeTempFileName(const std::string& prefix) {
    // mkstemps replaces the six X's. The suffix length of 4 passed below skips ".tmp".
    std::string templ = JoinName(TempFolder(), prefix + "XXXXXX.tmp");
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int fd = mkstemps(buf.data(), 4);
    if (fd < 0)
        return {};
    // Only the name is returned; the file mkstemps created stays on disk, empty.
    close(fd);
    return std::string(buf.data());
}

std::string MakeUniqueName(const std::string& folder, const std::string& title, const std::string& extension) {
    if (!Exists(JoinName(folder, title + extension)))
        return title;
    // Probes until a free name turns up. With "Clip.mp4" and "Clip (1).mp4" taken, it returns
    // "Clip (2)".
    for (unsigned long n = 1;; ++n) {
        std::string candidate = title + " (" + std::to_string(n) + ")";
        if (!Exists(JoinName(folder, candidate + extension)))
            return candidate;
    }
}

std::string MakeUniquePath(const std::string& folder, const std::string& title, const std::string& extension) {
    return JoinName(folder, MakeUniqueName(folder, title, extension) + extension);
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string UserDataFolder() {
    std::string dir = Env("XDG_DATA_HOME");
    if (!dir.empty())
        return dir;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string UserConfigFolder() {
    std::string dir = Env("XDG_CONFIG_HOME");
    if (!dir.empty())
        return dir;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string UserVideosFolder() {
    const std::string home = HomeFolder();
    const std::string config = UserConfigFolder();
    if (!config.empty()) {
        // Lines such as: XDG_VIDEOS_DIR="$HOME/Videos"
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        while (std::getline(in, line)) {
            const std::string key = "XDG_VIDEOS_DIR=";
            if (line.compare(0, key.size(), key) != 0)
                continue;
            std::string value = line.substr(key.size());
            // Strips one pair of surrounding double quotes. Only a leading "$HOME" is expanded;
            // any other variable stays literal.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.compare(0, 5, "$HOME") == 0)
                value = home + value.substr(5);
            // Only an absolute result that is not the home folder itself is accepted. Otherwise
            // the next matching line is tried, and at the end the ~/Videos default is used.
            if (!value.empty() && value.front() == '/' && value != home && value != home + "/")
                return value;
        }
    }
    return home.empty() ? std::string() : home + "/Videos";
}

std::string RunningProgramPath() {
    std::vector<char> buf(4096);
    // readlink writes no terminating NUL, so the returned length n builds the string.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string RunningProgramFolder() { return FolderOf(RunningProgramPath()); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/prog" the folder is "/", not the empty string.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}  // namespace platform
