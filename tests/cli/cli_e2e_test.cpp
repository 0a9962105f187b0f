// corvina-cli end to end: the program itself with the real tools on generated
// clips, in a home of its own, without any display.
#include "cli_options.h"
#include "cli_run.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/catalog_file.h"
#include "platform/registry_profile.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using clirun::Cli;
using clirun::Result;
using clirun::RunCli;
using clirun::RunProgram;

// Splits text into lines and parses each as one JSON object, the form of the --json output and of
// the --log file. A line that fails to parse or is not an object is reported as a test failure but
// still added, as an empty object. Empty text gives an empty vector.
std::vector<QJsonObject> JsonLines(const std::string& text) {
    std::vector<QJsonObject> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        EXPECT_TRUE(doc.isObject()) << line;
        events.push_back(doc.object());
    }
    return events;
}

// Lists every regular file under folder, recursively, as paths relative to it. The list is sorted,
// so comparisons do not depend on directory order. Empty subfolders do not appear, and a missing
// folder makes the directory iterator throw.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the whole file as raw bytes into a string. A file that cannot be opened yields an empty
// string rather than an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes a test clip of the given length and frame size: a 25 fps test pattern with a 440 Hz stereo
// tone, as H.264 and AAC in Matroska. The name carries the size and std::to_string of seconds, so
// Clip(2.0) asks for "cli_160x120_2.000000.mkv" and each length and size gets its own file.
std::string Clip(double seconds, const std::string& size = "160x120") {
    const std::string d = std::to_string(seconds);
    return testsupport::MakeClip("cli_" + size + "_" + d + ".mkv",
                                 {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25:duration=" + d, "-f",
                                  "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2",
                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"});
}

// Copies a clip to a name chosen by the test, creating missing parent folders and replacing an
// existing file. It returns the destination, so a call can initialise a path variable directly.
std::string Copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
}

// Every test runs in a home of its own and without any display.
class CliEndToEnd : public ::testing::Test {
protected:
    // Unsets the variables through which Qt could reach an X11 or Wayland display, or be told
    // which platform plugin to use. Every run below therefore has to work headless.
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
    }
    // Each test gets its own home. Tests below write the user's catalogue and settings into it and
    // compare its files before and after a run.
    testsupport::IsolatedHome home;
};

}  // namespace

TEST_F(CliEndToEnd, ConvertsWithoutADisplay) {
    testsupport::TempDir in, out;
    const std::string source = Copy(Clip(2.0), in.file("some.mkv"));
    // Converts one clip by format and preset name into a separate folder. The program's output
    // goes to a pipe here, not to a terminal.
    const Result r = RunCli({"--format", "MP4", "--preset", "H.264 video", "--output", out.path().string(), source});
    EXPECT_EQ(r.exitCode, cli::kExitSucceeded) << r.out << r.err;
    EXPECT_EQ(FilesIn(out.path().string()), std::vector<std::string>{"some.mp4"});
    // The per-file line names the source by its file name and the output by its full path.
    EXPECT_NE(r.out.find("some.mkv: Succeeded! -> " + out.file("some.mp4")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Succeeded: 1, failed: 0, canceled: 0, total time "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "no live line off a terminal";
    // Nothing of the converter's was written: no settings, no catalogue.
    EXPECT_TRUE(FilesIn(home.path().string()).empty()) << testing::PrintToString(FilesIn(home.path().string()));
}

TEST_F(CliEndToEnd, FoldersWithFilterAndRecursion) {
    testsupport::TempDir in;
    const std::string clip = Clip(1.0);
    // The same clip is copied under several names. b.MKV checks that the filter matches regardless
    // of letter case, sub/e.avi is outside the filter, and the files under sub are only reached
    // with --recursive.
    for (const char* name : {"a.mp4", "b.MKV", "sub/d.mp4", "sub/e.avi", "sub/deeper/f.mkv"})
        Copy(clip, in.file(name));
    // notes.txt is left out by the filter. fake.mp4 passes the filter but is not media, so it
    // shows up as exactly one skip event in both cases.
    std::ofstream(in.file("notes.txt")) << "not media";
    std::ofstream(in.file("fake.mp4")) << "not media either";

    // Outputs land directly in the output folder under their file names, so sub/d.mp4 becomes
    // d.mp3 rather than sub/d.mp3, and e.avi never produces anything.
    const struct {
        bool recursive;
        std::vector<std::string> outputs;
    } cases[] = {
        {false, {"a.mp3", "b.mp3"}},
        {true, {"a.mp3", "b.mp3", "d.mp3", "f.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recursive);
        // A fresh output folder for each case keeps the recursive run's list apart from the first
        // run's files.
        testsupport::TempDir out;
        std::vector<std::string> args = {"--format", "mc_mp3", "--filter", "*.mp4;*.mkv", "--output",
                                         out.path().string(), "--json", in.path().string()};
        if (c.recursive)
            args.push_back("--recursive");
        const Result r = RunCli(args);
        EXPECT_EQ(r.exitCode, cli::kExitSucceeded) << r.out << r.err;
        EXPECT_EQ(FilesIn(out.path().string()), c.outputs);
        // Counts only skip events from the JSON lines; every other kind is ignored here.
        int skipped = 0;
        for (const auto& e : JsonLines(r.out))
            if (e["event"].toString() == "skip")
                ++skipped;
        EXPECT_EQ(skipped, 1) << "fake.mp4 matches the filter but is no media";
    }
}

TEST_F(CliEndToEnd, ExitCodes) {
    testsupport::TempDir in, out;
    // The cases run in order against one output folder, and the first three depend on that order.
    // The first creates clip.wav. The second renames around it to "clip (1).wav" and fails only on
    // the missing file. The third finds clip.wav and, with nobody to ask, cancels.
    const std::string source = Copy(Clip(1.0), in.file("clip.mkv"));
    const std::string dir = out.path().string();
    // Exit 0 means every file converted, and 1 that a file failed or was canceled. Exit 2 means
    // the command line itself was refused; none of the exit-2 cases leaves a file in the folder,
    // as the final check shows.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* message;  // in the output, when given
    } cases[] = {
        {"all converted", {"--format", "WAV", "-o", dir, source}, 0, nullptr},
        {"a missing file fails", {"--format", "WAV", "-o", dir, "--overwrite", "rename", source, in.file("gone.mkv")},
         1, "gone.mkv: Failed: source file not exists!"},
        {"an existing output and nobody to ask", {"--format", "WAV", "-o", dir, source}, 1, "clip.mkv: Canceled!"},
        {"unknown format", {"--format", "MC_nothing", source}, 2, "unknown format"},
        {"unknown preset", {"--format", "MP4", "--preset", "No such preset", source}, 2, "unknown preset"},
        {"preset position out of range", {"--format", "MP4", "--preset", "99", source}, 2, "unknown preset"},
        {"ask without a terminal", {"--format", "MP4", "--overwrite", "ask", source}, 2, "needs a terminal"},
        {"no inputs", {"--format", "MP4"}, 2, "no files or folders"},
        {"an empty folder", {"--format", "MP4", "-o", dir, in.file("empty")}, 2, "no files to convert"},
        {"bad option", {"--format", "MP4", "--frobnicate", source}, 2, "unknown option"},
    };
    // The folder is created before the loop, so the "an empty folder" case sees an existing folder
    // with nothing to convert.
    fs::create_directory(in.file("empty"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        if (c.message) {
            // The message may be printed on either stream, so both are searched.
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        }
    }
    // Only the first two cases wrote files. The rename case picked the free name "clip (1).wav".
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"clip (1).wav", "clip.wav"}));
}

TEST_F(CliEndToEnd, JsonEventsParse) {
    testsupport::TempDir in, out;
    const std::string a = Copy(Clip(3.0), in.file("a.mkv"));
    const std::string b = Copy(Clip(1.0), in.file("b \"quoted\" name.mkv"));
    // Preset "2" is taken as a position, and the start event shows it resolved to "H.264 video".
    // The second name holds double quotes, which must be escaped for its lines to parse.
    // missing.mkv makes the run end with a file failure.
    const Result r = RunCli({"--format", "MC_mp4", "--preset", "2", "--json", "--output", out.path().string(), a, b,
                             in.file("missing.mkv")});
    EXPECT_EQ(r.exitCode, cli::kExitFileFailed) << r.err;
    const auto events = JsonLines(r.out);
    // At least start, two file events, some done events and a summary must exist before front()
    // and back() are used below.
    ASSERT_GE(events.size(), 5u);
    std::map<QString, int> kinds;
    for (const auto& e : events)
        ++kinds[e["event"].toString()];
    EXPECT_EQ(kinds["start"], 1);
    // Only the two existing files get a file event. The missing one still gets a done event, which
    // makes three in all.
    EXPECT_EQ(kinds["file"], 2);
    EXPECT_EQ(kinds["done"], 3);
    EXPECT_EQ(kinds["summary"], 1);
    const QJsonObject& start = events.front()["event"].toString() == "start" ? events.front() : events[1];
    EXPECT_EQ(start["format"].toString(), "MC_mp4");
    EXPECT_EQ(start["preset"].toString(), "H.264 video");
    // The files count includes only the two sources that exist.
    EXPECT_EQ(start["files"].toInt(), 2);
    int succeeded = 0;
    for (const auto& e : events) {
        if (e["event"].toString() != "done")
            continue;
        // A done event with status 10 carries "Succeeded!", an existing output path and a positive
        // size. Every other done event here must be the missing file's, with status 41 and its own
        // text.
        if (e["status"].toInt() == 10) {
            ++succeeded;
            EXPECT_EQ(e["text"].toString(), "Succeeded!");
            EXPECT_TRUE(fs::exists(e["output"].toString().toStdString()));
            EXPECT_GT(e["size"].toInteger(), 0);
        } else {
            EXPECT_EQ(e["status"].toInt(), 41);
            EXPECT_EQ(e["text"].toString(), "Failed: source file not exists!");
        }
    }
    EXPECT_EQ(succeeded, 2);
    // The summary is expected on the last line, and its exit_code repeats the process's exit code
    // of 1.
    const QJsonObject& summary = events.back();
    EXPECT_EQ(summary["event"].toString(), "summary");
    EXPECT_EQ(summary["succeeded"].toInt(), 2);
    EXPECT_EQ(summary["failed"].toInt(), 1);
    EXPECT_EQ(summary["exit_code"].toInt(), 1);
}

TEST_F(CliEndToEnd, InterruptStopsCleanly) {
    // Both signals are checked the same way, each against fresh folders.
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir in, out;
        // The 40 s clip at 320x240 is meant to produce progress lines well before it ends; the
        // ASSERT below fails otherwise. next.mkv lets the test see that a queued file is not
        // started after the signal.
        const std::string longClip = Copy(Clip(40.0, "320x240"), in.file("long.mkv"));
        const std::string next = Copy(Clip(1.0), in.file("next.mkv"));
        bool sent = false;
        const auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point signalled;
        // RunCli hands each output line and the child's pid to the callback while the process
        // runs. The signal is sent once, at the first progress event, and the time is taken right
        // then for the stop-time check.
        const Result r = RunCli({"--format", "MP4", "--json", "--output", out.path().string(), longClip, next},
                                [&](const std::string& line, pid_t pid) {
                                    if (!sent && line.find("\"event\":\"progress\"") != std::string::npos) {
                                        sent = true;
                                        signalled = std::chrono::steady_clock::now();
                                        kill(pid, signal);
                                    }
                                });
        ASSERT_TRUE(sent) << "no progress before the end: " << r.out << r.err;
        const auto stopMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled).count();
        // The program must return within 3 s of the signal, counted from the send to RunCli's
        // return.
        EXPECT_LT(stopMs, 3000);
        (void)started;
        EXPECT_EQ(r.exitCode, cli::kExitInterrupted) << r.out << r.err;
        // Neither a finished output nor a partial or temporary one may remain in the folder.
        EXPECT_TRUE(FilesIn(out.path().string()).empty()) << "no temporary or partial file";
        const auto events = JsonLines(r.out);
        int done = 0;
        for (const auto& e : events) {
            if (e["event"].toString() == "done") {
                ++done;
                EXPECT_EQ(e["text"].toString(), "Canceled!");
            }
        }
        EXPECT_EQ(done, 1) << "the next file is not started";
        ASSERT_FALSE(events.empty());
        // The last line, the summary, flags the interruption.
        EXPECT_TRUE(events.back()["interrupted"].toBool());
    }
}

TEST_F(CliEndToEnd, ListFormatsShowsAllFiftySevenByGroup) {
    // Each format prints on a line starting with two spaces and "MC_", under a header line naming
    // its group. Every other line counts as a header.
    const Result r = RunCli({"--list-formats"});
    EXPECT_EQ(r.exitCode, 0);
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> groups;
    std::map<std::string, int> perGroup;
    int formats = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("  MC_", 0) == 0) {
            ++formats;
            // A format line before any header would belong to no group, so the test stops there.
            ASSERT_FALSE(groups.empty());
            ++perGroup[groups.back()];
        } else {
            groups.push_back(line);
        }
    }
    // 20 video, 15 audio and 23 device formats add up to 58. The header list must be exactly these
    // three groups, in this order.
    EXPECT_EQ(formats, 58);
    EXPECT_EQ(groups, (std::vector<std::string>{"Video", "Audio", "Device"}));
    EXPECT_EQ(perGroup["Video"], 20);
    EXPECT_EQ(perGroup["Audio"], 15);
    EXPECT_EQ(perGroup["Device"], 23);

    const Result json = RunCli({"--list-formats", "--json"});
    // With --json, the same listing gives one JSON object line per format and nothing else.
    EXPECT_EQ(JsonLines(json.out).size(), 58u);
}

TEST_F(CliEndToEnd, UsesTheUsersCatalogueAndSettingsWithoutWritingThem) {
    // The user's catalogue renames an MP4 preset; the stored "Overwrite" is 2.
    auto cat = catalog::MakeBuiltInCatalog();
    catalog::MediaFormat* mp4 = cat->FindFormat("MC_mp4");
    ASSERT_NE(mp4, nullptr);
    mp4->presets[1]->settings.name = "My phone";
    const std::string dataFolder = home.path().string() + "/data/Vantrel/Corvina";
    fs::create_directories(dataFolder);
    const std::string catalogFile = dataFolder + "/MediaFormats.xml";
    ASSERT_EQ(catalog::WriteCatalogFile(catalogFile, *cat), 0);
    platform::RegistryProfile profile("Software\\Vantrel\\Corvina");
    ASSERT_TRUE(profile.WriteInt("Settings", "Overwrite", 2));
    ASSERT_TRUE(profile.WriteString("Settings", "FolderDialog.DefaultFilter", "*.mkv"));

    // Reads every file under the home into a map from name to contents. Comparing two snapshots
    // therefore catches both new files and changed ones.
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& name : FilesIn(home.path().string()))
            files[name] = ReadAll(home.path().string() + "/" + name);
        return files;
    };
    const auto before = snapshot();

    const Result list = RunCli({"--list-presets", "MP4"});
    // presets[1] is listed at position 2 under its new name.
    EXPECT_NE(list.out.find("2  My phone"), std::string::npos) << list.out;

    testsupport::TempDir in, out;
    Copy(Clip(1.0), in.file("clip.mkv"));
    Copy(Clip(1.0), in.file("other.mp4"));
    // An existing clip.mp4 makes the stored Overwrite value matter: the run must replace the file
    // without asking.
    std::ofstream(out.file("clip.mp4")) << "old";
    // The preset is given by name in a different letter case. Only the folder is passed, so the
    // stored default filter decides which files are taken.
    const Result r = RunCli({"--format", "MP4", "--preset", "my PHONE", "--output", out.path().string(),
                             in.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // other.mp4 is left out by the stored *.mkv filter.
    EXPECT_EQ(FilesIn(out.path().string()), std::vector<std::string>{"clip.mp4"}) << "default filter *.mkv";
    EXPECT_NE(ReadAll(out.file("clip.mp4")), "old") << "stored Overwrite 2 replaces";
    // Settings and catalogue were read but not written, so every file in the home is byte for byte
    // as before.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CliEndToEnd, CutAndVolumeApplyToEveryFile) {
    testsupport::TempDir in, out;
    const std::string a = Copy(Clip(6.0), in.file("a.mkv"));
    const std::string b = Copy(Clip(3.0), in.file("b.mkv"));
    // --cut 1-2.5 keeps 1.5 s of each source. Both clips are longer than 2.5 s, so each WAV should
    // last about 1500 ms (1501, within 60 ms) whatever the source length. --volume must not change
    // the length or make the run fail.
    const Result r = RunCli({"--format", "WAV", "--cut", "1-2.5", "--volume", "50", "--json", "--output",
                             out.path().string(), a, b});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const auto& e : JsonLines(r.out)) {
        if (e["event"].toString() == "done") {
            EXPECT_NEAR(e["duration_ms"].toDouble(), 1501.0, 60.0) << e["source"].toString().toStdString();
        }
    }
}

TEST_F(CliEndToEnd, AsksOnATerminal) {
    testsupport::TempDir in, out;
    const std::string source = Copy(Clip(1.0), in.file("clip.mkv"));
    // The existing clip.wav makes the program ask what to do.
    std::ofstream(out.file("clip.wav")) << "old";

    int master = -1;
    // forkpty starts the child on a new pseudo-terminal, so its input and output are a terminal
    // and --overwrite ask is accepted. master is the parent's end, used to read the prompts and
    // type answers.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string cli = Cli(), dir = out.path().string();
        execl(cli.c_str(), cli.c_str(), "--format", "WAV", "--overwrite", "ask", "--output", dir.c_str(),
              source.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit keeps the child from going on into the parent's test
        // code and exit handlers.
        _exit(127);
    }
    // Read until the question shows, answer "rename" with a name of our own.
    std::string seen;
    bool chose = false, answered = false;
    // The loop ends at end of file or a read error on master, which comes once the child has
    // exited, or after 60 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        // Wakes every 200 ms to recheck the deadline; a timeout or an interrupted poll just loops.
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[1024];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        // Output is accumulated because a prompt may arrive split over several reads.
        seen.append(buf, static_cast<size_t>(n));
        // Answers the choice prompt with "r" once. The name prompt that follows offers "clip (1)"
        // as its default, and "typed name" replaces it.
        if (!chose && seen.find("Choice [r]:") != std::string::npos) {
            chose = true;
            const std::string answer = "r\n";
            ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
        }
        if (!answered && seen.find("New name (without .wav) [clip (1)]:") != std::string::npos) {
            const std::string answer = "typed name\n";
            ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
            answered = true;
        }
    }
    int status = 0;
    // The child is reaped before its exit status is checked, and master is closed only afterwards.
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(answered) << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_EQ(FilesIn(out.path().string()), (std::vector<std::string>{"clip.wav", "typed name.wav"}));
    // The existing file keeps its old contents; the new output took the typed name plus .wav.
    EXPECT_EQ(ReadAll(out.file("clip.wav")), "old");
}

// --- Many files, many workers ------------------------------------------------

namespace {

// Counts events by their "event" field. A line without one counts under the empty string.
std::map<QString, int> CountEvents(const std::vector<QJsonObject>& events) {
    std::map<QString, int> kinds;
    for (const auto& e : events)
        ++kinds[e["event"].toString()];
    return kinds;
}

// Outputs without temporaries: nothing else may be left in an output folder.
void ExpectOnlyWholeOutputs(const std::string& folder, const std::vector<std::string>& expected) {
    // The list comparison already fails on any extra file. The loop also names any file that still
    // carries ".converting", the mark this test treats as an unfinished output.
    EXPECT_EQ(FilesIn(folder), expected);
    for (const auto& name : FilesIn(folder))
        EXPECT_EQ(name.find(".converting"), std::string::npos) << name;
}

}  // namespace

TEST_F(CliEndToEnd, SkipExistingDoesOnlyWhatIsLeftAndLogsEveryRun) {
    testsupport::TempDir in, out, logs;
    const std::string clip = Clip(1.0);
    const std::string a = Copy(clip, in.file("a.mkv"));
    const std::string b = Copy(clip, in.file("b 'odd' name.mkv"));
    // One log file is shared by all runs, and each run adds its JSON lines to it even when its own
    // output is text.
    const std::string log = logs.file("worker.jsonl");
    const std::string dir = out.path().string();

    // The first run converts only a, in text mode, while still writing JSON to the log.
    const Result first = RunCli({"--format", "WAV", "-o", dir, "--skip-existing", "--log", log, a});
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    // In the second run, a's output exists, so a is skipped with reason "output exists" and only b
    // converts.
    const Result second = RunCli({"--format", "WAV", "-o", dir, "--skip-existing", "--json", "--log", log, a, b});
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    ExpectOnlyWholeOutputs(dir, {"a.wav", "b 'odd' name.wav"});
    const auto events = JsonLines(second.out);
    const auto kinds = CountEvents(events);
    EXPECT_EQ(kinds.at("skip"), 1);
    EXPECT_EQ(kinds.at("done"), 1) << "only b is converted";
    for (const auto& e : events)
        if (e["event"].toString() == "skip") {
            EXPECT_EQ(e["source"].toString().toStdString(), a);
            EXPECT_EQ(e["reason"].toString(), "output exists");
            EXPECT_EQ(e["output"].toString().toStdString(), out.file("a.wav"));
        }
    // The summary counts skipped files separately from converted ones.
    EXPECT_EQ(events.back()["skipped"].toInt(), 1);

    // All skipped: still a success. The log holds both runs' JSON, the text run's too.
    const Result third = RunCli({"--format", "WAV", "-o", dir, "--skip-existing", "--log", log, a, b});
    // A run where every file is skipped still exits 0.
    EXPECT_EQ(third.exitCode, 0) << third.out << third.err;
    EXPECT_NE(third.out.find("skipped: 2"), std::string::npos) << third.out;
    // Across the three runs: one summary each, skips 0 + 1 + 2 = 3, and done events 1 + 1 + 0 = 2.
    const auto logged = JsonLines(ReadAll(log));
    const auto loggedKinds = CountEvents(logged);
    EXPECT_EQ(loggedKinds.at("summary"), 3);
    EXPECT_EQ(loggedKinds.at("skip"), 3);
    EXPECT_EQ(loggedKinds.at("done"), 2);
    // The log's lines are exactly --json's lines.
    std::string secondLogged;
    bool inSecond = false;
    // Collects the lines after the first summary, up to and including the second summary, which is
    // the second run's block. Each line is appended before the counter is raised, so a summary
    // line stays with its own run.
    int summaries = 0;
    std::istringstream lines(ReadAll(log));
    for (std::string line; std::getline(lines, line);) {
        if (summaries == 1)
            inSecond = true;
        if (inSecond && summaries == 1)
            secondLogged += line + "\n";
        if (line.find("\"event\":\"summary\"") != std::string::npos)
            ++summaries;
    }
    // The second run's block in the log must be identical to what it printed with --json.
    EXPECT_EQ(secondLogged, second.out);

    // The log's folder is made as the output's is; one that cannot be made is refused.
    EXPECT_EQ(RunCli({"--format", "WAV", "-o", dir, "--skip-existing", "--log", logs.file("new/folder/x.log"), a}).exitCode, 0);
    // The log path's missing parent folders were created.
    EXPECT_TRUE(fs::exists(logs.file("new/folder/x.log")));
    // "plain" is a regular file, so "plain/x.log" cannot be created under it, and the run is
    // refused with exit 2.
    testsupport::WriteFile(logs.file("plain"), "x");
    EXPECT_EQ(RunCli({"--format", "WAV", "-o", dir, "--log", logs.file("plain/x.log"), a}).exitCode, 2);
}

TEST_F(CliEndToEnd, TwoWorkersGivenTheSameFileAtOnceLeaveOneWholeOutput) {
    testsupport::TempDir in, out;
    const std::string source = Copy(Clip(6.0, "320x240"), in.file("same.mkv"));
    const std::string other = Copy(Clip(1.0), in.file("other.mkv"));
    // Each round starts both runs together on the same source and output folder. The first run
    // also gets other.mkv and, in the second round, two jobs.
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        // The folder is emptied between rounds, so the first round's same.mp4 does not make both
        // runs skip.
        fs::remove_all(out.path());
        fs::create_directories(out.path());
        // Each thread writes only its own element, and both threads are joined before the results
        // are read.
        Result results[2];
        std::thread first([&] {
            results[0] = RunCli({"--format", "MP4", "--json", "--skip-existing", "--jobs", jobs, "-o",
                                 out.path().string(), source, other});
        });
        std::thread second([&] {
            results[1] = RunCli({"--format", "MP4", "--json", "--skip-existing", "-o", out.path().string(), source});
        });
        first.join();
        second.join();
        int succeeded = 0, skipped = 0;
        for (const Result& r : results) {
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            for (const auto& e : JsonLines(r.out)) {
                if (e["event"].toString() == "skip")
                    ++skipped;
                else if (e["event"].toString() == "done" && e["source"].toString().toStdString() == source)
                    succeeded += e["status"].toInt() == 10;
            }
        }
        // Between the two processes, same.mkv is converted exactly once with status 10 and skipped
        // once, whichever run gets there first.
        EXPECT_EQ(succeeded, 1) << results[0].out << results[1].out;
        EXPECT_EQ(skipped, 1) << results[0].out << results[1].out;
        // The losing run leaves no temporary file beside the one whole output.
        ExpectOnlyWholeOutputs(out.path().string(), {"other.mp4", "same.mp4"});
        EXPECT_GT(fs::file_size(out.file("same.mp4")), 0u);
    }
}

TEST_F(CliEndToEnd, ShardsAndListsShareTheWorkWithoutOverlap) {
    testsupport::TempDir in, out, lists;
    const std::string clip = Clip(1.0);
    // The names are awkward for a list: a leading dash, a space, and bytes outside ASCII.
    std::vector<std::string> names = {"-lead.mkv", "b c.mkv", "d.mkv", "\xc3\xa9t\xc3\xa9.mkv", "f.mkv"};
    std::string list;
    // The list is NUL-separated and read with --files-from and -0, so names are taken byte for
    // byte.
    for (const auto& n : names)
        list += Copy(clip, in.file(n)) + '\0';
    std::ofstream(lists.file("list"), std::ios::binary) << list;
    const std::string dir = out.path().string();

    std::map<std::string, int> converted;
    // Runs one shard over the full list and tallies each done event by file name. Refused runs
    // (exit 2) convert nothing, so they add nothing to the tally.
    auto convert = [&](const std::vector<std::string>& shardArgs, int expectedExit) {
        std::vector<std::string> args = {"--format", "WAV", "-o", dir, "--json", "--files-from", lists.file("list"), "-0"};
        args.insert(args.end(), shardArgs.begin(), shardArgs.end());
        const Result r = RunCli(args);
        EXPECT_EQ(r.exitCode, expectedExit) << r.out << r.err;
        for (const auto& e : JsonLines(r.out))
            if (e["event"].toString() == "done")
                ++converted[fs::path(e["source"].toString().toStdString()).filename().string()];
        return r;
    };
    // Explicit shard 0 of 3.
    convert({"--shard", "0/3"}, 0);
    {
        // JOB_COMPLETION_INDEX supplies the index, but the count must come from --shard-count.
        testsupport::ScopedEnv index("JOB_COMPLETION_INDEX", "1");
        convert({"--shard", "auto", "--shard-count", "3"}, 0);
        convert({"--shard", "auto"}, 2);  // no count for a Kubernetes index
        // With a Slurm task id set as well, both schedulers supply an index and the run is
        // refused.
        testsupport::ScopedEnv slurm("SLURM_ARRAY_TASK_ID", "2");
        convert({"--shard", "auto", "--shard-count", "3"}, 2);  // both schedulers
    }
    {
        // A Slurm array with ids from 10 in steps of 1, three tasks: task 12 is the third task,
        // index 2, which is the shard still left after 0 and 1.
        testsupport::ScopedEnv id("SLURM_ARRAY_TASK_ID", "12");
        testsupport::ScopedEnv min("SLURM_ARRAY_TASK_MIN", "10");
        testsupport::ScopedEnv step("SLURM_ARRAY_TASK_STEP", "1");
        testsupport::ScopedEnv count("SLURM_ARRAY_TASK_COUNT", "3");
        convert({"--shard", "auto"}, 0);
    }
    // The scoped variables have been restored here, so auto has no index to use.
    convert({"--shard", "auto"}, 2);  // neither
    // Shards 0, 1 and 2 of 3 together must cover all five names, each exactly once.
    EXPECT_EQ(converted.size(), names.size());
    for (const auto& [name, times] : converted)
        EXPECT_EQ(times, 1) << name;
    // The names are in byte order, so the non-ASCII one sorts after f.
    ExpectOnlyWholeOutputs(dir, {"-lead.wav", "b c.wav", "d.wav", "f.wav", "\xc3\xa9t\xc3\xa9.wav"});
    // A shard with nothing in it has nothing to do: not an error.
    const Result empty = convert({"--shard", "7/8"}, 0);
    EXPECT_EQ(JsonLines(empty.out).back()["exit_code"].toInt(), 0);
}

TEST_F(CliEndToEnd, JobsConvertSideBySideAndStopTogether) {
    testsupport::TempDir in;
    // Three copies of one 3 s clip at 320x240, converted with two jobs.
    const std::string clip = Clip(3.0, "320x240");
    std::vector<std::string> sources;
    for (const char* n : {"a.mkv", "b.mkv", "c.mkv"})
        sources.push_back(Copy(clip, in.file(n)));
    {
        testsupport::TempDir out;
        std::vector<std::string> args = {"--format", "MP4", "--json", "--jobs", "2", "-o", out.path().string()};
        args.insert(args.end(), sources.begin(), sources.end());
        const Result r = RunCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        ExpectOnlyWholeOutputs(out.path().string(), {"a.mp4", "b.mp4", "c.mp4"});
        const auto events = JsonLines(r.out);
        std::vector<std::string> order;
        for (const auto& e : events)
            if (e["event"].toString() == "file" || e["event"].toString() == "done")
                order.push_back(e["event"].toString().toStdString() + std::to_string(e["index"].toInt()));
        ASSERT_GE(order.size(), 3u) << r.out;
        // The first two file-or-done events must be the starts of files 0 and 1, in either order.
        // This means the second file starts before the first finishes.
        EXPECT_EQ((std::set<std::string>{order[0], order[1]}), (std::set<std::string>{"file0", "file1"}))
            << "the first two files at once";
        EXPECT_EQ(CountEvents(events).at("done"), 3);
        EXPECT_EQ(events.back()["succeeded"].toInt(), 3);
    }
    {
        // Workers take several files each: every event still names the right file.
        testsupport::TempDir folder, out;
        // Seven short clips plus a non-media fake.mkv go in one folder, and a missing file is
        // given by path. Two workers take several files each.
        const std::string small = Clip(0.5);
        for (int i = 0; i < 7; ++i)
            Copy(small, folder.file("f" + std::to_string(i) + ".mkv"));
        std::ofstream(folder.file("fake.mkv")) << "no media";
        const Result r = RunCli({"--format", "WAV", "--json", "--jobs", "2", "-o", out.path().string(),
                                 folder.path().string(), folder.file("missing.mkv")});
        // Exit 1 comes from the missing file; the fake file is a skip, not a failure.
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        ExpectOnlyWholeOutputs(out.path().string(),
                               {"f0.wav", "f1.wav", "f2.wav", "f3.wav", "f4.wav", "f5.wav", "f6.wav"});
        std::map<int, std::string> doneSources;
        int skips = 0;
        for (const auto& e : JsonLines(r.out)) {
            if (e["event"].toString() == "skip") {
                ++skips;
                EXPECT_EQ(e["source"].toString().toStdString(), folder.file("fake.mkv"));
            }
            if (e["event"].toString() != "done")
                continue;
            const std::string source = e["source"].toString().toStdString();
            // Each done index may appear only once. A successful output carries its source's stem,
            // so no event names another file.
            EXPECT_TRUE(doneSources.emplace(e["index"].toInt(), source).second) << r.out;
            if (e["status"].toInt() == 10)
                EXPECT_EQ(fs::path(e["output"].toString().toStdString()).stem(), fs::path(source).stem());
            else
                EXPECT_EQ(source, folder.file("missing.mkv"));
        }
        // Seven conversions plus the missing file make eight done events; the fake file has only
        // its skip.
        EXPECT_EQ(doneSources.size(), 8u) << r.out;
        EXPECT_EQ(skips, 1);
    }
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir out;
        // Two 40 s clips keep both workers busy, while sources[0] waits as the third file.
        const std::string longClip = Copy(Clip(40.0, "320x240"), in.file("long.mkv"));
        const std::string longer = Copy(longClip, in.file("long2.mkv"));
        // Holds the indexes that have reported progress. The signal goes out once both workers are
        // converting.
        std::set<int> progressing;
        bool sent = false;
        const Result r = RunCli({"--format", "MP4", "--json", "--jobs", "2", "-o", out.path().string(), longClip,
                                 longer, sources[0]},
                                [&](const std::string& line, pid_t pid) {
                                    // A line that is not JSON parses to an empty object and is
                                    // ignored.
                                    const auto e = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
                                    if (e["event"].toString() == "progress")
                                        progressing.insert(e["index"].toInt());
                                    if (!sent && progressing.size() == 2) {
                                        sent = true;
                                        kill(pid, signal);
                                    }
                                });
        ASSERT_TRUE(sent) << r.out << r.err;
        EXPECT_EQ(r.exitCode, cli::kExitInterrupted) << r.out << r.err;
        EXPECT_TRUE(FilesIn(out.path().string()).empty()) << "nothing half-written";
        const auto events = JsonLines(r.out);
        // Both running files end as canceled, and the waiting third file gets no done event.
        EXPECT_EQ(CountEvents(events).at("done"), 2) << "the third file never starts";
        EXPECT_EQ(events.back()["canceled"].toInt(), 2);
        EXPECT_TRUE(events.back()["interrupted"].toBool());
    }
}

TEST_F(CliEndToEnd, GnuParallelOverSshRetriesAFailedJob) {
    // The test is skipped where GNU parallel is missing.
    if (!fs::exists("/usr/bin/parallel"))
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps)";
    testsupport::TempDir in, out, work;
    // Five sources, for parallel to spread over two hosts.
    const std::string clip = Clip(1.0);
    for (const char* n : {"one.mkv", "two.mkv", "three.mkv", "four.mkv", "five.mkv"})
        Copy(clip, in.file(n));
    // Stand-in for ssh: drops its options and the host, runs the command here.
    std::ofstream(work.file("ssh")) << "#!/bin/bash\n"
                                       "while [ $# -gt 0 ]; do case \"$1\" in -*) shift;; *) break;; esac; done\n"
                                       "echo \"$1\" >> " << work.file("hosts") << "\n"
                                       "shift; [ \"$1\" = -- ] && shift\n"
                                       "exec bash -c \"$*\"\n";
    // The first attempt at three.mkv dies, as on a lost machine.
    std::ofstream(work.file("worker")) << "#!/bin/bash\n"
                                          "echo run >> " << work.file("runs") << "\n"
                                          "case \"$*\" in *three.mkv*) [ -e " << work.file("failed-once") << " ] || { touch "
                                       << work.file("failed-once") << "; exit 1; };; esac\n"
                                          "exec " << Cli() << " \"$@\"\n";
    // The ssh script skips leading options, appends the host name to hosts, drops a "--" and runs
    // the remaining words with bash on this machine. It must be executable; owner_all also removes
    // group and other access.
    fs::permissions(work.file("ssh"), fs::perms::owner_all);
    // The worker appends a line to runs on each start. It fails its first attempt at three.mkv by
    // creating failed-once, then execs the program with its own arguments.
    fs::permissions(work.file("worker"), fs::perms::owner_all);
    // parallel runs the remote side with $SHELL, which a scheduler's or CI's environment may lack.
    const Result r = RunProgram({"bash", "-c",
                                 "export SHELL=/bin/bash; ls \"$1\"/*.mkv | parallel --will-cite --ssh \"$2\" -S 2/a,2/b --retries 2 "
                                 "--joblog \"$3\" \"$4\" --format WAV --skip-existing -o \"$5\" {}",
                                 "-", in.path().string(), work.file("ssh"), work.file("joblog"), work.file("worker"),
                                 out.path().string()});
    // bash gets "-" as $0, then the input folder, ssh script, joblog, worker and output folder as
    // $1 to $5. parallel takes one file per line from ls and runs up to 2 jobs on each of hosts a
    // and b, retrying a failed job. Exit 0 means every job succeeded in the end.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectOnlyWholeOutputs(out.path().string(), {"five.wav", "four.wav", "one.wav", "three.wav", "two.wav"});
    // The planned failure really happened once.
    EXPECT_TRUE(fs::exists(work.file("failed-once")));
    const std::string hosts = ReadAll(work.file("hosts"));
    // Both hosts ran jobs.
    EXPECT_NE(hosts.find("a\n"), std::string::npos) << hosts;
    EXPECT_NE(hosts.find("b\n"), std::string::npos) << hosts;
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_EQ(lines(ReadAll(work.file("joblog"))), 1 + 5) << "a header and five jobs, each done";
    // Six worker starts: one per job plus the retry of three.mkv.
    EXPECT_EQ(lines(ReadAll(work.file("runs"))), 6) << "five jobs and one retry";
}

namespace {

// ffprobe's view of the first audio stream: "sample_rate,channels".
std::string AudioOf(const std::string& file) {
    const auto r = testsupport::Run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=sample_rate,channels", "-of", "csv=p=0", file});
    // ffprobe's trailing newline and carriage return are stripped, so the result compares equal to
    // a bare "96000,6".
    std::string text = r.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

// FLAC's "Lossless" keeps a 96 kHz 5.1 recording as it is.
TEST_F(CliEndToEnd, LosslessKeepsTheSourcesRateAndChannels) {
    // One second of a 440 Hz tone in six channels at 96 kHz, as 24-bit PCM. The next assertion
    // checks that the generated file really has these values before converting.
    const std::string recording = testsupport::MakeClip(
        "cli_96k_51.wav", {"-f", "lavfi", "-i", "aevalsrc=exprs=sin(440*2*PI*t):c=5.1:s=96000:d=1", "-c:a", "pcm_s24le"});
    ASSERT_EQ(AudioOf(recording), "96000,6");
    testsupport::TempDir in, out;
    // The name contains a space and a non-ASCII dash.
    const std::string source = Copy(recording, in.file("Konzert – 96k.wav"));
    const Result r = RunCli({"--format", "FLAC", "--preset", "Lossless", "-o", out.path().string(), source});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(AudioOf(out.file("Konzert – 96k.flac")), "96000,6");

    // A catalogue written before keeps "Lossless" at its old values only where the user changed them.
    auto cat = catalog::MakeBuiltInCatalog();
    // The user catalogue's first FLAC preset is given 2 channels at 44100 Hz. A run with no
    // --preset uses this preset, and the expected 96000,6 shows these values count as unchanged.
    catalog::MediaFormat* flac = cat->FindFormat("MC_flac");
    ASSERT_NE(flac, nullptr);
    flac->presets[0]->settings.channels = 2;
    flac->presets[0]->settings.sampleRate = 44100;  // the old built-in values
    const std::string dataFolder = home.path().string() + "/data/Vantrel/Corvina";
    fs::create_directories(dataFolder);
    ASSERT_EQ(catalog::WriteCatalogFile(dataFolder + "/MediaFormats.xml", *cat), 0);
    // The first run's output already exists, so --overwrite always is needed.
    const Result old = RunCli({"--format", "FLAC", "--overwrite", "always", "-o", out.path().string(), source});
    EXPECT_EQ(old.exitCode, 0) << old.out << old.err;
    EXPECT_EQ(AudioOf(out.file("Konzert – 96k.flac")), "96000,6");
    // Now the sample rate differs from those values, and the run takes the stored preset as it is:
    // 48000 Hz and also its 2 channels.
    flac->presets[0]->settings.sampleRate = 48000;  // edited by the user
    ASSERT_EQ(catalog::WriteCatalogFile(dataFolder + "/MediaFormats.xml", *cat), 0);
    const Result edited = RunCli({"--format", "FLAC", "--overwrite", "always", "-o", out.path().string(), source});
    EXPECT_EQ(edited.exitCode, 0) << edited.out << edited.err;
    EXPECT_EQ(AudioOf(out.file("Konzert – 96k.flac")), "48000,2");
}

namespace {

// A Python string literal of a path.
std::string Quoted(const std::string& path) {
    // Wraps the path in single quotes and puts a backslash before each backslash or single quote,
    // so it's becomes 'it\'s'. All other bytes pass unchanged, including non-ASCII ones.
    std::string text = "'";
    for (char c : path) {
        if (c == '\\' || c == '\'')
            text += '\\';
        text += c;
    }
    return text + "'";
}

// An installation whose encoder records its arguments (one a line) and writes a
// byte to the file after "-y"; the prober is the real one.
struct RecordingInstall {
    // Puts two tools under dir/Orvane: Sarvit as a link to the real tool and Tulmek as a Python
    // script. It then stores dir as AppFolder for the current user, so the runs below use these
    // tools.
    RecordingInstall() {
        fs::create_directories(dir.file("Orvane"));
        fs::create_symlink(testsupport::ToolPath("Sarvit"), dir.file("Orvane/Sarvit"));
        // Answers both the one-file command line and the served form (--serve): a
        // 32-bit little-endian length, then the arguments each ended by a zero byte;
        // the answer is a length, then the exit code.
        std::ofstream(dir.file("Orvane/Tulmek")) << "#!/usr/bin/env python3\n"
                                                    "import struct, sys\n"
                                                    "def run(args):\n"
                                                    "    with open(" + Quoted(record) + ", 'wb') as f:\n"
                                                    "        f.write(b''.join(a + b'\\n' for a in args))\n"
                                                    "    out = [args[i + 1] for i, a in enumerate(args[:-1]) if a == b'-y']\n"
                                                    "    if out:\n"
                                                    "        open(out[-1], 'wb').write(b'x')\n"
                                                    "argv = [a.encode('utf-8', 'surrogateescape') for a in sys.argv[1:]]\n"
                                                    "if argv[:1] != [b'--serve']:\n"
                                                    "    run(argv)\n"
                                                    "    sys.exit(0)\n"
                                                    "i, o = sys.stdin.buffer, sys.stdout.buffer\n"
                                                    "while True:\n"
                                                    "    head = i.read(4)\n"
                                                    "    if len(head) < 4:\n"
                                                    "        sys.exit(0)\n"
                                                    "    body = i.read(struct.unpack('<I', head)[0])\n"
                                                    "    run(body.split(b'\\0')[:-1])\n"
                                                    "    o.write(struct.pack('<Ii', 4, 0))\n"
                                                    "    o.flush()\n";
        // The script opens the record file with 'wb' on every call, so the file holds only the
        // last command's arguments. In served mode it reads requests until fewer than 4 header
        // bytes remain and answers each with length 4 and exit code 0. The script must be
        // executable to run by its #! line.
        fs::permissions(dir.file("Orvane/Tulmek"), fs::perms::owner_all);
        platform::RegistryProfile profile("Software\\Vantrel\\Corvina");
        // Writes AppFolder straight through the profile's store under the current-user root.
        profile.Store().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder",
                                  dir.path().string());
    }
    // Reads back the last recorded command line, one argument per line. The result is empty if the
    // encoder never ran.
    std::vector<std::string> Arguments() const {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    testsupport::TempDir dir;
    // record is declared after dir, so dir already exists when the initializer builds this path
    // from it.
    std::string record = dir.file("arguments");
};

// True only when a equals one whole argument; partial matches do not count.
bool Has(const std::vector<std::string>& args, const std::string& a) {
    return std::find(args.begin(), args.end(), a) != args.end();
}

}  // namespace

// What corvina-cli leaves out reaches the encoder's command line: its options,
// else Corvina's stored settings; keeping everything adds no option at all.
TEST_F(CliEndToEnd, LeaveOutOptionsAndSettingsReachTheEncoder) {
    // The install must outlive every run in the test, because each run's arguments are read from
    // its record file.
    RecordingInstall install;
    testsupport::TempDir in, out;
    // The source name begins with a dash, so "--" ends the options before it; it also holds double
    // quotes and non-ASCII letters. The .en.srt file beside it is found as a subtitle and passed
    // with -subfile.
    const std::string source = Copy(Clip(1.0), in.file("-Film \"Grüße\".mkv"));
    std::ofstream(in.file("-Film \"Grüße\".en.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nHallo\n";
    const std::string dir = out.path().string();
    // These are the encoder options for the three leave-out choices.
    const std::vector<std::string> leaveOut = {"-nometadata", "-firsttracks", "-noprivatetags"};

    // Nothing is left out, so none of the three options may appear.
    Result r = RunCli({"--format", "MKV", "--overwrite", "always", "-o", dir, "--", source});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> args = install.Arguments();
    ASSERT_FALSE(args.empty());
    for (const auto& option : leaveOut) EXPECT_FALSE(Has(args, option)) << option;
    EXPECT_TRUE(Has(args, source));
    EXPECT_TRUE(Has(args, "-subfile"));
    EXPECT_TRUE(Has(args, in.file("-Film \"Grüße\".en.srt")));

    // Each command-line option adds its encoder option, and first-tracks-only also drops the
    // subtitle file.
    r = RunCli({"--format", "MKV", "--overwrite", "always", "-o", dir, "--no-metadata", "--first-tracks-only",
                "--no-private-tags", "--", source});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    args = install.Arguments();
    for (const auto& option : leaveOut) EXPECT_TRUE(Has(args, option)) << option;
    EXPECT_FALSE(Has(args, "-subfile")) << "first tracks only: no subtitle files either";

    // Corvina's settings leave out what they say; an option adds to them.
    platform::RegistryProfile profile("Software\\Vantrel\\Corvina");
    // The stored settings drop metadata and remove private tags. This run passes no options, so
    // its command line follows the settings alone and -firsttracks stays off.
    ASSERT_TRUE(profile.WriteInt("Settings", "KeepMetadata", 0));
    ASSERT_TRUE(profile.WriteInt("Settings", "RemovePrivateTags", 1));
    r = RunCli({"--format", "MKV", "--overwrite", "always", "-o", dir, "--", source});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    args = install.Arguments();
    EXPECT_TRUE(Has(args, "-nometadata"));
    EXPECT_FALSE(Has(args, "-firsttracks"));
    EXPECT_TRUE(Has(args, "-noprivatetags"));
}

// Files are converted by a served Tulmek; one that crashes it fails alone, with the
// status a crashing one-file run gets, and the next file converts in a fresh process.
TEST_F(CliEndToEnd, AFileThatCrashesTheServedConverterFailsAlone) {
    testsupport::TempDir in;
    const std::string clip = Clip(1.0);
    for (const char* name : {"a.mp4", "crash-b.mp4", "c.mp4", "d.mp4"})
        Copy(clip, in.file(name));
    // Makes the served Tulmek crash on crash-b. The variable is set once and covers both rounds.
    testsupport::ScopedEnv fault("VANTREL_SERVED_FAULT", "Tulmek:crash:crash-b");
    // One worker and two workers must give the same result.
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        testsupport::TempDir out;
        const Result r = RunCli({"--format", "mc_mp3", "--jobs", jobs, "--output", out.path().string(),
                                 in.path().string()});
        EXPECT_EQ(r.exitCode, cli::kExitFileFailed) << r.out << r.err;
        // The crash costs only crash-b's output; c and d after it still convert.
        EXPECT_EQ(FilesIn(out.path().string()), (std::vector<std::string>{"a.mp3", "c.mp3", "d.mp3"}));
        // The failure text is the one a crashing single-file run gets.
        EXPECT_NE(r.out.find("crash-b.mp4: Failed: can't convert to target format!"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Succeeded: 3, failed: 1"), std::string::npos) << r.out;
    }
}
