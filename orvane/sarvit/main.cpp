// Sarvit "<media file>" -o "<xml file>"
// Writes the MediaInfos document describing the media file. Exit code 0 on success;
// otherwise one line on standard error, a non-zero exit code and no document.
// Sarvit --serve: the same for one file after another over a pipe (serve_loop.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "media_probe.h"
#include "serve_loop.h"

extern "C" {
#include <libavutil/log.h>
}

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Hard limit for the whole run, should a decoder loop where no deadline is checked.
constexpr unsigned kWatchdogSeconds = 10;

// The temporary document being written, removed if the watchdog fires meanwhile.
char gPartPath[4096];

void OnWatchdog(int) {
    if (gPartPath[0])
        unlink(gPartPath);
    static const char message[] = "Sarvit: timed out\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(kExitFailure);
}

int Fail(const std::string& message, int code = kExitFailure) {
    std::fprintf(stderr, "Sarvit: %s\n", message.c_str());
    return code;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the output with the complete document in one step, so that no reader
// ever sees half of it. Falls back to writing in place when the folder does not
// let us create a file; then a failed write leaves the file empty.
std::string WriteDocument(const std::string& outPath, const std::string& text) {
    const fs::path out(outPath);
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    std::string part = (folder / ("." + out.filename().string() + ".XXXXXX")).string();
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat(outPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return "cannot write \"" + outPath + "\": it is a folder";
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }

    if (part.size() < sizeof gPartPath) {
        const int fd = mkstemp(part.data());
        if (fd >= 0) {
            std::strcpy(gPartPath, part.c_str());
            const bool ok = WriteAll(fd, text) && fchmod(fd, mode) == 0;
            const int writeError = errno;
            const bool closed = close(fd) == 0;
            if (ok && closed && std::rename(part.c_str(), outPath.c_str()) == 0) {
                gPartPath[0] = '\0';
                return {};
            }
            const int error = ok && closed ? errno : writeError;
            unlink(part.c_str());
            gPartPath[0] = '\0';
            return "cannot write \"" + outPath + "\": " + std::strerror(error);
        }
    }

    const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return "cannot write \"" + outPath + "\": " + std::strerror(errno);
    if (!WriteAll(fd, text)) {
        const int error = errno;
        [[maybe_unused]] int ignored = ftruncate(fd, 0);
        close(fd);
        return "cannot write \"" + outPath + "\": " + std::strerror(error);
    }
    if (close(fd) != 0)
        return "cannot write \"" + outPath + "\": " + std::strerror(errno);
    return {};
}

// After a failure no document may remain under the output name, not even one from
// an earlier run: a reader that ignores the exit code must still find nothing.
void DiscardDocument(const std::string& xmlPath) {
    struct stat st {};
    if (::stat(xmlPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        [[maybe_unused]] int ignored = truncate(xmlPath.c_str(), 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0)
        return sarvit::ServeRequests();
    std::string media, xml;
    bool haveMedia = false, haveXml = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc && !haveXml) {
            xml = argv[++i];
            haveXml = true;
        } else if (!haveMedia && arg != "-o") {
            media = arg;
            haveMedia = true;
        } else {
            haveMedia = false;
            break;
        }
    }
    if (!haveMedia || !haveXml || media.empty() || xml.empty())
        return Fail("usage: Sarvit <media file> -o <xml file>", kExitUsage);

    std::error_code ec;
    if (fs::exists(xml, ec) && fs::equivalent(media, xml, ec))
        return Fail("the XML file \"" + xml + "\" is the media file itself");

    signal(SIGALRM, OnWatchdog);
    alarm(kWatchdogSeconds);
    av_log_set_level(AV_LOG_QUIET);

    tools::MediaInfo info;
    std::string error = sarvit::DescribeMediaFile(media, info);
    if (error.empty())
        error = WriteDocument(xml, sarvit::FormatMediaInfos(info));
    if (!error.empty()) {
        DiscardDocument(xml);
        return Fail(error);
    }
    return 0;
}
