/*
 * Runs one command-line invocation from parsed options to an exit code. It loads the stored
 * settings and the catalogue file only to read them, and answers the two listing options right
 * away. Otherwise it resolves the format and preset and gathers inputs from arguments, a list file
 * and folders. It then either hands them to several worker processes or probes them here one by
 * one and queues them on a CliHost, whose worker thread runs under a local event loop. Every
 * outcome goes through one Reporter, which can be teed into a JSON log. A termination watcher sets
 * a shared flag that the loops check between files.
 */
#include "cli_app.h"

#include "cli_host.h"
#include "cli_jobs.h"
#include "cli_report.h"
#include "terminal_prompt.h"

#include "common/folderpicker/collect_matching_files.h"
#include "common/tools/probe.h"
#include "common/tools/served_tools.h"
#include "converter/app/converter_paths.h"
#include "converter/app/converter_settings.h"
#include "converter/app/tool_environment.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/format_catalog.h"
#include "converter/catalog/media_format.h"
#include "converter/catalog/preset_labels.h"
#include "batch_rows.h"
#include "convert_status.h"
#include "convert_thread.h"
#include "item_media.h"
#include "overwrite_policy.h"
#include "source_tracks.h"
#include "tool_message_window.h"
#include "converter/worker/failure_reason.h"
#include "platform/paths.h"
#include "platform/registry_repair.h"
#include "platform/registry_profile.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace cli {

namespace {

// Lowercases ASCII letters only; any other byte, including each byte of a UTF-8 sequence, passes
// through unchanged, so non-ASCII names still match case-sensitively.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// One compact object per line, so a consumer can split the stream on newlines; nothing is flushed
// here.
void WriteJson(FILE* out, const QJsonObject& object) {
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out);
    std::fputc('\n', out);
}

// Falls back to the application folder when the platform reports no user data folder.
std::string CatalogPath() {
    // The data folder's file, found without creating anything.
    const std::string data = platform::UserDataFolder();
    const std::string folder = data.empty() ? converter::GetAppFolder() : data + "/Vantrel/Corvina";
    return folder + "/" + catalog::kCatalogFileName;
}

// --- Formats and presets -----------------------------------------------------

int ListFormats(const catalog::FormatCatalog& cat, bool json, const Console& console) {
    // Text output prints each group as a header over indented rows, while JSON output puts the
    // group into every format's object instead.
    for (const auto& group : cat.groups) {
        if (!json)
            std::fprintf(console.out, "%s\n", group->displayName.c_str());
        for (const auto& format : group->formats) {
            if (json) {
                WriteJson(console.out, {{"group", QString::fromStdString(group->displayName)},
                                        {"id", QString::fromStdString(format->identifier)},
                                        {"name", QString::fromStdString(format->displayName)},
                                        {"extension", QString::fromStdString(format->extension)},
                                        {"hidden", format->IsHidden()}});
            } else {
                // Hidden formats are still listed and can still be chosen; text output only marks
                // them.
                if (format->IsHidden())
                    std::fprintf(console.out, "  %-18s %-16s %-6s  (hidden in Corvina)\n", format->identifier.c_str(),
                                 format->displayName.c_str(), format->extension.c_str());
                else
                    std::fprintf(console.out, "  %-18s %-16s %s\n", format->identifier.c_str(),
                                 format->displayName.c_str(), format->extension.c_str());
            }
        }
    }
    std::fflush(console.out);
    return kExitSucceeded;
}

// Matching ignores ASCII case. An identifier match returns at once, even after display-name
// matches were collected. A display name counts only when exactly one format has it.
catalog::MediaFormat* FindFormat(const catalog::FormatCatalog& cat, const std::string& text, std::string& error) {
    const std::string wanted = Lower(text);
    std::vector<catalog::MediaFormat*> byName;
    for (catalog::MediaFormat* format : cat.Formats()) {
        if (Lower(format->identifier) == wanted)
            return format;
        if (Lower(format->displayName) == wanted)
            byName.push_back(format);
    }
    if (byName.size() == 1)
        return byName.front();
    if (byName.empty()) {
        // The error text is written only on failure; callers print it as a usage error.
        error = "unknown format: \"" + text + "\" (see --list-formats)";
    } else {
        error = "\"" + text + "\" names several formats, give the identifier:";
        for (const auto* f : byName)
            error += " " + f->identifier;
    }
    return nullptr;
}

// The presets the window would list: the format's own, then "Custom" when it has one.
std::vector<catalog::PresetPtr> ListedPresets(const catalog::MediaFormat& format) {
    // Copies the shared pointers, so appending Custom leaves format.presets untouched.
    std::vector<catalog::PresetPtr> list = format.presets;
    if (format.customPreset)
        list.push_back(format.customPreset);
    return list;
}

std::string PresetName(const catalog::FormatPreset& preset) { return std::string(preset.settings.name.view()); }

// Empty text means the format's default preset. A run of at most five digits is a 1-based position
// in the listed order, so with three presets and a Custom, "4" picks Custom. Anything else is
// matched by name.
catalog::PresetPtr FindPresetOf(const catalog::MediaFormat& format, const std::string& text, std::string& error) {
    const auto list = ListedPresets(format);
    if (text.empty()) {
        if (auto preset = format.DefaultPresetOrNone())
            return preset;
        error = "format " + format.identifier + " has no presets";
        return nullptr;
    }
    // The five-digit limit keeps std::stoi from overflowing. A number outside the list, such as
    // "0", falls through to name matching.
    if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < 6) {
        const int position = std::stoi(text);
        if (position >= 1 && position <= static_cast<int>(list.size()))
            return list[static_cast<size_t>(position - 1)];
    }
    const std::string wanted = Lower(text);
    // Only the format's own presets are searched by name, so the custom preset is reached by
    // position or by the word "custom", never by its stored name.
    for (const auto& preset : format.presets)
        if (Lower(PresetName(*preset)) == wanted)
            return preset;
    if (format.customPreset && wanted == "custom")
        return format.customPreset;
    error = "unknown preset of " + format.identifier + ": \"" + text + "\" (see --list-presets " + format.identifier + ")";
    return nullptr;
}

// Positions printed here are the ones FindPresetOf accepts, since both number the same
// ListedPresets order.
int ListPresets(const catalog::FormatCatalog& cat, const std::string& formatText, bool json, const Console& console) {
    std::string error;
    catalog::MediaFormat* format = FindFormat(cat, formatText, error);
    if (!format) {
        std::fprintf(console.err, "corvina-cli: %s\n", error.c_str());
        return kExitUsage;
    }
    const auto defaultPreset = format->DefaultPresetOrNone();
    if (!json)
        std::fprintf(console.out, "%s (%s, %s)\n", format->displayName.c_str(), format->identifier.c_str(),
                     format->extension.c_str());
    int position = 0;
    for (const auto& preset : ListedPresets(*format)) {
        ++position;
        // Custom is recognised by pointer identity and always shown as "Custom", whatever name its
        // settings hold.
        const bool custom = preset == format->customPreset;
        const std::string name = custom ? "Custom" : PresetName(*preset);
        const std::string label = catalog::PresetLabel(*preset);
        const std::string summary = catalog::PresetSummary(*preset);
        const bool isDefault = preset == defaultPreset;
        if (json) {
            QJsonObject record{{"format", QString::fromStdString(format->identifier)},
                               {"position", position},
                               {"name", QString::fromStdString(name)},
                               {"label", QString::fromStdString(label)},
                               {"summary", QString::fromStdString(summary)},
                               {"default", isDefault}};
            // Quality-based presets name their quality and speed instead of a bit rate.
            const catalog::PresetRecord& s = preset->settings;
            // A quality of zero or below is left out, so bit-rate presets carry no quality key.
            if (s.videoQuality > 0)
                record.insert("quality", s.videoQuality);
            if (!s.videoSpeed.empty())
                record.insert("speed", QString::fromStdString(s.videoSpeed.str()));
            WriteJson(console.out, record);
            continue;
        }
        // The label's part after the tab is the window's right-aligned column.
        const size_t tab = label.find('\t');
        // With no tab, or nothing after it, the line holds just the name; otherwise the name is
        // padded to 44 columns before the right part.
        const std::string right = tab == std::string::npos ? std::string() : label.substr(tab + 1);
        if (right.empty())
            std::fprintf(console.out, "%c%3d  %s\n", isDefault ? '*' : ' ', position, name.c_str());
        else
            std::fprintf(console.out, "%c%3d  %-44s %s\n", isDefault ? '*' : ' ', position, name.c_str(), right.c_str());
        std::fprintf(console.out, "       %s\n", summary.c_str());
    }
    if (!json)
        std::fprintf(console.out, "(* the default preset)\n");
    std::fflush(console.out);
    return kExitSucceeded;
}

// --- Inputs ------------------------------------------------------------------

struct Candidate {
    std::string path;
    // Decides how a file that cannot be converted is reported: named files fail, files found in
    // folders are skipped.
    bool named;  // given by name rather than found in a folder
};

// The cut and volume of the conversion properties, as their OK applies them.
void ApplyProperties(converter::ConvertItem& item, const CliOptions& o) {
    // A start is applied only when positive. An end is applied only when positive and more than a
    // millisecond before the source's end, so an end at or past the last millisecond means no end
    // cut. If the result is empty or reversed, both reset to a whole-file cut: with a 60000 ms
    // source, start 55000 and end 50000 give cutStart 0 and cutEnd -1.
    if (o.cut) {
        const int64_t d = item.sourceInfo.DurationMs();
        if (o.cut->startMs > 0)
            item.cutStart = o.cut->startMs;
        if (o.cut->endMs > 0 && o.cut->endMs < d - 1)
            item.cutEnd = o.cut->endMs;
        if (item.cutEnd > 0 && item.cutStart >= item.cutEnd) {
            item.cutStart = 0;
            item.cutEnd = -1;
        }
    }
    // Volume is applied only to sources the probe found audio in.
    if (o.volume && (item.sourceInfo.flags & tools::kMediaHasAudio))
        item.volume = *o.volume;
}

// Where the worker puts a file's output when no name is taken yet.
std::string ExpectedOutputPath(const std::string& source, const std::string& outputFolder,
                               const catalog::MediaFormat& format) {
    // The extension is appended straight after the stem. With an extension of ".mp4",
    // "clips/a.mov" with no output folder gives "clips/a.mp4", and a bare "a.mov" gives "./a.mp4".
    const fs::path path(source);
    std::string folder = outputFolder;
    if (folder.empty())
        folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
    return folder + "/" + path.stem().string() + format.extension;
}

// Closes the log descriptor on every return path of RunCli, including early usage errors.
struct LogFile {
    int fd = -1;
    ~LogFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

void ReportEarlyFailure(Reporter& reporter, const std::string& path, int32_t status) {
    FileReport report;
    // Index -1 marks a file that never became a row of the batch.
    report.index = -1;
    report.source = path;
    report.status = status;
    report.statusText = converter::StatusText(status);
    report.reason = converter::SourceFailureReason(path);
    reporter.FileFinished(report);
}

}  // namespace

Console SystemConsole() {
    Console c;
    c.inputIsTerminal = ::isatty(0) == 1;
    c.outputIsTerminal = ::isatty(1) == 1;
    // Width stays at the default 80 when output is not a terminal or the size query fails or
    // reports zero columns.
    winsize ws{};
    if (c.outputIsTerminal && ::ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        c.width = ws.ws_col;
    return c;
}

int RunCli(const CliOptions& o, const Console& console) {
    using Clock = std::chrono::steady_clock;
    const auto batchStart = Clock::now();
    // Every usage error goes to standard error and yields kExitUsage.
    auto usage = [&](const std::string& message) {
        std::fprintf(console.err, "corvina-cli: %s\n", message.c_str());
        return kExitUsage;
    };

    std::optional<Shard> shard;
    if (o.shard) {
        const ResolvedShard resolved = ResolveShard(*o.shard, o.shardCount, ProcessEnvironment());
        if (!resolved.error.empty())
            return usage(resolved.error);
        shard = resolved.shard;
    }
    // jobs 0 means automatic, so this rejects ask for anything but exactly one job.
    if (o.jobs != 1 && o.overwrite && *o.overwrite == converter::kPolicyAsk)
        return usage("--overwrite ask cannot be used with --jobs: questions are asked by one file at a time");
    LogFile log;
    if (!o.logFile.empty()) {
        // Like the output folder, the log's folder is made when it is missing.
        if (const fs::path folder = fs::path(o.logFile).parent_path(); !folder.empty()) {
            std::error_code ec;
            fs::create_directories(folder, ec);
        }
        // Appends, so several runs, or several worker processes given the same log, add to one
        // file rather than truncating it.
        log.fd = ::open(o.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log.fd < 0)
            return usage("cannot open the log " + o.logFile + ": " + std::strerror(errno));
    }

    // The converter's settings and catalogue, both only read.
    platform::RegistryProfile profile(converter::kRegistryRoot);
    converter::ConverterSettings settings;
    settings.Load(profile);
    converter::ToolEnvironment environment;
    environment.Init(converter::GetAppFolder());
    tools::SetProberPath(environment.ProberPath());
    // Files are probed and converted one at a time here: one served prober and one
    // served converter for all of them, instead of two process starts per file.
    tools::ServedToolsSettings served;
    // Requests one served prober and one served converter for all the files, instead of two
    // process starts per file.
    served.size = 1;
    served.conversions = true;
    tools::EnableServedTools(served);

    catalog::FormatCatalog cat;
    catalog::LoadCatalog(cat, CatalogPath());
    // Clearing the path and the change count leaves the loaded catalogue with nowhere to be
    // written back and marked as unchanged.
    cat.filePath.clear();
    cat.changed = 0;
    // The settings store has told standard error already.
    if (o.json)
        for (const std::string& notice : platform::TakeRegistryNotices())
            WriteJsonWarning(console.out, notice);
    if (!cat.userNotice.empty()) {
        std::fprintf(console.err, "corvina-cli: warning: %s\n", cat.userNotice.c_str());
        if (o.json)
            WriteJsonWarning(console.out, cat.userNotice);
    }

    // Listing needs only the catalogue, so it returns before the format and preset are resolved.
    if (o.listFormats)
        return ListFormats(cat, o.json, console);
    if (o.listPresets)
        return ListPresets(cat, *o.listPresets, o.json, console);

    std::string error;
    catalog::MediaFormat* format = FindFormat(cat, o.format, error);
    if (!format)
        return usage(error);
    const catalog::PresetPtr preset = FindPresetOf(*format, o.preset, error);
    if (!preset) {
        // A preset of the user's may have been in the part of the file that was lost.
        if (cat.salvaged)
            error += "; the formats file was damaged and only partly read (see the warning above)";
        return usage(error);
    }

    // An --overwrite on the command line wins; otherwise the stored setting is mapped to a policy.
    const int32_t policy = o.overwrite.value_or(converter::PolicyFromStoredSetting(settings.overwriteMode));
    if (o.overwrite && *o.overwrite == converter::kPolicyAsk && !console.inputIsTerminal)
        return usage("--overwrite ask needs a terminal to ask on");

    std::string outputFolder;
    if (!o.sameFolder) {
        std::error_code ec;
        // The folder is made absolute and normalised, and a trailing slash is dropped except for
        // the root, so "out/" becomes "<cwd>/out" and "/" stays "/".
        outputFolder = fs::absolute(o.outputFolder.empty() ? fs::current_path(ec) : fs::path(o.outputFolder), ec)
                           .lexically_normal()
                           .string();
        if (outputFolder.size() > 1 && outputFolder.back() == '/')
            outputFolder.pop_back();
        if (!converter::EnsureFolder(outputFolder))
            return usage("Cannot find or create folder:\n" + outputFolder);
    }

    std::unique_ptr<Reporter> reporter = o.json ? MakeJsonReporter(console.out)
                                                : MakeTextReporter(console.out, console.err, console.outputIsTerminal,
                                                                   o.quiet, console.width);
    // With a log, every report goes both to the console reporter and, as JSON, to the log.
    if (log.fd >= 0)
        reporter = MakeTeeReporter(std::move(reporter), MakeJsonLogReporter(log.fd));
    TerminalPrompt prompt(console.inFd, console.err);
    CliHost host(*reporter,
                 policy == converter::kPolicyAsk && console.inputIsTerminal && !o.skipExisting ? &prompt : nullptr);
    host.saveToInputFolders = o.sameFolder;
    host.outputFolder = outputFolder;
    host.preset = preset;
    // With --skip-existing the stored policy is ask, so the worker asks the host about existing
    // outputs. The host then answers Cancel and records the row as skipped.
    host.storedPolicy = o.skipExisting ? converter::kPolicyAsk : policy;
    // The run's own options can only add leave-out flags on top of those from the stored settings.
    host.leaveOut = converter::LeaveOutFlags(settings.keepMetadata != 0, settings.keepAllTracks != 0,
                                             settings.removePrivateTags != 0) |
                    (o.noMetadata ? converter::kJobNoMetadata : 0) |
                    (o.firstTracksOnly ? converter::kJobFirstTracksOnly : 0) |
                    (o.noPrivateTags ? converter::kJobNoPrivateTags : 0);
    host.skipExisting = o.skipExisting;

    converter::WorkerTools workerTools{environment.EncoderPath(), environment.PresetsFolder(),
                                       environment.ProberPath()};
    converter::CConvertThread worker(host, workerTools);
    QEventLoop batchLoop;
    bool interrupted = false;
    std::function<void()> stopWorkers;
    // Sets the shared flag, stops worker processes when they are running, breaks off a pending
    // question and asks the worker thread to stop.
    platform::TerminationWatcher watcher([&](int) {
        interrupted = true;
        if (stopWorkers)
            stopWorkers();
        prompt.Abort();
        worker.RequestStop();
    });

    // Inputs: named files, listed files and the matching files of named folders.
    std::vector<std::string> inputs = o.inputs;
    if (o.filesFrom) {
        const auto text = ReadListFile(*o.filesFrom);
        if (!text)
            return usage("cannot read the list of files: " + *o.filesFrom);
        for (std::string& path : SplitPathList(*text, o.nulSeparated))
            inputs.push_back(std::move(path));
    }
    std::vector<Candidate> candidates;
    const std::string filter = o.filter.value_or(settings.defaultFilter);
    std::set<std::string> seen;
    // Deduplicates by weakly canonical path, so "a.mp4" and "./a.mp4" become one candidate. When
    // canonicalising fails, the raw text is the key. The first occurrence decides whether the file
    // counts as named.
    auto addCandidate = [&](const std::string& path, bool named) {
        std::error_code ec;
        const std::string key = fs::weakly_canonical(path, ec).string();
        if (seen.insert(ec ? path : key).second)
            candidates.push_back({path, named});
    };
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            const int found = folderpicker::CollectMatchingFiles(input, filter, o.recursive, [&](const std::string& path) {
                addCandidate(path, false);
                return 1;
            });
            // A folder that gives nothing says so on a line of its own.
            if (found == 0)
                reporter->FileSkipped(input, "no media files in " + input, {});
        } else {
            addCandidate(input, true);
        }
    }
    // Taken before sharding and skipping, so a shard or a skip that leaves nothing is not mistaken
    // for having had no input.
    const bool foundNothing = candidates.empty();
    if (shard) {
        // Every worker sorts the same list the same way, so the shards never overlap.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.path < b.path; });
        std::vector<Candidate> mine;
        // Round-robin by sorted position: with 5 files, 2 shards and index 1, this shard takes
        // positions 1 and 3.
        for (size_t i = static_cast<size_t>(shard->index); i < candidates.size(); i += static_cast<size_t>(shard->count))
            mine.push_back(candidates[i]);
        candidates = std::move(mine);
    }
    int skippedExisting = 0;
    if (o.skipExisting) {
        std::erase_if(candidates, [&](const Candidate& c) {
            const std::string output = ExpectedOutputPath(c.path, outputFolder, *format);
            std::error_code ec;
            // symlink_status counts a dangling link as an existing output. An error while looking
            // keeps the file in the list.
            if (fs::symlink_status(output, ec).type() == fs::file_type::not_found || ec)
                return false;
            reporter->FileSkipped(c.path, "output exists", output);
            ++skippedExisting;
            return true;
        });
    }

    // auto: as the window's Auto, one file per core unless the encoder takes every core itself.
    const int jobs = o.jobs == 0 ? converter::SimultaneousConversions(0, AutoJobs(), catalog::EncoderUsesEveryCore(*preset))
                                 : o.jobs;
    // Worker processes are used only for more than one file and when no stop has arrived yet;
    // otherwise everything runs in this process.
    if (jobs > 1 && candidates.size() > 1 && !interrupted) {
        std::vector<JobFile> files;
        for (const Candidate& c : candidates)
            files.push_back({c.path, c.named});
        reporter->BatchStarted(static_cast<int>(files.size()), format->identifier, PresetName(*preset));
        // Each worker is this same executable, started with arguments derived from these options
        // and the resolved output folder.
        const JobsOutcome outcome =
            RunInWorkerProcesses(QCoreApplication::applicationFilePath().toStdString(), files,
                                 WorkerArguments(o, outputFolder), jobs, *reporter, stopWorkers);
        BatchSummary summary;
        summary.succeeded = outcome.succeeded;
        summary.failed = outcome.failed;
        summary.canceled = outcome.canceled;
        summary.skipped = outcome.skipped + skippedExisting;
        summary.interrupted = outcome.interrupted;
        summary.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - batchStart).count();
        // Interruption outranks failures, and any failed or canceled file outranks success.
        summary.exitCode = outcome.interrupted                          ? kExitInterrupted
                           : outcome.failed + outcome.canceled > 0 ? kExitFileFailed
                                                                       : kExitSucceeded;
        // Nothing converted, failed or skipped, with no shard, means the inputs held no media,
        // which is a usage error as on the single-process path.
        if (!outcome.interrupted && outcome.succeeded + outcome.failed + outcome.canceled + outcome.skipped == 0 &&
            skippedExisting == 0 && !shard)
            return usage("no files to convert");  // only files of folders that are no media, as with one job
        reporter->BatchFinished(summary);
        return summary.exitCode;
    }

    for (const Candidate& c : candidates) {
        // Pending events are handled before each file and the flag is checked afterwards, so a
        // stop ends the loop between probes.
        QCoreApplication::processEvents();
        if (interrupted)
            break;
        // A fifo, a device or a file that may not be read is not handed to the prober at all.
        if (const std::string why = converter::SourceFailureReason(c.path); !why.empty() && fs::exists(c.path)) {
            if (!c.named) {
                reporter->FileSkipped(c.path, why, {});
                continue;
            }
            ReportEarlyFailure(*reporter, c.path, converter::kStatusFailedUnsupported);
            host.CountFailure();
            continue;
        }
        auto item = std::make_unique<converter::ConvertItem>();
        item->sourcePath = c.path;
        const converter::SourceCheck check = converter::ProbeSourceItem(*item, environment.ProberPath());
        // Only ready sources become rows of the host's batch, with the cut and volume applied
        // first.
        if (check == converter::SourceCheck::Ready) {
            ApplyProperties(*item, o);
            host.AddItem(std::move(item));
            continue;
        }
        // Files found in folders that are not media are skipped. Only named ones count as
        // failures.
        if (!c.named) {
            reporter->FileSkipped(c.path,
                                  check == converter::SourceCheck::StillPicture ? "a still picture" : "not a media file",
                                  {});
            continue;
        }
        ReportEarlyFailure(*reporter, c.path,
                           check == converter::SourceCheck::Missing ? converter::kStatusFailedNoSource
                                                                     : converter::kStatusFailedUnsupported);
        host.CountFailure();
    }

    // Totals come from the host's counters plus the outputs skipped before conversion.
    auto finish = [&](int exitCode) {
        BatchSummary summary;
        summary.succeeded = host.succeeded;
        summary.failed = host.failed;
        summary.canceled = host.canceled;
        summary.skipped = host.skipped + skippedExisting;
        summary.interrupted = interrupted;
        summary.elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - batchStart).count();
        summary.exitCode = exitCode;
        reporter->BatchFinished(summary);
        return exitCode;
    };

    // The window handle lets the worker post its callbacks. batchLoop runs until OnBatchDone calls
    // the hook that quits it.
    if (!interrupted && host.RowCount() > 0) {
        const auto window = converter::MakeToolMessageWindow();
        host.callbackWindow = window->Handle();
        host.onBatchDone = [&] { batchLoop.quit(); };
        reporter->BatchStarted(host.RowCount(), format->identifier, PresetName(*preset));
        // No event loop is started on failure, so the batch is closed as failed right away.
        if (!worker.StartBatch()) {
            std::fprintf(console.err, "corvina-cli: the conversion could not be started\n");
            return finish(kExitFileFailed);
        }
        batchLoop.exec();
    }

    if (interrupted)
        return finish(kExitInterrupted);
    // No inputs at all is always a usage error. Otherwise, with no shard, nothing queued, failed
    // or skipped means every found file was skipped as non-media.
    if (foundNothing || (host.RowCount() == 0 && host.failed == 0 && skippedExisting == 0 && !shard))
        return usage("no files to convert");
    return finish(host.failed + host.canceled > 0 ? kExitFileFailed : kExitSucceeded);
}

}  // namespace cli
