// corvina-cli end to end: the program itself with the real tools on generated
// clips, in a home of its own, without any display.
#include "cli_options.h"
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
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string out, err;
};

std::string Cli() { return testsupport::BuildRoot() + "/corvina-cli"; }

// Runs corvina-cli with separate output streams. `onOutLine` sees each line of
// standard output as it comes and may send the program a signal.
Result RunCli(const std::vector<std::string>& args, const std::function<void(const std::string&, pid_t)>& onOutLine = {}) {
    Result result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> argv = {Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    size_t lineStart = 0;
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            sinks[i]->append(buf, static_cast<size_t>(n));
            if (i == 0 && onOutLine) {
                size_t nl;
                while ((nl = result.out.find('\n', lineStart)) != std::string::npos) {
                    onOutLine(result.out.substr(lineStart, nl - lineStart), pid);
                    lineStart = nl + 1;
                }
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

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

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Clip(double seconds, const std::string& size = "160x120") {
    const std::string d = std::to_string(seconds);
    return testsupport::MakeClip("cli_" + size + "_" + d + ".mkv",
                                 {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25:duration=" + d, "-f",
                                  "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2",
                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"});
}

std::string Copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
}

// Every test runs in a home of its own and without any display.
class CliEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
    }
    testsupport::IsolatedHome home;
};

}  // namespace

TEST_F(CliEndToEnd, ConvertsWithoutADisplay) {
    testsupport::TempDir in, out;
    const std::string source = Copy(Clip(2.0), in.file("some.mkv"));
    const Result r = RunCli({"--format", "MP4", "--preset", "H.264 video", "--output", out.path().string(), source});
    EXPECT_EQ(r.exitCode, cli::kExitSucceeded) << r.out << r.err;
    EXPECT_EQ(FilesIn(out.path().string()), std::vector<std::string>{"some.mp4"});
    EXPECT_NE(r.out.find("some.mkv: Succeeded! -> " + out.file("some.mp4")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Succeeded: 1, failed: 0, canceled: 0, total time "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "no live line off a terminal";
    // Nothing of the converter's was written: no settings, no catalogue.
    EXPECT_TRUE(FilesIn(home.path().string()).empty()) << testing::PrintToString(FilesIn(home.path().string()));
}

TEST_F(CliEndToEnd, FoldersWithFilterAndRecursion) {
    testsupport::TempDir in;
    const std::string clip = Clip(1.0);
    for (const char* name : {"a.mp4", "b.MKV", "sub/d.mp4", "sub/e.avi", "sub/deeper/f.mkv"})
        Copy(clip, in.file(name));
    std::ofstream(in.file("notes.txt")) << "not media";
    std::ofstream(in.file("fake.mp4")) << "not media either";

    const struct {
        bool recursive;
        std::vector<std::string> outputs;
    } cases[] = {
        {false, {"a.mp3", "b.mp3"}},
        {true, {"a.mp3", "b.mp3", "d.mp3", "f.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recursive);
        testsupport::TempDir out;
        std::vector<std::string> args = {"--format", "mc_mp3", "--filter", "*.mp4;*.mkv", "--output",
                                         out.path().string(), "--json", in.path().string()};
        if (c.recursive)
            args.push_back("--recursive");
        const Result r = RunCli(args);
        EXPECT_EQ(r.exitCode, cli::kExitSucceeded) << r.out << r.err;
        EXPECT_EQ(FilesIn(out.path().string()), c.outputs);
        int skipped = 0;
        for (const auto& e : JsonLines(r.out))
            if (e["event"].toString() == "skip")
                ++skipped;
        EXPECT_EQ(skipped, 1) << "fake.mp4 matches the filter but is no media";
    }
}

TEST_F(CliEndToEnd, ExitCodes) {
    testsupport::TempDir in, out;
    const std::string source = Copy(Clip(1.0), in.file("clip.mkv"));
    const std::string dir = out.path().string();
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
    fs::create_directory(in.file("empty"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        if (c.message) {
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        }
    }
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"clip (1).wav", "clip.wav"}));
}

TEST_F(CliEndToEnd, JsonEventsParse) {
    testsupport::TempDir in, out;
    const std::string a = Copy(Clip(3.0), in.file("a.mkv"));
    const std::string b = Copy(Clip(1.0), in.file("b \"quoted\" name.mkv"));
    const Result r = RunCli({"--format", "MC_mp4", "--preset", "2", "--json", "--output", out.path().string(), a, b,
                             in.file("missing.mkv")});
    EXPECT_EQ(r.exitCode, cli::kExitFileFailed) << r.err;
    const auto events = JsonLines(r.out);
    ASSERT_GE(events.size(), 5u);
    std::map<QString, int> kinds;
    for (const auto& e : events)
        ++kinds[e["event"].toString()];
    EXPECT_EQ(kinds["start"], 1);
    EXPECT_EQ(kinds["file"], 2);
    EXPECT_EQ(kinds["done"], 3);
    EXPECT_EQ(kinds["summary"], 1);
    const QJsonObject& start = events.front()["event"].toString() == "start" ? events.front() : events[1];
    EXPECT_EQ(start["format"].toString(), "MC_mp4");
    EXPECT_EQ(start["preset"].toString(), "H.264 video");
    EXPECT_EQ(start["files"].toInt(), 2);
    int succeeded = 0;
    for (const auto& e : events) {
        if (e["event"].toString() != "done")
            continue;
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
    const QJsonObject& summary = events.back();
    EXPECT_EQ(summary["event"].toString(), "summary");
    EXPECT_EQ(summary["succeeded"].toInt(), 2);
    EXPECT_EQ(summary["failed"].toInt(), 1);
    EXPECT_EQ(summary["exit_code"].toInt(), 1);
}

TEST_F(CliEndToEnd, InterruptStopsCleanly) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir in, out;
        const std::string longClip = Copy(Clip(40.0, "320x240"), in.file("long.mkv"));
        const std::string next = Copy(Clip(1.0), in.file("next.mkv"));
        bool sent = false;
        const auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point signalled;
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
        EXPECT_LT(stopMs, 3000);
        (void)started;
        EXPECT_EQ(r.exitCode, cli::kExitInterrupted) << r.out << r.err;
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
        EXPECT_TRUE(events.back()["interrupted"].toBool());
    }
}

TEST_F(CliEndToEnd, ListFormatsShowsAllFiftySevenByGroup) {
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
            ASSERT_FALSE(groups.empty());
            ++perGroup[groups.back()];
        } else {
            groups.push_back(line);
        }
    }
    EXPECT_EQ(formats, 57);
    EXPECT_EQ(groups, (std::vector<std::string>{"Video", "Audio", "Device"}));
    EXPECT_EQ(perGroup["Video"], 20);
    EXPECT_EQ(perGroup["Audio"], 14);
    EXPECT_EQ(perGroup["Device"], 23);

    const Result json = RunCli({"--list-formats", "--json"});
    EXPECT_EQ(JsonLines(json.out).size(), 57u);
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

    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& name : FilesIn(home.path().string()))
            files[name] = ReadAll(home.path().string() + "/" + name);
        return files;
    };
    const auto before = snapshot();

    const Result list = RunCli({"--list-presets", "MP4"});
    EXPECT_NE(list.out.find("2  My phone"), std::string::npos) << list.out;

    testsupport::TempDir in, out;
    Copy(Clip(1.0), in.file("clip.mkv"));
    Copy(Clip(1.0), in.file("other.mp4"));
    std::ofstream(out.file("clip.mp4")) << "old";
    const Result r = RunCli({"--format", "MP4", "--preset", "my PHONE", "--output", out.path().string(),
                             in.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(FilesIn(out.path().string()), std::vector<std::string>{"clip.mp4"}) << "default filter *.mkv";
    EXPECT_NE(ReadAll(out.file("clip.mp4")), "old") << "stored Overwrite 2 replaces";
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CliEndToEnd, CutAndVolumeApplyToEveryFile) {
    testsupport::TempDir in, out;
    const std::string a = Copy(Clip(6.0), in.file("a.mkv"));
    const std::string b = Copy(Clip(3.0), in.file("b.mkv"));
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
    std::ofstream(out.file("clip.wav")) << "old";

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string cli = Cli(), dir = out.path().string();
        execl(cli.c_str(), cli.c_str(), "--format", "WAV", "--overwrite", "ask", "--output", dir.c_str(),
              source.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Read until the question shows, answer "rename" with a name of our own.
    std::string seen;
    bool chose = false, answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[1024];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, static_cast<size_t>(n));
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
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(answered) << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_EQ(FilesIn(out.path().string()), (std::vector<std::string>{"clip.wav", "typed name.wav"}));
    EXPECT_EQ(ReadAll(out.file("clip.wav")), "old");
}
