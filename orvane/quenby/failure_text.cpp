/*
 * Finds a short failure cause. For a local path it gives the errno text from access. From the
 * core's log it walks the newest lines first, skips the core's summary lines, trims trailing line
 * ends, dots and spaces, and keeps only the text after the last ": ".
 */
#include "failure_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenby {

namespace {

// The core's own lines only repeat that opening failed; the modules say why.
bool IsSummary(const LogLine& line) {
    if (line.module == "cplayer" || line.module == "ytdl_hook" || line.module == "global")
        return true;
    for (const char* start : {"Failed to open", "Opening failed", "Failed to recognize"})
        if (line.text.rfind(start, 0) == 0)
            return true;
    return false;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

std::string LocalFileProblem(const std::string& media) {
    // Empty names and anything containing "://" are not checked, since access only means something
    // for a local path.
    if (media.empty() || media.find("://") != std::string::npos)
        return {};
    if (access(media.c_str(), R_OK) != 0)
        return std::strerror(errno);
    return {};
}

std::string FailureText(const std::vector<LogLine>& log, const std::string& fallback) {
    // Walking backwards lets the newest telling line win over older ones.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (IsSummary(*it))
            continue;
        std::string text = Trimmed(it->text);
        // "tcp: Connection to tcp://host:1 failed: Connection refused" -> the cause.
        const size_t colon = text.rfind(": ");
        if (colon != std::string::npos && colon + 2 < text.size())
            text = text.substr(colon + 2);
        if (!text.empty())
            return text;
    }
    return fallback;
}

}  // namespace quenby
