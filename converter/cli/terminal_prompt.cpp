/*
 * Asks on a terminal what to do about an output file that already exists, reading answers line by
 * line without blocking the Qt event loop. Ask shows the choices and calls ReadLine for each
 * answer and for a new name. ReadLine waits in a nested QEventLoop that a QSocketNotifier wakes
 * for each chunk of input, and bytes beyond the first line stay in pending_ for the next question.
 * Abort quits the waiting loop and marks the prompt aborted, so the current and every later
 * ReadLine returns nothing, which Ask treats as Cancel.
 */
#include "terminal_prompt.h"

#include "output_conflict.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace cli {

using converter::ConflictAnswer;

TerminalPrompt::TerminalPrompt(int inFd, FILE* out, QObject* parent) : QObject(parent), inFd_(inFd), out_(out) {}

void TerminalPrompt::Abort() {
    aborted_ = true;
    if (loop_)
        loop_->quit();
}

std::optional<std::string> TerminalPrompt::ReadLine(const std::string& question) {
    std::fputs(question.c_str(), out_);
    std::fflush(out_);
    for (;;) {
        // Checked on each pass before any buffered line, so an abort wins even over input already
        // read.
        if (aborted_)
            return std::nullopt;
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        // The end of input counts only once no complete line is left in pending_.
        if (eof_)
            return std::nullopt;
        // A fresh loop and notifier are made for each wait; both go away when the pass ends.
        QEventLoop loop;
        QSocketNotifier notifier(inFd_, QSocketNotifier::Read);
        connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
            char buf[512];
            const ssize_t n = ::read(inFd_, buf, sizeof buf);
            if (n > 0)
                pending_.append(buf, static_cast<size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                eof_ = true;
            loop.quit();
        });
        // loop_ is set only while exec() runs. Active() reports this, and Abort can then quit the
        // wait.
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
}

ConflictAnswer TerminalPrompt::Ask(const std::string& existingPath, std::string& name, bool overwriteAllowed) {
    std::fprintf(out_, "\nThe file already exists:\n  %s\n", existingPath.c_str());
    const std::string choices = overwriteAllowed
        ? "[r] Rename  [a] Always auto-rename  [o] Overwrite  [w] Always overwrite  [c] Cancel\nChoice [r]: "
        : "(It is the source file, so it cannot be overwritten.)\n[r] Rename  [a] Always auto-rename  [c] Cancel\nChoice [r]: ";
    for (;;) {
        const auto choice = ReadLine(choices);
        // The end of input or an abort cancels, as does "c".
        if (!choice)
            return ConflictAnswer::Cancel;
        const std::string c = *choice;
        if (c == "c" || c == "C")
            return ConflictAnswer::Cancel;
        if (overwriteAllowed && (c == "o" || c == "O"))
            return ConflictAnswer::Overwrite;
        if (overwriteAllowed && (c == "w" || c == "W"))
            return ConflictAnswer::AlwaysOverwrite;
        // An empty answer takes the default, Rename. Unknown answers ask again.
        if (c.empty() || c == "r" || c == "R" || c == "a" || c == "A") {
            const std::string ext = std::filesystem::path(existingPath).extension().string();
            for (;;) {
                const auto typed = ReadLine("New name (without " + ext + ") [" + name + "]: ");
                if (!typed)
                    return ConflictAnswer::Cancel;
                // name is both the offered default and the result: an empty answer keeps it.
                const std::string chosen = typed->empty() ? name : *typed;
                // Asks again until the name is acceptable.
                if (converter::IsAcceptableOutputTitle(chosen)) {
                    name = chosen;
                    break;
                }
                std::fputs("That name cannot be used here.\n", out_);
            }
            // Both answers return the accepted name in `name`; "a" also tells the caller to rename
            // from now on.
            return c == "a" || c == "A" ? ConflictAnswer::AlwaysRename : ConflictAnswer::Rename;
        }
    }
}

}  // namespace cli
