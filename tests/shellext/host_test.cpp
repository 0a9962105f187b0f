// End to end: regsvr registers the handler and writes the file managers'
// actions; the host, started as those actions start it, runs the handler,
// which starts the program in "AppFolder" with the selection.
#include "shellext/action_sync.h"

#include "shellext_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

using namespace platform;
using namespace shellexttest;

namespace {

class HostTest : public ShellextTest {
protected:
    // Runs regsvr silently ("/s") on the given library and stops the test on a nonzero exit,
    // printing the tool's output so the failure shows its reason.
    void Register(const std::string& library) {
        const auto run = RunRegsvr({"/s", library});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    // Takes args by value so the host's path can be put first without touching the caller's
    // vector: {"Vantrel.Corvina", "/v/a.mp4"} becomes {Host(), "Vantrel.Corvina", "/v/a.mp4"}.
    testsupport::RunResult RunHost(std::vector<std::string> args) {
        args.insert(args.begin(), Host());
        return testsupport::Run(args);
    }
    std::string NautilusScript() const { return DataHome() + "/nautilus/scripts/Convert with Corvina"; }
};

// True only when stat succeeds and the owner's execute bit is set; an absent file gives false
// rather than an error.
bool Executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

}  // namespace

TEST_F(HostTest, EverySelectedPathArrivesWhole) {
    Register(Library("Corvina"));
    // The folder name holds an accent and double quotes, so any step that splits or unescapes
    // arguments would change the recorded paths.
    const std::string folder = Scratch("Vidéos \"2024\"");
    std::vector<std::string> selection = {folder + "/my clip.mp4", folder + "/it's \\odd\\.mkv", folder,
                                          folder + "/Ünïcødé ☃.webm"};
    std::vector<std::string> args = {"Vantrel.Corvina"};
    args.insert(args.end(), selection.begin(), selection.end());
    // With DISPLAY unset the host cannot read Shift, so it does not add the "/s" seen in
    // ShiftComesFromTheXServer, and the recorded list equals the selection exactly.
    testsupport::ScopedEnv noDisplay("DISPLAY", nullptr);  // no display: no Shift
    const auto run = RunHost(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(RecordedArguments(StandIn()), selection);
}

TEST_F(HostTest, TheNautilusScriptPassesRelativeNamesAsPaths) {
    Register(Library("Corvina"));
    ASSERT_TRUE(Executable(NautilusScript()));
    const std::string folder = Scratch("shown folder");
    // Nautilus starts the script in the folder it shows, with the names selected there.
    const std::string script = NautilusScript();
    // "$0" is the script, passed as sh's fourth argument; "--" and "-rf" look like options, and
    // the expected list shows the script makes them paths under the folder instead.
    const std::string command = "cd '" + folder + "' && exec \"$0\" -- -rf 'a b.mp4'";
    const auto run = testsupport::Run({"/bin/sh", "-c", command, script});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(RecordedArguments(StandIn()),
              (std::vector<std::string>{folder + "/--", folder + "/-rf", folder + "/a b.mp4"}));
}

TEST_F(HostTest, RefusesWhatItCannotRunAndStartsNothing) {
    // A copy of the library outside the installation folder.
    const std::string elsewhere = Scratch("elsewhere") + "/libCorvinaShell.so";
    // Registering the copy records its path as the class's library, which the host must refuse
    // because it lies outside the installation folder.
    std::filesystem::copy_file(Library("Corvina"), elsewhere);
    Register(elsewhere);
    struct Case {
        std::string what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"library outside the installation folder", {"Vantrel.Corvina", "/v/a.mp4"}},
        {"unknown handler", {"Vantrel.Nobody", "/v/a.mp4"}},
        {"no paths", {"Vantrel.Corvina"}},
    };
    for (const Case& c : cases) {
        const auto run = RunHost(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.what << run.output;
        // An empty output would be a silent refusal; each case must say why it stopped.
        EXPECT_NE(run.output, "") << c.what;
    }
    // A relative library path, and a library that does not serve the class.
    const std::string server = "Software\\Classes\\CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\InprocServer32";
    // Overwriting the default value of the class's InprocServer32 key points the handler first at
    // a bare file name, then at the other program's library; both must be refused.
    Registry().SetString(RegRoot::LocalMachine, server, "", "libCorvinaShell.so");
    EXPECT_EQ(RunHost({"Vantrel.Corvina", "/v/a.mp4"}).exitCode, 1);
    Registry().SetString(RegRoot::LocalMachine, server, "", Library("Pellary"));
    EXPECT_EQ(RunHost({"Vantrel.Corvina", "/v/a.mp4"}).exitCode, 1);
    EXPECT_FALSE(RecordedArguments(StandIn(), std::chrono::milliseconds(300)));
}

TEST_F(HostTest, ActionFilesFollowTheHandlerKeys) {
    // A Thunar action of the user's that must survive.
    std::filesystem::create_directories(ConfigHome() + "/Thunar");
    const std::string uca = ConfigHome() + "/Thunar/uca.xml";
    // The user's own action, with unique id "1-1", is written before registering so the test can
    // check that registering and unregistering keep it.
    testsupport::WriteFile(uca, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action><icon>utilities-terminal</icon>"
                                "<name>Open Terminal Here</name><unique-id>1-1</unique-id><command>exo-open %f</command>"
                                "<patterns>*</patterns><directories/></action>\n</actions>\n");
    Register(Library("Corvina"));
    // Two libraries registered side by side let the later unregistration show it removes one
    // program's actions only.
    Register(Library("Pellary"));
    const std::string host = Host();
    const std::string dolphin = DataHome() + "/kio/servicemenus/vantrel-Vantrel.Corvina.desktop";
    const std::string nemo = DataHome() + "/nemo/actions/vantrel-Vantrel.Corvina.nemo_action";
    const std::string fm = DataHome() + "/file-manager/actions/vantrel-Vantrel.Pellary.desktop";

    const std::string dolphinText = testsupport::ReadFile(dolphin);
    EXPECT_NE(dolphinText.find("Name=Convert with Corvina\n"), std::string::npos) << dolphinText;
    // The desktop-entry action passes "%F", the list of selected files, after the handler name.
    EXPECT_NE(dolphinText.find("Exec=" + host + " Vantrel.Corvina %F\n"), std::string::npos) << dolphinText;
    EXPECT_NE(dolphinText.find("MimeType=all/all;"), std::string::npos);
    // Hidden by the file managers once the program is gone with the suite.
    EXPECT_NE(dolphinText.find("\nTryExec=" + host + "\n"), std::string::npos) << dolphinText;
    EXPECT_TRUE(Executable(dolphin));
    const std::string nemoText = testsupport::ReadFile(nemo);
    // Here the host and handler are single-quoted, unlike the unquoted Exec line checked above.
    EXPECT_NE(nemoText.find("Exec='" + host + "' 'Vantrel.Corvina' %F\n"), std::string::npos) << nemoText;
    EXPECT_NE(nemoText.find("Quote=double\n"), std::string::npos);
    EXPECT_NE(nemoText.find("\nDependencies=" + host + ";\n"), std::string::npos) << nemoText;
    const std::string fmText = testsupport::ReadFile(fm);
    EXPECT_NE(fmText.find("Name=Play with Pellary\n"), std::string::npos) << fmText;
    EXPECT_NE(fmText.find("MimeTypes=all/all;"), std::string::npos);
    EXPECT_NE(fmText.find("\nTryExec=" + host + "\n"), std::string::npos) << fmText;
    EXPECT_TRUE(Executable(NautilusScript()));
    EXPECT_TRUE(Executable(DataHome() + "/nautilus/scripts/Play with Pellary"));
    std::string ucaText = testsupport::ReadFile(uca);
    EXPECT_NE(ucaText.find("Open Terminal Here"), std::string::npos) << ucaText;
    // Registered entries use "vantrel-" plus the handler key as unique id; unregistration later
    // looks for that id.
    EXPECT_NE(ucaText.find("<unique-id>vantrel-Vantrel.Corvina</unique-id>"), std::string::npos) << ucaText;
    EXPECT_NE(ucaText.find("<command>'" + host + "' 'Vantrel.Corvina' %F</command>"), std::string::npos);
    EXPECT_NE(ucaText.find("<unique-id>vantrel-Vantrel.Pellary</unique-id>"), std::string::npos);

    // Unregistering one removes only its actions.
    ASSERT_EQ(RunRegsvr({"/s", "/u", Library("Corvina")}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dolphin));
    EXPECT_FALSE(std::filesystem::exists(nemo));
    EXPECT_FALSE(std::filesystem::exists(NautilusScript()));
    EXPECT_TRUE(std::filesystem::exists(fm));
    ucaText = testsupport::ReadFile(uca);
    // Corvina's entry must be gone from the XML while Pellary's and the user's entries stay.
    EXPECT_EQ(ucaText.find("vantrel-Vantrel.Corvina"), std::string::npos);
    EXPECT_NE(ucaText.find("vantrel-Vantrel.Pellary"), std::string::npos);
    EXPECT_NE(ucaText.find("Open Terminal Here"), std::string::npos);
}

namespace {

// A private X server for one test; Display() is empty when none could start.
class PrivateXServer {
public:
    // Starts Xvfb with -displayfd so the server picks a free display number and writes it to the
    // pipe; the constructor blocks until it writes or the pipe closes.
    PrivateXServer() {
        int fds[2];
        // If pipe fails, pid_ stays -1 and display_ stays empty, so the test skips.
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child keeps only the write end, passed to Xvfb by number so the server can write
            // its display there.
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            // If Xvfb cannot be started the child exits with 127; its write end closes, read
            // returns 0 and display_ stays empty.
            _exit(127);
        }
        // The parent closes its own write end so read sees end of file once the child's copy
        // closes.
        close(fds[1]);
        char number[16] = {};
        // Reads at most 15 bytes, leaving the last zero; when fork failed (pid_ negative) nothing
        // is read.
        ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        // Drops one trailing newline: reading "5\n" (n = 2) gives the display ":5".
        if (n > 0) display_ = ":" + std::string(number, static_cast<size_t>(n - (number[n - 1] == '\n')));
    }
    ~PrivateXServer() { testsupport::EndProcess(pid_); }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

TEST_F(HostTest, ShiftComesFromTheXServer) {
    Register(Library("Corvina"));
    PrivateXServer x;
    if (x.Display().empty()) GTEST_SKIP() << "Xvfb could not start";
    testsupport::ScopedEnv display("DISPLAY", x.Display().c_str());
    const std::string file = Scratch("v") + "/a.mp4";

    // Without a held key the host starts the program with the file alone.
    ASSERT_EQ(RunHost({"Vantrel.Corvina", file}).exitCode, 0);
    EXPECT_EQ(RecordedArguments(StandIn()), std::vector<std::string>{file});

    // XTEST releases a key when its client goes, so xdotool holds Shift while the host runs.
    if (testsupport::Run({"xdotool", "version"}).exitCode != 0) GTEST_SKIP() << "no xdotool to hold Shift";
    // The holder keeps Shift down for ten seconds, longer than the host's run, and is ended right
    // after it.
    const pid_t holder = fork();
    if (holder == 0) {
        execlp("xdotool", "xdotool", "keydown", "shift", "sleep", "10", "keyup", "shift", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The 700 ms pause gives xdotool time to press Shift before the host reads the keyboard.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Removing the first run's record makes RecordedArguments wait for the second run instead of
    // returning the old list.
    std::filesystem::remove(StandIn() + ".args");
    const auto run = RunHost({"Vantrel.Corvina", file});
    testsupport::EndProcess(holder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // With Shift held the host adds "/s" after the selected file.
    EXPECT_EQ(RecordedArguments(StandIn()), (std::vector<std::string>{file, "/s"}));
}
