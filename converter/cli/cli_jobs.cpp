/*
 * Runs a batch of files in child processes of the same program and turns their JSON event lines
 * back into Reporter calls and counts. WorkerPool::Run starts up to `jobs` workers through
 * StartMore, each given a chunk of the list after "--", then runs a QEventLoop. Each worker's
 * output is buffered in its Running entry, split into lines by Read and dispatched by Event. When
 * a worker ends, Finished reports the files it left unreported, schedules the process for deletion
 * and calls StartMore, which quits the loop once nothing runs. The `stop` function handed out by
 * RunInWorkerProcesses calls Stop only while Run is on the stack.
 */
#include "cli_jobs.h"

#include "convert_item.h"
#include "convert_status.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <cstdio>
#include <memory>
#include <sched.h>

namespace cli {

namespace {

// Writes milliseconds as seconds with three decimals, which ParseTimeMs reads back: 90500 gives
// "90.500".
std::string Seconds(int32_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%03d", ms / 1000, ms % 1000);
    return buf;
}

// State of one worker process. The worker numbers its rows itself, so byWorkerRow is filled from
// its "file" events. `reported` keeps a file from being counted twice, or from being counted again
// as failed when the process ends.
struct Running {
    std::vector<int> files;         // indexes into the batch, in the order given
    std::map<int, int> byWorkerRow; // the worker's row -> the batch's index
    std::set<int> reported;         // files whose "done" or "skip" came
    std::unique_ptr<QProcess> process;
    QByteArray pending;             // output not yet ended by a newline
};

// Holds references to the file list and the arguments, so both must outlive the pool;
// RunInWorkerProcesses keeps them and the pool on its stack.
class WorkerPool {
public:
    WorkerPool(std::string program, const std::vector<JobFile>& files, const std::vector<std::string>& arguments,
               int jobs, Reporter& reporter)
        : program_(std::move(program)), files_(files), arguments_(arguments), jobs_(jobs), reporter_(reporter) {}

    // With an empty list StartMore starts nothing and the loop is never entered; otherwise exec
    // returns when StartMore quits it after the last worker has ended.
    JobsOutcome Run() {
        StartMore();
        if (!running_.empty())
            loop_.exec();
        return outcome_;
    }

    // Calling it twice does nothing more. Setting `interrupted` also keeps StartMore from handing
    // out the remaining files.
    void Stop() {
        if (outcome_.interrupted)
            return;
        outcome_.interrupted = true;
        for (const auto& r : running_)
            r->process->terminate();  // SIGTERM: the worker cancels its file cleanly
    }

private:
    // Hands out the files in list order, in chunks that shrink as the batch runs
    // down: fewer process starts early, and no worker left alone with a long tail.
    void StartMore() {
        // Fills free slots only: at most `jobs` processes exist at once, and each new one takes
        // the next files in list order.
        while (!outcome_.interrupted && next_ < files_.size() && static_cast<int>(running_.size()) < jobs_) {
            const size_t left = files_.size() - next_;
            // The chunk is the remaining count divided by twice the job count, rounded up, and
            // never below 1. With 100 files and 4 jobs the first chunk is 13, the next 11 (87
            // left), and when 3 files are left each chunk is 1.
            const size_t chunk = std::max<size_t>(1, (left + 2 * jobs_ - 1) / (2 * static_cast<size_t>(jobs_)));
            auto r = std::make_unique<Running>();
            QStringList args;
            for (const auto& a : arguments_)
                args << QString::fromStdString(a);
            // The worker's own parser treats everything after "--" as inputs, so a path beginning
            // with '-' is not read as an option.
            args << "--";
            for (size_t i = 0; i < chunk && next_ < files_.size(); ++i, ++next_) {
                r->files.push_back(static_cast<int>(next_));
                args << QString::fromStdString(files_[next_].path);
            }
            r->process = std::make_unique<QProcess>();
            // The worker's standard error goes straight to this process's standard error; only
            // standard output is parsed as events.
            r->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Gives the worker an empty standard input, so it never reads from this process's
            // input.
            r->process->setStandardInputFile(QProcess::nullDevice());
            // The raw pointer captured by the handlers stays valid because running_ owns the
            // Running until Finished disconnects the signals and erases it.
            Running* raw = r.get();
            QObject::connect(r->process.get(), &QProcess::readyReadStandardOutput, [this, raw] { Read(*raw); });
            QObject::connect(r->process.get(), &QProcess::finished, [this, raw](int code, QProcess::ExitStatus) {
                Finished(*raw, code);
            });
            // A process that fails to start emits no `finished` signal, so that case is routed to
            // Finished here with exit code -1. Other errors are left to the `finished` signal.
            QObject::connect(r->process.get(), &QProcess::errorOccurred, [this, raw](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart)
                    Finished(*raw, -1);
            });
            // Added to running_ before starting, so that Finished, which looks it up there, finds
            // it however the start turns out.
            running_.push_back(std::move(r));
            raw->process->start(QString::fromStdString(program_), args);
        }
        // Reached with nothing running after the last worker ends, when the list is used up, or
        // after Stop. Run skips exec in the same case, so an early quit is harmless.
        if (running_.empty())
            loop_.quit();
    }

    // The batch's index of a file of this worker, by its path; -1 when not one of them.
    int IndexOf(const Running& r, const QJsonValue& source) const {
        // Linear search among this worker's own files only; if a path is listed twice in one
        // chunk, the first index wins.
        const std::string path = source.toString().toStdString();
        for (int index : r.files)
            if (files_[static_cast<size_t>(index)].path == path)
                return index;
        return -1;
    }

    int IndexOfRow(const Running& r, const QJsonValue& row) const {
        // A missing or non-numeric index becomes -1, which is never a key, so the event is
        // ignored.
        const auto it = r.byWorkerRow.find(row.toInt(-1));
        return it == r.byWorkerRow.end() ? -1 : it->second;
    }

    void Read(Running& r) {
        // Only complete lines are handled; a partial line stays in `pending` until more output
        // arrives. Lines that do not parse to a non-empty JSON object are dropped.
        r.pending += r.process->readAllStandardOutput();
        qsizetype nl;
        while ((nl = r.pending.indexOf('\n')) >= 0) {
            const QByteArray line = r.pending.left(nl);
            r.pending.remove(0, nl + 1);
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (!e.isEmpty())
                Event(r, e);
        }
    }

    void Event(Running& r, const QJsonObject& e) {
        const QString kind = e["event"].toString();
        if (kind == "file") {
            const int index = IndexOf(r, e["source"]);
            if (index < 0)
                return;
            // Later progress and done events name the file only by this row, so the mapping must
            // be stored before they arrive.
            r.byWorkerRow[e["index"].toInt()] = index;
            reporter_.FileStarted(index, files_[static_cast<size_t>(index)].path);
        } else if (kind == "progress") {
            const int index = IndexOfRow(r, e["index"]);
            if (index < 0)
                return;
            ProgressReport p;
            p.index = index;
            p.source = files_[static_cast<size_t>(index)].path;
            // The worker sends milliseconds; the reports carry microseconds.
            p.totalUs = e["duration_ms"].toInteger() * 1000;
            p.positionUs = e["position_ms"].toInteger() * 1000;
            p.bytes = e["bytes"].toInteger();
            const double speed = e["speed"].toDouble();
            // The worker sends a speed rather than its elapsed time, so elapsed is position
            // divided by speed: 60000 ms at speed 2.0 gives 30000 ms. Without a speed it stays 0,
            // and the text reporter then shows no speed or remaining time.
            p.elapsedMs =
                speed > 0 ? static_cast<int64_t>(std::lround(static_cast<double>(p.positionUs) / 1000.0 / speed)) : 0;
            reporter_.FileProgress(p);
        } else if (kind == "skip") {
            const int index = IndexOf(r, e["source"]);
            if (index < 0)
                return;
            // Marked so that Finished does not report it again as failed or cancelled.
            r.reported.insert(index);
            const std::string reason = e["reason"].toString().toStdString();
            // Only this reason counts toward the skipped total; other skip reasons are passed on
            // to the reporter but counted nowhere.
            if (reason == "output exists")
                ++outcome_.skipped;
            reporter_.FileSkipped(files_[static_cast<size_t>(index)].path, reason, e["output"].toString().toStdString());
        } else if (kind == "done") {
            // Files that could not be read are reported before the worker's batch, without a row.
            int index = e["index"].toInt(-1) >= 0 ? IndexOfRow(r, e["index"]) : -1;
            if (index < 0)
                index = IndexOf(r, e["source"]);
            // A file already reported by a "skip" or an earlier "done" is ignored here, so each
            // file is counted once.
            if (index < 0 || r.reported.count(index))
                return;
            r.reported.insert(index);
            const JobFile& file = files_[static_cast<size_t>(index)];
            const int32_t status = e["status"].toInt();
            // Such a file is reported as skipped and added to no count.
            if (!file.named && status == converter::kStatusFailedUnsupported) {
                // Found in a folder: not ours to convert, as without --jobs.
                reporter_.FileSkipped(file.path, "not a media file", {});
                return;
            }
            FileReport f;
            f.index = index;
            f.source = file.path;
            f.output = e["output"].toString().toStdString();
            f.status = status;
            f.statusText = e["text"].toString().toStdString();
            // Missing keys become -1, which FinishedLine and the JSON reporter treat as unknown
            // and leave out.
            f.durationUs = e.contains("duration_ms") ? e["duration_ms"].toInteger() * 1000 : -1;
            f.sizeBytes = e.contains("size") ? e["size"].toInteger() : -1;
            f.elapsedMs = e["elapsed_ms"].toInteger();
            f.reason = e["reason"].toString().toStdString();
            f.warning = e["warning"].toString().toStdString();
            Count(status);
            reporter_.FileFinished(f);
        }
    }

    // Any status that is neither success nor a cancel status counts as failed.
    void Count(int32_t status) {
        if (status == converter::kStatusSucceeded)
            ++outcome_.succeeded;
        else if (converter::IsCancelStatus(status))
            ++outcome_.canceled;
        else
            ++outcome_.failed;
    }

    void Finished(Running& r, int exitCode) {
        // Drains the last output first, so events written just before the exit are counted before
        // anything is taken to be unreported.
        Read(r);
        for (int index : r.files) {
            if (r.reported.count(index))
                continue;
            // The worker ended without a word about this file: killed, stopped, or it never started.
            const JobFile& file = files_[static_cast<size_t>(index)];
            // A file counts as started once its "file" event has mapped a row to it.
            const bool started = std::any_of(r.byWorkerRow.begin(), r.byWorkerRow.end(),
                                             [&](const auto& row) { return row.second == index; });
            // After Stop, files the worker never began are reported nowhere and add to no count.
            if (outcome_.interrupted && !started)
                continue;  // never begun, as without --jobs
            // Unreported files count as cancelled after Stop and as failed otherwise; only the
            // failed case gets a message on standard error.
            const int32_t status = outcome_.interrupted ? converter::kStatusCanceled : converter::kStatusFailed;
            if (!outcome_.interrupted)
                std::fprintf(stderr, "corvina-cli: the worker for %s ended with exit code %d\n", file.path.c_str(),
                             exitCode);
            FileReport f;
            f.index = index;
            f.source = file.path;
            f.status = status;
            f.statusText = converter::StatusText(status);
            Count(status);
            reporter_.FileFinished(f);
        }
        // The process object may not be deleted inside its own signal.
        for (auto it = running_.begin(); it != running_.end(); ++it) {
            if (it->get() == &r) {
                // Disconnecting first keeps further signals from reaching handlers whose Running
                // is about to be destroyed; deleteLater frees the QProcess once control is back in
                // the event loop, and erase destroys the Running.
                it->get()->process->disconnect();
                it->get()->process.release()->deleteLater();
                running_.erase(it);
                break;
            }
        }
        // Refills the freed slot, or quits the loop when nothing is left to run.
        StartMore();
    }

    std::string program_;
    const std::vector<JobFile>& files_;
    const std::vector<std::string>& arguments_;
    int jobs_;
    Reporter& reporter_;
    // Index of the next file to hand out; it only grows.
    size_t next_ = 0;
    std::vector<std::unique_ptr<Running>> running_;
    JobsOutcome outcome_;
    QEventLoop loop_;
};

}  // namespace

// Counts the CPUs this process may run on (its affinity mask) rather than all of the machine's
// CPUs, and falls back to 1 when the mask cannot be read or is empty.
int AutoJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return 1;
}

// Rebuilds the worker's command line from the parsed options; an empty `outputFolder` becomes
// --same-folder. The worker always gets --json, which is what WorkerPool parses.
std::vector<std::string> WorkerArguments(const CliOptions& o, const std::string& outputFolder) {
    std::vector<std::string> args = {"--json", "--format", o.format};
    if (!o.preset.empty())
        args.insert(args.end(), {"--preset", o.preset});
    if (outputFolder.empty())
        args.push_back("--same-folder");
    else
        args.insert(args.end(), {"--output", outputFolder});
    if (o.overwrite)
        args.insert(args.end(), {"--overwrite", *o.overwrite == 2 ? "always" : *o.overwrite == 4 ? "rename" : "ask"});
    if (o.skipExisting)
        args.push_back("--skip-existing");
    if (o.cut)
        args.insert(args.end(), {"--cut", Seconds(o.cut->startMs) + "-" + (o.cut->endMs < 0 ? "" : Seconds(o.cut->endMs))});
    if (o.noMetadata)
        args.push_back("--no-metadata");
    if (o.firstTracksOnly)
        args.push_back("--first-tracks-only");
    if (o.noPrivateTags)
        args.push_back("--no-private-tags");
    if (o.volume) {
        char buf[32];
        // Converts the 256-per-100 % scale back to a percentage, which the worker's
        // ParseVolumePercent rounds back: 384 becomes "150.000000", and then 384 again.
        std::snprintf(buf, sizeof buf, "%.6f", *o.volume * 100.0 / 256.0);
        args.insert(args.end(), {"--volume", buf});
    }
    return args;
}

// `stop` points at the pool only while Run executes and is cleared before the pool is destroyed,
// so callers must check it for emptiness before calling it.
JobsOutcome RunInWorkerProcesses(const std::string& program, const std::vector<JobFile>& files,
                                 const std::vector<std::string>& arguments, int jobs, Reporter& reporter,
                                 std::function<void()>& stop) {
    WorkerPool pool(program, files, arguments, jobs, reporter);
    stop = [&pool] { pool.Stop(); };
    JobsOutcome outcome = pool.Run();
    stop = nullptr;
    return outcome;
}

}  // namespace cli
