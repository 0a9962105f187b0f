// The "Rename or Overwrite?" question on a terminal. Waits for the answer inside
// the event loop, so that Ctrl-C still gets through while the user thinks.
#pragma once

#include "convert_host.h"

#include <QObject>

#include <optional>
#include <string>

class QEventLoop;

namespace cli {

class TerminalPrompt : public QObject {
    Q_OBJECT
public:
    // Reads answers from `inFd`, writes questions to `out`.
    TerminalPrompt(int inFd, FILE* out, QObject* parent = nullptr);

    converter::ConflictAnswer Ask(const std::string& existingPath, std::string& name, bool overwriteAllowed);

    // Ends a question being asked with "Cancel" (and every later one).
    void Abort();
    bool Active() const { return loop_ != nullptr; }

private:
    // One line from the input; none at its end or when aborted.
    std::optional<std::string> ReadLine(const std::string& question);

    int inFd_;
    FILE* out_;
    std::string pending_;   // read but not yet used
    QEventLoop* loop_ = nullptr;
    bool aborted_ = false;
    bool eof_ = false;
};

}  // namespace cli
