/*
 * Turns failed system calls, encoder exits and short outputs into short lowercase phrases that can
 * follow a status such as "failed: ". Source problems are found by checking the path and then
 * opening it. Output-side problems are named by their errno. Encoder failures are named by a
 * signal found in the exit code, or by known error texts in its last line.
 */
#include "failure_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace converter {
namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// strerror's text as the rest of a sentence.
std::string Lowered(const char* text) {
    // A null text gives an empty string. The first letter is lowered only when the second is not a
    // capital, so "No such device" becomes "no such device" while text starting with two capitals
    // keeps its case.
    std::string s = text ? text : "";
    if (!s.empty() && !(s.size() > 1 && std::isupper(static_cast<unsigned char>(s[1]))))
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// "0:05", "1:00", "1:02:03".
std::string Clock(int64_t us) {
    // Fractions of a second are cut off, not rounded. For example, 3723000000 µs gives 3723 s and
    // prints "1:02:03", while 65 s prints "1:05".
    const int64_t total = us / 1000000;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    return text;
}

}  // namespace

std::string SourceFailureReason(const std::string& path) {
    struct stat st{};
    // stat follows symbolic links, so a dangling link is reported as "no such file".
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : Lowered(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // The file is opened only to test that it can be read, and is closed at once; an empty result
    // means it opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? "permission denied" : Lowered(std::strerror(errno));
    ::close(fd);
    return {};
}

std::string FolderFailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "no space left on the device";
    case EROFS: return "the folder is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case 0: return {};
    default: return Lowered(std::strerror(error));
    }
}

std::string EncoderFailureReason(int exitCode, const std::string& lastError) {
    // Exit codes 129 to 192 are read as 128 plus a signal from 1 to 64, and this test comes before
    // any look at the text.
    if (exitCode > 128 && exitCode < 128 + 65)
        return "the encoder stopped unexpectedly (signal " + std::to_string(exitCode - 128) + ")";
    // A quota error is worded the same as a full device.
    if (Contains(lastError, "No space left on device") || Contains(lastError, "Disk quota exceeded"))
        return FolderFailureReason(ENOSPC);
    if (Contains(lastError, "Read-only file system"))
        return FolderFailureReason(EROFS);
    if (Contains(lastError, "Permission denied"))
        return FolderFailureReason(EACCES);
    // Returned unchanged when no known cause matches, so it is empty if the encoder reported
    // nothing.
    return lastError;
}

std::string ShortOutputNote(int64_t expectedUs, int64_t gotUs) {
    if (expectedUs <= 0 || gotUs < 0)
        return {};
    const int64_t missing = expectedUs - gotUs;
    // Both tests must fail for a note. With 60 s expected and 5 s produced, 55 s is missing, which
    // is more than 6 s and more than 2 s, so the note is "converted 0:05 of 1:00". With 10 s
    // expected and 9 s produced, 1 s is missing, which is not more than a tenth, so the result is
    // empty.
    if (missing * 10 <= expectedUs || missing <= 2000000)
        return {};
    return "converted " + Clock(gotUs) + " of " + Clock(expectedUs);
}

}  // namespace converter
