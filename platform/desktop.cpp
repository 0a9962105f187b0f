/*
 * Hands paths and links to xdg-open, and starts programs detached through QProcess.
 * OpenWithDesktop makes relative paths absolute before handing them on. StartDetached splits the
 * argument vector into a program and a QStringList.
 */
#include "desktop.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace platform {

namespace {

// A scheme needs at least two characters before the colon. It starts with a letter, followed by
// letters, digits, "+", "-" or ".". So "mailto:x" passes, while "C:\x" and "1a:x" do not.
bool LooksLikeUrl(const std::string& s) {
    const size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2)  // "C:" style or no scheme at all
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = s[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

bool OpenWithDesktop(const std::string& pathOrUrl) {
    if (pathOrUrl.empty())
        return false;
    std::string target = pathOrUrl;
    // A relative path that starts with "-" would read as an option.
    if (!LooksLikeUrl(target) && target.front() != '/') {
        std::error_code ec;
        target = std::filesystem::absolute(target, ec).string();
        if (ec)
            return false;
    }
    return StartDetached({"xdg-open", target});
}

bool StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return false;
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    // Returns whether QProcess could start the program; its exit status is never seen.
    return QProcess::startDetached(QString::fromStdString(argv[0]), args);
}

}  // namespace platform
