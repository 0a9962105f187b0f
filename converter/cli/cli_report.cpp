/*
 * Turns the run's events into output. TextReporter draws a live progress line on terminals and
 * prints a line per finished or skipped file and a closing summary; JsonReporter writes every
 * event as one compact JSON object per line to a sink; TeeReporter passes each call on to two
 * reporters. The live line is drawn with a carriage return and an erase-line escape and must be
 * cleared by Interrupt before any other text; TextReporter's own methods do this, and other
 * callers can call Interrupt themselves. The free formatting functions build the live line, the
 * per-file progress line, speed, remaining time and elapsed time.
 */
#include "cli_report.h"

#include "convert_item.h"
#include "convert_status.h"
#include "common/tools/formatters.h"
#include "progress_text.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cinttypes>
#include <filesystem>
#include <functional>
#include <map>
#include <cerrno>
#include <unistd.h>

namespace cli {

using tools::FormatGroupedNumber;
using tools::FormatMicroseconds;

namespace {

// Keeps only the last path component; a path that ends in a separator gives an empty name.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Cuts UTF-8 text to at most `max` bytes without splitting a character.
std::string Fit(const std::string& text, size_t max) {
    // Text that fits is returned unchanged.
    if (text.size() <= max)
        return text;
    if (max <= 3)
        return std::string(max, '.');
    // Leaves room for "..." and backs off while the byte at the cut is a UTF-8 continuation byte
    // (10xxxxxx), so a character that would be split is dropped whole. "abcdefgh" with max 6 gives
    // "abc...".
    size_t cut = max - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

// Builds "name: status", then the reason in parentheses; output, duration, size and warning are
// added only on success, and a -1 duration or size is left out.
std::string FinishedLine(const FileReport& r) {
    std::string line = BaseName(r.source) + ": " + r.statusText;
    if (!r.reason.empty())
        line += " (" + r.reason + ")";
    if (r.status == converter::kStatusSucceeded) {
        line += " -> " + r.output;
        std::string details;
        if (r.durationUs >= 0)
            details = FormatMicroseconds(r.durationUs);
        if (r.sizeBytes >= 0)
            details += (details.empty() ? "" : ", ") + tools::FormatKilobytes(r.sizeBytes);
        if (!details.empty())
            line += " (" + details + ")";
        if (!r.warning.empty())
            line += "; warning: " + r.warning;
    }
    return line;
}

// Skips go to `err`; finished files go to `out`, or, with quiet, only failures and cancels go to
// `err`. The width is at least 20 columns.
class TextReporter : public Reporter {
public:
    TextReporter(FILE* out, FILE* err, bool terminal, bool quiet, int width)
        : out_(out), err_(err), terminal_(terminal), quiet_(quiet), width_(std::max(width, 20)) {}

    void BatchStarted(int files, const std::string&, const std::string&) override { total_ = files; }

    void FileSkipped(const std::string& path, const std::string& reason, const std::string&) override {
        Interrupt();
        if (!quiet_)
            std::fprintf(err_, "%s: skipped, %s\n", path.c_str(), reason.c_str());
    }

    // Keeps the latest report of each running file by its index, then redraws the whole line from
    // all of them, one column narrower than the width.
    void FileProgress(const ProgressReport& report) override {
        if (!terminal_ || quiet_)
            return;
        running_[report.index] = report;
        std::vector<ProgressReport> running;
        for (const auto& [index, r] : running_)
            running.push_back(r);
        // "\r" returns to the first column and "\033[K" erases to the end of the line, so the new
        // text replaces the old in place.
        std::fprintf(out_, "\r\033[K%s", FormatLiveLine(finished_, total_, running, width_ - 1).c_str());
        std::fflush(out_);
        live_ = true;
    }

    void FileFinished(const FileReport& report) override {
        Interrupt();
        // Dropping the file from the running set and counting it moves the "[n/total]" prefix on
        // the next redraw.
        running_.erase(report.index);
        ++finished_;
        const bool bad = converter::IsFailureStatus(report.status) || converter::IsCancelStatus(report.status);
        if (quiet_) {
            if (bad)
                std::fprintf(err_, "%s\n", FinishedLine(report).c_str());
            return;
        }
        std::fprintf(out_, "%s\n", FinishedLine(report).c_str());
        std::fflush(out_);
    }

    void BatchFinished(const BatchSummary& s) override {
        Interrupt();
        if (quiet_)
            return;
        // The skipped count appears only when some file was skipped.
        const std::string skipped = s.skipped > 0 ? ", skipped: " + std::to_string(s.skipped) : std::string();
        std::fprintf(out_, "%sSucceeded: %d, failed: %d, canceled: %d%s, total time %s\n",
                     s.interrupted ? "Interrupted. " : "", s.succeeded, s.failed, s.canceled, skipped.c_str(),
                     FormatElapsed(s.elapsedMs).c_str());
        std::fflush(out_);
    }

    // Clears the live line only when one is drawn, so calling it again prints nothing.
    void Interrupt() override {
        if (live_) {
            std::fputs("\r\033[K", out_);
            std::fflush(out_);
            live_ = false;
        }
    }

private:
    FILE* out_;
    FILE* err_;
    bool terminal_;
    bool quiet_;
    int width_;
    bool live_ = false;
    int total_ = 0;
    int finished_ = 0;
    std::map<int, ProgressReport> running_;
};

// The keys it writes are the ones WorkerPool::Event reads back from a worker's --json output:
// "file", "progress", "skip" and "done" events with their index, source and values.
class JsonReporter : public Reporter {
public:
    using Sink = std::function<void(const QByteArray& line)>;
    explicit JsonReporter(Sink sink) : sink_(std::move(sink)) {}

    void BatchStarted(int files, const std::string& format, const std::string& preset) override {
        Write({{"event", "start"},
               {"files", files},
               {"format", QString::fromStdString(format)},
               {"preset", QString::fromStdString(preset)}});
    }
    void FileSkipped(const std::string& path, const std::string& reason, const std::string& output) override {
        QJsonObject o{{"event", "skip"}, {"source", QString::fromStdString(path)},
                      {"reason", QString::fromStdString(reason)}};
        if (!output.empty())
            o["output"] = QString::fromStdString(output);
        Write(o);
    }
    void FileStarted(int index, const std::string& source) override {
        Write({{"event", "file"}, {"index", index}, {"source", QString::fromStdString(source)}});
    }
    void FileProgress(const ProgressReport& r) override {
        QJsonObject o{{"event", "progress"},
                      {"index", r.index},
                      {"percent", converter::ProgressPercent(r.positionUs, r.totalUs)},
                      {"position_ms", static_cast<qint64>(r.positionUs / 1000)},
                      {"duration_ms", static_cast<qint64>(r.totalUs / 1000)},
                      {"bytes", static_cast<qint64>(r.bytes)}};
        // Speed is written only with a known elapsed time; a parent WorkerPool turns it back into
        // elapsed time, and reads 0 without it.
        if (r.elapsedMs > 0)
            o["speed"] = static_cast<double>(r.positionUs) / 1000.0 / static_cast<double>(r.elapsedMs);
        const int64_t left = EstimateRemainingMs(r.totalUs, r.positionUs, r.elapsedMs);
        if (left >= 0)
            o["remaining_ms"] = static_cast<qint64>(left);
        Write(o);
    }
    void FileFinished(const FileReport& r) override {
        QJsonObject o{{"event", "done"},
                      {"index", r.index},
                      {"source", QString::fromStdString(r.source)},
                      {"status", r.status},
                      {"text", QString::fromStdString(r.statusText)},
                      {"elapsed_ms", static_cast<qint64>(r.elapsedMs)}};
        // Optional keys are left out rather than written empty; WorkerPool checks for
        // "duration_ms" and "size" to restore the -1 for unknown.
        if (!r.output.empty())
            o["output"] = QString::fromStdString(r.output);
        if (r.durationUs >= 0)
            o["duration_ms"] = static_cast<qint64>(r.durationUs / 1000);
        if (r.sizeBytes >= 0)
            o["size"] = static_cast<qint64>(r.sizeBytes);
        if (!r.reason.empty())
            o["reason"] = QString::fromStdString(r.reason);
        if (!r.warning.empty())
            o["warning"] = QString::fromStdString(r.warning);
        Write(o);
    }
    void BatchFinished(const BatchSummary& s) override {
        Write({{"event", "summary"},
               {"succeeded", s.succeeded},
               {"failed", s.failed},
               {"canceled", s.canceled},
               {"skipped", s.skipped},
               {"elapsed_ms", static_cast<qint64>(s.elapsedMs)},
               {"interrupted", s.interrupted},
               {"exit_code", s.exitCode}});
    }

private:
    // Compact JSON holds no newline, so the added '\n' makes exactly one line per event, which the
    // line splitting in WorkerPool::Read relies on.
    void Write(const QJsonObject& object) { sink_(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'); }

    Sink sink_;
};

// Every call goes to the first reporter and then to the second.
class TeeReporter : public Reporter {
public:
    TeeReporter(std::unique_ptr<Reporter> a, std::unique_ptr<Reporter> b) : a_(std::move(a)), b_(std::move(b)) {}
    void BatchStarted(int files, const std::string& format, const std::string& preset) override {
        a_->BatchStarted(files, format, preset);
        b_->BatchStarted(files, format, preset);
    }
    void FileSkipped(const std::string& path, const std::string& reason, const std::string& output) override {
        a_->FileSkipped(path, reason, output);
        b_->FileSkipped(path, reason, output);
    }
    void FileStarted(int index, const std::string& source) override {
        a_->FileStarted(index, source);
        b_->FileStarted(index, source);
    }
    void FileProgress(const ProgressReport& r) override {
        a_->FileProgress(r);
        b_->FileProgress(r);
    }
    void FileFinished(const FileReport& r) override {
        a_->FileFinished(r);
        b_->FileFinished(r);
    }
    void BatchFinished(const BatchSummary& s) override {
        a_->BatchFinished(s);
        b_->BatchFinished(s);
    }
    void Interrupt() override {
        a_->Interrupt();
        b_->Interrupt();
    }

private:
    std::unique_ptr<Reporter> a_, b_;
};

}  // namespace

std::unique_ptr<Reporter> MakeTextReporter(FILE* out, FILE* err, bool terminal, bool quiet, int width) {
    return std::make_unique<TextReporter>(out, err, terminal, quiet, width);
}

// Written outside any reporter, in the same one-object-per-line form.
void WriteJsonWarning(FILE* out, const std::string& message) {
    const QByteArray line =
        QJsonDocument(QJsonObject{{"event", "warning"}, {"message", QString::fromStdString(message)}})
            .toJson(QJsonDocument::Compact) +
        '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out);
    std::fflush(out);
}

std::unique_ptr<Reporter> MakeJsonReporter(FILE* out) {
    return std::make_unique<JsonReporter>([out](const QByteArray& line) {
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out);
        std::fflush(out);
    });
}

// Writes the line with raw write() calls, retrying on EINTR and carrying on after partial writes;
// on an error or a zero-byte write the rest of the line is dropped without a report.
std::unique_ptr<Reporter> MakeJsonLogReporter(int fd) {
    // One write() per line on an O_APPEND file keeps lines of several workers whole.
    return std::make_unique<JsonReporter>([fd](const QByteArray& line) {
        const char* data = line.constData();
        size_t left = static_cast<size_t>(line.size());
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            data += n;
            left -= static_cast<size_t>(n);
        }
    });
}

std::unique_ptr<Reporter> MakeTeeReporter(std::unique_ptr<Reporter> first, std::unique_ptr<Reporter> second) {
    return std::make_unique<TeeReporter>(std::move(first), std::move(second));
}

// The "[finished/total percent]" prefix appears only when the batch has more than one file. The
// percentage adds each running file's fraction to the finished count: 1 finished of 4, plus one
// file halfway, gives 1.5 / 4 = 37 %.
std::string FormatLiveLine(int finished, int total, const std::vector<ProgressReport>& running, int width) {
    std::string prefix;
    if (total > 1) {
        double done = finished;
        for (const auto& r : running)
            if (r.totalUs > 0)
                done += std::clamp(static_cast<double>(r.positionUs) / static_cast<double>(r.totalUs), 0.0, 1.0);
        char buf[48];
        std::snprintf(buf, sizeof buf, "[%d/%d %d%%] ", finished, total,
                      static_cast<int>(std::min(100.0, done * 100.0 / total)));
        prefix = buf;
    }
    const int room = std::max(width - static_cast<int>(prefix.size()), 0);
    // A single running file gets the detailed line; several get short "name percent" parts joined
    // by " | ", and with none only the prefix remains.
    if (running.size() == 1)
        return prefix + FormatProgressLine(running.front(), room);
    std::string files;
    for (const auto& r : running) {
        if (!files.empty())
            files += " | ";
        files += BaseName(r.source);
        // A negative percent means unknown and is left out.
        const int percent = converter::ProgressPercent(r.positionUs, r.totalUs);
        if (percent >= 0)
            files += " " + std::to_string(percent) + "%";
    }
    return Fit(prefix + files, static_cast<size_t>(std::max(width, 0)));
}

// Media time per wall-clock time: 90 s converted in 30000 ms gives "3.0x". Empty when either value
// is not positive.
std::string FormatSpeed(int64_t positionUs, int64_t elapsedMs) {
    if (elapsedMs <= 0 || positionUs <= 0)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(positionUs) / 1000.0 / static_cast<double>(elapsedMs));
    return buf;
}

// Extrapolates the pace so far: total 100 s, position 25 s after 10000 ms gives 75 / 25 * 10000 =
// 30000 ms. A position past the total gives 0, and unknown input gives -1.
int64_t EstimateRemainingMs(int64_t totalUs, int64_t positionUs, int64_t elapsedMs) {
    if (totalUs <= 0 || positionUs <= 0 || elapsedMs <= 0)
        return -1;
    const int64_t leftUs = std::max<int64_t>(0, totalUs - positionUs);
    return static_cast<int64_t>(static_cast<double>(leftUs) / static_cast<double>(positionUs) *
                                static_cast<double>(elapsedMs));
}

// Hours are not wrapped, and negative times show as zero: 3723500 ms gives "1:02:03".
std::string FormatElapsed(int64_t ms) {
    const int64_t s = std::max<int64_t>(ms, 0) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, s % 3600 / 60, s % 60);
    return buf;
}

// The numbers are built first and the name is cut to the room left, so the numbers stay visible;
// only when they alone fill the width is the whole line cut from the end.
std::string FormatProgressLine(const ProgressReport& r, int width) {
    std::string rest;
    const int percent = converter::ProgressPercent(r.positionUs, r.totalUs);
    char buf[16];
    if (percent >= 0) {
        std::snprintf(buf, sizeof buf, "%3d%%", percent);
        rest += std::string("  ") + buf;
    }
    // A negative position is shown as zero.
    rest += "  " + FormatMicroseconds(std::max<int64_t>(r.positionUs, 0));
    if (r.totalUs > 0)
        rest += "/" + FormatMicroseconds(r.totalUs);
    const std::string speed = FormatSpeed(r.positionUs, r.elapsedMs);
    if (!speed.empty())
        rest += "  " + speed;
    const int64_t left = EstimateRemainingMs(r.totalUs, r.positionUs, r.elapsedMs);
    // Milliseconds are turned into microseconds for FormatMicroseconds.
    if (left >= 0)
        rest += "  " + FormatMicroseconds(left * 1000) + " left";
    const std::string name = BaseName(r.source);
    const size_t room = static_cast<size_t>(std::max<int>(width, 0));
    if (rest.size() >= room)
        return Fit(name + rest, room);
    return Fit(name, room - rest.size()) + rest;
}

}  // namespace cli
