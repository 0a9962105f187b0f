// Every file that fails says why, in corvina-cli's --json events and on its
// terminal line; a short output is published with a warning; a damaged
// catalogue is told of; --log makes its folder. The real program and tools,
// in a home of their own.
#include "cli_run.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/media_format.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using clirun::Result;
using clirun::RunCli;

namespace {

// Reads the --json output one line at a time and parses each line as a JSON object. It keeps only
// objects whose "event" field equals kind. A line that is not JSON parses to an empty object with
// an empty event, so it is dropped for any non-empty kind.
std::vector<QJsonObject> Events(const std::string& out, const char* kind) {
    std::vector<QJsonObject> found;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (o["event"].toString() == kind)
            found.push_back(o);
    }
    return found;
}

// Every run must produce exactly one "done" event; otherwise a failure is recorded with the full
// output. When none is found, an empty object comes back so callers can still read fields and get
// defaults.
QJsonObject Done(const Result& r) {
    const auto done = Events(r.out, "done");
    EXPECT_EQ(done.size(), 1u) << r.out << r.err;
    return done.empty() ? QJsonObject{} : done.front();
}

std::string Text(const QJsonObject& o, const char* key) { return o[key].toString().toStdString(); }

// The size and duration go into the file name, so each distinct clip has its own file; for example
// Clip(1.0, "160x120") names "reasons_160x120_1.000000.mkv". The arguments describe a generated
// test picture at 25 frames per second plus a stereo 440 Hz tone, encoded as H.264 and AAC and
// stopped at the shorter stream.
std::string Clip(double seconds, const std::string& size) {
    const std::string d = std::to_string(seconds);
    return testsupport::MakeClip("reasons_" + size + "_" + d + ".mkv",
                                 {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25:duration=" + d, "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// Overwrites an existing target so a case loop can copy a fresh source each time. It returns the
// destination so the call can be nested.
std::string Copy(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
}

// The files in a folder, temporary ones too.
std::vector<std::string> Names(const std::string& folder) {
    // Used to show that a failed conversion leaves no entry of any name in the output folder.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

// A small file system of its own for the output, unmounted at the end.
class Mount {
public:
    // Creates the mount point first. If mounting fails, for example without privilege, mounted_
    // stays false so the caller can skip.
    Mount(const std::string& at, const char* options) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    }
    // MNT_DETACH unmounts lazily, so cleanup still happens when the file system is busy.
    ~Mount() {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

// The Tulmek that `parent` started, or -1.
pid_t EncoderOf(pid_t parent) {
    // Walks /proc and reads each process's stat line. The command name sits in parentheses and may
    // hold spaces, so parsing starts two characters past the last ")": first the state, then the
    // parent pid. Non-numeric entries give 0 and are skipped. With several matches the last one
    // read wins, and if /proc cannot be opened the result is -1.
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (line.find("(Tulmek)") == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent)
            found = pid;
    }
    if (proc)
        closedir(proc);
    return found;
}

class CliReasons : public ::testing::Test {
protected:
    // Removes the display variables from the environment, so no run inherits them.
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
    }
    testsupport::IsolatedHome home;
    testsupport::TempDir in, out;
};

}  // namespace

// Each source is converted twice. The --json run gives the status and reason from the done event;
// the plain run must show the same reason in parentheses on its output line.
TEST_F(CliReasons, SourcesThatCannotBeReadSayWhy) {
    const std::string fifo = in.file("pipe.mkv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string locked = Copy(Clip(1.0, "160x120"), in.file("locked.mkv"));
    ::chmod(locked.c_str(), 0);
    ::chmod(in.path().c_str(), 0755);
    fs::create_directory(in.path() / "empty folder");
    struct Case {
        const char* what;
        std::vector<std::string> prefix;  // runs the program as another user
        std::string source;
        int status;
        const char* reason;
    };
    // As root, a file with mode 0 would still be readable. So when the effective user is root,
    // that case runs through setpriv under a different user and group; anyone else runs it
    // directly.
    const std::vector<std::string> nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const Case cases[] = {
        {"a fifo", {}, fifo, 42, "not a regular file"},
        {"a device", {}, "/dev/zero", 42, "not a regular file"},
        {"a file that may not be read", geteuid() == 0 ? nobody : std::vector<std::string>{}, locked, 42,
         "permission denied"},
        {"a missing file", {}, in.file("gone.mkv"), 41, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = c.prefix;
        // The prefix, when present, comes before the program path, so setpriv starts the program.
        argv.insert(argv.end(), {clirun::Cli(), "-f", "MP4", "--json", "-o", out.path().string(), c.source});
        const Result json = clirun::RunProgram(argv);
        const QJsonObject done = Done(json);
        EXPECT_EQ(done["status"].toInt(), c.status) << json.out << json.err;
        EXPECT_EQ(Text(done, "reason"), c.reason) << json.out;
        // Dropping --json from the same vector gives the text-mode run with every other argument
        // unchanged.
        argv.erase(std::find(argv.begin(), argv.end(), "--json"));
        const Result text = clirun::RunProgram(argv);
        EXPECT_NE(text.out.find(std::string("(") + c.reason + ")"), std::string::npos) << text.out << text.err;
    }
    // A folder with nothing to convert has its own line.
    const std::string empty = (in.path() / "empty folder").string();
    // An empty folder yields one "skip" event instead of a done event, and in text mode the same
    // message goes to standard error.
    const Result r = RunCli({"-f", "MP4", "--json", "-o", out.path().string(), empty});
    const auto skips = Events(r.out, "skip");
    ASSERT_EQ(skips.size(), 1u) << r.out << r.err;
    EXPECT_EQ(Text(skips[0], "reason"), "no media files in " + empty);
    EXPECT_NE(RunCli({"-f", "MP4", "-o", out.path().string(), empty}).err.find("no media files in " + empty),
              std::string::npos);
}

TEST_F(CliReasons, OutputFoldersThatCannotTakeTheFileSayWhy) {
    const std::string source = Copy(Clip(10.0, "640x480"), in.file("clip.mkv"));
    struct Case {
        const char* what;
        const char* options;
        const char* reason;
    };
    // The size=96k mount is expected to be too small for the converted 10 s 640x480 clip, and "ro"
    // refuses every write; both must fail with the same status.
    const Case cases[] = {
        {"a full disk", "size=96k", "no space left on the device"},
        {"a read-only folder", "ro,size=1m", "the folder is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = out.file(c.what);
        // The mount lives only for one iteration, so its destructor unmounts before the next case.
        // GTEST_SKIP below ends the whole test, not just this case.
        const Mount mount(target, c.options);
        if (!mount.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        const Result r = RunCli({"-f", "MP4", "--json", "-o", target, source});
        const QJsonObject done = Done(r);
        EXPECT_EQ(done["status"].toInt(), 44) << r.out << r.err;
        EXPECT_EQ(Text(done, "reason"), c.reason) << r.out << r.err;
        // Names lists every entry, temporary files too, so partial outputs would be caught.
        EXPECT_TRUE(Names(target).empty()) << "nothing is left under any name";
    }
}

TEST_F(CliReasons, AKilledEncoderAndAShrinkingSourceFailAndKeepNothing) {
    // A one-minute clip keeps the conversion running long enough for the callback to act while it
    // is still underway.
    const std::string clip = Clip(60.0, "320x240");
    struct Case {
        const char* what;
        std::function<void(pid_t cli, const std::string& source)> act;
        const char* reason;
    };
    const Case cases[] = {
        {"the encoder killed",
         [](pid_t cli, const std::string&) {
             if (const pid_t encoder = EncoderOf(cli); encoder > 0)
                 kill(encoder, SIGKILL);
         },
         "the encoder stopped unexpectedly (signal 9)"},
        {"the source cut short", [](pid_t, const std::string& source) {
             fs::resize_file(source, fs::file_size(source) / 10);
         },
         "the source file became smaller while it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Copy(clip, in.file("long.mkv"));
        const std::string target = out.file(c.what);
        fs::create_directories(target);
        bool acted = false;
        // The callback sees each output line along with the program's pid. At the first progress
        // line it acts once, guarded by acted, so the disturbance lands mid-conversion: the Tulmek
        // child is killed, or the source is cut to a tenth.
        const Result r = RunCli({"-f", "MP4", "--json", "-o", target, source}, [&](const std::string& line, pid_t pid) {
            if (!acted && line.find("\"progress\"") != std::string::npos) {
                acted = true;
                c.act(pid, source);
            }
        });
        // If no progress line appeared, nothing was disturbed and the remaining checks would prove
        // nothing.
        ASSERT_TRUE(acted) << r.out << r.err;
        const QJsonObject done = Done(r);
        EXPECT_EQ(done["status"].toInt(), 44) << r.out << r.err;
        // The reason must only begin with the expected text, so it may carry details after it.
        EXPECT_EQ(Text(done, "reason").rfind(c.reason, 0), 0u) << Text(done, "reason");
        EXPECT_TRUE(Names(target).empty()) << "nothing is left under any name";
    }
}

TEST_F(CliReasons, AShortOutputIsPublishedWithAWarning) {
    // The container says a minute; only the first tenth of the file is there.
    const std::string source = Copy(Clip(60.0, "160x120"), in.file("cut.mkv"));
    // Truncating to a tenth keeps the container's one-minute duration but drops most of the data,
    // so the conversion ends early without an error.
    fs::resize_file(source, fs::file_size(source) / 10);
    const Result r = RunCli({"-f", "MP4", "--json", "-o", out.path().string(), source});
    const QJsonObject done = Done(r);
    // The run reports its own status rather than failure status 44, and the output file is
    // published.
    EXPECT_EQ(done["status"].toInt(), 10) << r.out << r.err;
    const std::string warning = Text(done, "warning");
    // The warning must begin "converted 0:0", so under ten seconds were written, and must name the
    // full length " of 1:00".
    EXPECT_EQ(warning.rfind("converted 0:0", 0), 0u) << r.out;
    EXPECT_NE(warning.find(" of 1:00"), std::string::npos) << warning;
    EXPECT_TRUE(fs::exists(out.file("cut.mp4")));
    // "--overwrite always" lets the second run replace cut.mp4 from the first run. The text output
    // then carries the same warning after "warning: ".
    const Result text = RunCli({"-f", "MP4", "--overwrite", "always", "-o", out.path().string(), source});
    EXPECT_NE(text.out.find("warning: " + warning), std::string::npos) << text.out;
}

// Writes a catalogue holding an extra user preset, then cuts the file 200 characters past the
// first "<MCG_Device" to damage it. Listing must still succeed, warn exactly once in JSON and on
// standard error, and still show the edited preset.
TEST_F(CliReasons, ADamagedCatalogueIsToldOfAndWhatItKeptServes) {
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Vantrel" / "Corvina";
    fs::create_directories(data);
    const std::string file = (data / "MediaFormats.xml").string();
    {
        // The block scope frees the catalogue before the file on disk is damaged.
        auto catalog = catalog::MakeBuiltInCatalog();
        catalog::MediaFormat* mp3 = catalog->FindFormat("MC_mp3");
        catalog::PresetPtr mine = catalog::NewPreset(*mp3);
        // The new preset copies the first MP3 preset's settings and differs only in its name.
        catalog::PresetRecord record = mp3->presets[0]->settings;
        record.name.Assign("MyEdited 96k");
        ASSERT_TRUE(catalog::AssignPreset(*mine, record));
        mp3->presets.push_back(mine);
        ASSERT_EQ(catalog::WriteCatalogFile(file, *catalog), 0);
    }
    std::string text = testsupport::ReadFile(file);
    text.resize(text.find("<MCG_Device") + 200);
    testsupport::WriteFile(file, text);

    const Result list = RunCli({"--list-presets", "MP3", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    const auto warnings = Events(list.out, "warning");
    ASSERT_EQ(warnings.size(), 1u) << list.out;
    EXPECT_NE(Text(warnings[0], "message").find("MediaFormats.xml.damaged-"), std::string::npos);
    EXPECT_NE(list.err.find("corvina-cli: warning: The formats file"), std::string::npos) << list.err;
    EXPECT_NE(list.out.find("MyEdited 96k"), std::string::npos) << list.out;

    // An unknown preset ends with exit code 2, and its error also says that the formats file was
    // damaged.
    const Result unknown = RunCli({"-f", "MP3", "-p", "Lost 64k", "-o", out.path().string(), "/dev/null"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown preset"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("the formats file was damaged"), std::string::npos) << unknown.err;
    // corvina-cli only reads: the damaged file stays for Corvina to repair, kept aside once.
    EXPECT_EQ(testsupport::ReadFile(file), text);
    // Two runs have read the damaged file by now, yet exactly one copy must be set aside under the
    // "damaged-" prefix.
    int kept = 0;
    for (const std::string& name : Names(data.string()))
        kept += name.rfind("MediaFormats.xml.damaged-", 0) == 0;
    EXPECT_EQ(kept, 1);
}

TEST_F(CliReasons, TheLogFolderIsMadeWhenMissing) {
    const std::string source = Copy(Clip(1.0, "160x120"), in.file("a.mkv"));
    // Two missing folder levels, one with a space in its name, must be created before the log can
    // be written.
    const std::string log = out.file("logs/task 3/run.jsonl");
    const Result r = RunCli({"-f", "WAV", "--log", log, "-o", out.path().string(), source});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(testsupport::ReadFile(log).find("\"event\":\"done\""), std::string::npos);
}
