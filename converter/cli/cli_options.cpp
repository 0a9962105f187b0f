/*
 * Parses corvina-cli's arguments into CliOptions and checks how options combine. ParseCommandLine
 * walks the arguments once: short names are first renamed to long ones, then looked up in a table
 * of boolean flags or of handlers that take a value. The value parsers (ParseCutRange on top of
 * ParseTimeMs and ParseNumber, ParseVolumePercent, ParseJobs) return nothing for any bad text, and
 * that becomes a usage error. The first error ends the parse, and --help or --version skip the
 * checks between options. The usage and version texts live here too.
 */
#include "cli_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace cli {

namespace {

// Lowers ASCII letters only; every other byte, including UTF-8, stays as it is.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A non-negative decimal number with optional fractions, no sign, no exponent.
std::optional<double> ParseNumber(const std::string& text) {
    // The character check runs before strtod because strtod would also accept signs, exponents,
    // leading spaces, "inf", "nan" and hex. "5." and ".5" pass; "1.2.3" and "." do not.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return std::nullopt;
    // errno is reset so that an ERANGE from this call can be told apart from an older error.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Digits only, at least one, with no length limit; callers limit the length before std::stoi.
bool IsWholeNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Splits on every colon and reads the parts from left to right as hours, minutes, seconds.
// "1:30.5" gives 60 + 30.5 = 90.5 s, that is 90500 ms. An empty text or an empty part, as in
// "1::2", fails in ParseNumber.
std::optional<int64_t> ParseTimeMs(const std::string& text) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t colon = text.find(':', begin);
        parts.push_back(text.substr(begin, colon == std::string::npos ? std::string::npos : colon - begin));
        if (colon == std::string::npos)
            break;
        begin = colon + 1;
    }
    if (parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Hours and minutes are whole; only the seconds may have fractions.
        if (!last && !IsWholeNumber(parts[i]))
            return std::nullopt;
        const auto value = ParseNumber(parts[i]);
        if (!value)
            return std::nullopt;
        // Parts after the first must be below 60, so "1:90" fails while "90" or "90:00" (90
        // minutes) pass.
        if (i > 0 && *value >= 60)
            return std::nullopt;
        seconds = seconds * 60 + *value;
    }
    // Rounds half up to whole milliseconds: 0.0005 s gives floor(0.5 + 0.5) = 1 ms.
    const double ms = std::floor(seconds * 1000.0 + 0.5);
    // Capped at the int32 maximum because CutRange stores int32 values.
    if (ms > 2147483647.0)
        return std::nullopt;
    return static_cast<int64_t>(ms);
}

std::optional<CutRange> ParseCutRange(const std::string& text) {
    const size_t dash = text.find('-');
    // Exactly one dash is allowed; since times have no sign, a dash can only be the separator.
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos)
        return std::nullopt;
    const std::string start = text.substr(0, dash);
    const std::string end = text.substr(dash + 1);
    // A lone "-" names neither side and is rejected.
    if (start.empty() && end.empty())
        return std::nullopt;
    CutRange range;
    if (!start.empty()) {
        const auto ms = ParseTimeMs(start);
        if (!ms)
            return std::nullopt;
        range.startMs = static_cast<int32_t>(*ms);
    }
    if (!end.empty()) {
        const auto ms = ParseTimeMs(end);
        // The end must come strictly after the start; an empty start counts as 0, so "-1:00" gives
        // 0 to 60000 while "-0" fails.
        if (!ms || *ms <= range.startMs)
            return std::nullopt;
        range.endMs = static_cast<int32_t>(*ms);
    }
    return range;
}

std::optional<int32_t> ParseVolumePercent(const std::string& text) {
    const auto percent = ParseNumber(text);
    if (!percent || *percent > 200)
        return std::nullopt;
    // Maps 0..200 % onto 0..512, with rounding: 150 gives 384 and 33.3 gives 85.
    return static_cast<int32_t>(std::lround(*percent * 256.0 / 100.0));
}

std::optional<int> ParseJobs(const std::string& text) {
    if (text == "auto")
        return 0;
    // The length check keeps std::stoi within range; "00" passes it and is then rejected as below
    // 1.
    if (!IsWholeNumber(text) || text.size() > 2)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > 64)
        return std::nullopt;
    return n;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    CliOptions& o = result.options;
    std::string& error = result.error;

    using ValueHandler = std::function<bool(const std::string&)>;
    // Each handler stores the value in the options and returns whether it is valid; false becomes
    // an "invalid value" error. An empty value is refused except for --filter.
    const std::map<std::string, ValueHandler> withValue = {
        {"--format", [&](const std::string& v) { o.format = v; return !v.empty(); }},
        {"--preset", [&](const std::string& v) { o.preset = v; return !v.empty(); }},
        {"--output", [&](const std::string& v) { o.outputFolder = v; return !v.empty(); }},
        {"--overwrite",
         [&](const std::string& v) {
             // Mode words ignore letter case: "ALWAYS" is read as "always".
             const std::string m = Lower(v);
             if (m == "ask")
                 o.overwrite = 0;
             else if (m == "always")
                 o.overwrite = 2;
             else if (m == "rename")
                 o.overwrite = 4;
             else
                 return false;
             return true;
         }},
        {"--filter", [&](const std::string& v) { o.filter = v; return true; }},
        {"--cut", [&](const std::string& v) { o.cut = ParseCutRange(v); return o.cut.has_value(); }},
        {"--volume", [&](const std::string& v) { o.volume = ParseVolumePercent(v); return o.volume.has_value(); }},
        {"--list-presets", [&](const std::string& v) { o.listPresets = v; return !v.empty(); }},
        {"--shard", [&](const std::string& v) { o.shard = ParseShard(v); return o.shard.has_value(); }},
        {"--shard-count",
         [&](const std::string& v) {
             // The length check before std::stoi keeps it from overflowing; "0" is rejected.
             if (!IsWholeNumber(v) || v.size() > 6 || std::stoi(v) < 1)
                 return false;
             o.shardCount = std::stoi(v);
             return true;
         }},
        {"--files-from", [&](const std::string& v) { o.filesFrom = v; return !v.empty(); }},
        {"--log", [&](const std::string& v) { o.logFile = v; return !v.empty(); }},
        {"--jobs",
         [&](const std::string& v) {
             const auto jobs = ParseJobs(v);
             // On a bad value the job count falls back to 1, but the parse stops with an error
             // anyway.
             o.jobs = jobs.value_or(1);
             return jobs.has_value();
         }},
    };
    // Flags point straight into the options. A flag written with "=", such as "--json=1", is not
    // taken as a flag and ends as an unknown option.
    const std::map<std::string, bool*> flags = {
        {"--same-folder", &o.sameFolder}, {"--recursive", &o.recursive}, {"--list-formats", &o.listFormats},
        {"--json", &o.json},              {"--quiet", &o.quiet},         {"--help", &o.help},
        {"-h", &o.help},                  {"--version", &o.version},     {"-r", &o.recursive},
        {"-q", &o.quiet},                 {"--skip-existing", &o.skipExisting}, {"-0", &o.nulSeparated},
        {"--null", &o.nulSeparated},      {"--no-metadata", &o.noMetadata},
        {"--first-tracks-only", &o.firstTracksOnly}, {"--no-private-tags", &o.noPrivateTags},
    };
    // Only options that take a value have short aliases here; the short flags are keys of the flag
    // table itself.
    const std::map<std::string, std::string> shortNames = {
        {"-f", "--format"}, {"-p", "--preset"}, {"-o", "--output"}, {"-j", "--jobs"}};

    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Plain words, empty arguments, a lone "-" and everything after "--" become inputs, in
        // their original order.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            o.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const size_t eq = arg.find('=');
        // The "=" form is split for long options only: "-f=MP4" keeps its whole text as the name
        // and ends as an unknown option, and bundled short flags such as "-rq" are unknown too.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (auto s = shortNames.find(name); s != shortNames.end())
            name = s->second;
        if (auto f = flags.find(name); f != flags.end() && !value) {
            *f->second = true;
            continue;
        }
        const auto handler = withValue.find(name);
        if (handler == withValue.end()) {
            error = "unknown option: " + arg;
            return result;
        }
        // The next argument is taken as the value even when it starts with a dash: "--format
        // --json" sets the format to "--json".
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return result;
            }
            value = args[++i];
        }
        if (!handler->second(*value)) {
            error = "invalid value for " + name + ": \"" + *value + "\"";
            return result;
        }
    }
    // With --help or --version the checks below are skipped, though errors in parsing the
    // arguments still stopped the parse above.
    if (o.help || o.version)
        return result;
    // Only the first failing check is reported, in this order.
    if (o.sameFolder && !o.outputFolder.empty())
        error = "--output and --same-folder cannot be used together";
    else if (!o.listFormats && !o.listPresets && o.format.empty())
        error = "no output format given (--format)";
    else if (!o.listFormats && !o.listPresets && o.inputs.empty() && !o.filesFrom)
        error = "no files or folders to convert";
    else if (o.skipExisting && o.overwrite)
        error = "--skip-existing and --overwrite cannot be used together";
    else if (o.nulSeparated && !o.filesFrom)
        error = "-0 goes only with --files-from";
    else if (o.shardCount && !(o.shard && o.shard->automatic))
        error = "--shard-count goes only with --shard auto";
    return result;
}

std::string VersionText() { return "corvina-cli 3.0.0\n"; }

std::string UsageText() {
    return R"(Usage: corvina-cli [options] <files, folders...>

Converts video and audio files with Corvina's formats and presets.

Target:
  -f, --format ID|NAME      output format: identifier (MC_mp4) or name (MP4),
                            letter case ignored; see --list-formats
  -p, --preset NAME|NUMBER  preset of that format by name or by its number in
                            --list-presets (default: the format's default preset)
  -o, --output DIR          folder for the converted files (default: the
                            current folder)
      --same-folder         put each converted file next to its source
      --overwrite MODE      when the output exists: ask, always (overwrite) or
                            rename (automatically); default: Corvina's
                            "Overwrite" setting. "ask" needs a terminal.

Inputs:
  -r, --recursive           also convert files in subfolders of given folders
      --filter "*.mp4;*.mkv"
                            which files of given folders to convert (default:
                            Corvina's default filter, else all)

Every file:
      --cut START-END       convert only this part; times as seconds, M:SS or
                            H:MM:SS with optional fractions; either side may be
                            left out ("90-", "-1:00")
      --volume PERCENT      audio volume, 0 to 200 (100 leaves it unchanged)
      --no-metadata         leave out the source's tags, cover art and chapters
      --first-tracks-only   keep one audio track (the source's default) and no
                            subtitles, instead of every track the target holds
      --no-private-tags     leave out location (GPS) and device tags
                            (default for all three: Corvina's settings)

Many files, many machines:
      --files-from FILE     also convert the paths listed in FILE, one a line
                            ("-": standard input)
  -0, --null                the list's paths end with NUL bytes, not lines
      --shard K/N           convert only the files whose position in the sorted
                            list of inputs is K modulo N (K from 0)
      --shard auto          take K and N from a Slurm job array
                            (SLURM_ARRAY_TASK_ID, _MIN, _STEP, _COUNT) or a
                            Kubernetes indexed job (JOB_COMPLETION_INDEX)
      --shard-count N       N for a Kubernetes indexed job (its completions)
      --skip-existing       leave out files whose output already exists; they
                            are reported as skipped and do not fail the run
  -j, --jobs N|auto         convert N files at once, each worker in a process
                            of its own (auto: one per core, or one at a time
                            when the encoder uses every core); default 1
      --log FILE            append the --json events to FILE, one line each

Information:
      --list-formats        the formats, by group
      --list-presets FORMAT the presets of a format: number, name, label and
                            summary
      --json                one JSON object per line for every event
  -q, --quiet               print only failed files and errors
  -h, --help                this text
      --version             the version

Exit codes: 0 all files converted or skipped, 1 a file failed or was
cancelled by a conflict, 2 usage error, 130 interrupted (Ctrl-C, SIGTERM).
)";
}

}  // namespace cli
