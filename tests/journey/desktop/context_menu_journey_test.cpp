// The context-menu item as a person meets it: registered from the shell as
// the README says, on a machine whose Thunar file came from the system's,
// chosen in each file manager's way on awkward names, failing visibly when
// its program is gone, and unregistered.
#include "tests/journey/desktop/file_manager_launch.h"
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"

#include "platform/registry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using platform::RegRoot;
using platform::Registry;

namespace {

constexpr char kSystemUca[] = "/etc/xdg/Thunar/uca.xml";
constexpr char kProgramKey[] = "Software\\Vantrel\\Corvina";
constexpr char kActionId[] = "vantrel-Vantrel.Corvina";

std::string Library() { return journey::App::BuildProgram("libCorvinaShell.so"); }

// A program "<folder>/Corvina" that writes its arguments, each ended by a NUL,
// to "<folder>/Corvina.args".
std::string MakeStandIn(const std::string& folder) {
    fs::create_directories(folder);
    const std::string path = folder + "/Corvina";
    testsupport::WriteFile(path, "#!/bin/sh\n: > \"$0.tmp\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.tmp\"; done\n"
                                 "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

std::optional<std::vector<std::string>> Recorded(const std::string& standIn) {
    if (!journey::WaitForFile(standIn + ".args", 5000)) return std::nullopt;
    return Split(testsupport::ReadFile(standIn + ".args"));
}

// Ours as Thunar reads the file, which must still parse as a whole.
std::optional<journey::ThunarEntry> OurThunarAction(const std::string& uca) {
    std::string error;
    const auto entries = journey::ReadThunarActions(uca, &error);
    EXPECT_TRUE(entries) << "Thunar would drop every custom action: " << error;
    if (!entries) return std::nullopt;
    for (const auto& e : *entries)
        if (e.uniqueId == kActionId) return e;
    return std::nullopt;
}

class ContextMenuJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ok()) << session_.error();
        if (!fs::exists(kSystemUca)) GTEST_SKIP() << kSystemUca << " is missing (Debian package thunar-data)";
        // The user's file as it usually starts: a copy of the system's.
        uca_ = session_.ConfigHome() + "/Thunar/uca.xml";
        fs::create_directories(session_.ConfigHome() + "/Thunar");
        fs::copy_file(kSystemUca, uca_);
        original_ = testsupport::ReadFile(uca_);
    }
    int Regsvr(std::vector<std::string> args) {
        args.insert(args.begin(), "regsvr");
        journey::App regsvr(args);
        const int code = regsvr.WaitExit();
        EXPECT_EQ(code, 0) << regsvr.Output();
        return code;
    }

    journey::DesktopSession session_;
    std::string uca_;
    std::string original_;
};

// The running Corvina of this session, once one is up.
int WaitForCorvina() {
    int pid = 0;
    journey::WaitFor([&] {
        const auto pids = journey::ProcessesNamed("Corvina");
        pid = pids.empty() ? 0 : pids.front();
        return pid != 0;
    });
    return pid;
}

void EndCorvina(int pid) {
    kill(pid, SIGTERM);
    if (!journey::WaitFor([&] { return kill(pid, 0) != 0; }, 5000)) kill(pid, SIGKILL);
}

}  // namespace

TEST_F(ContextMenuJourney, RegisterChooseEverywhereAndUnregister) {
    // The README's per-user registration, with no "AppFolder" anywhere yet.
    ASSERT_EQ(Regsvr({"/s", "/n", "/i:user", Library()}), 0);
    const std::string buildRoot = fs::canonical(testsupport::BuildRoot()).string();
    EXPECT_EQ(Registry().GetString(RegRoot::CurrentUser, kProgramKey, "AppFolder"), buildRoot);
    EXPECT_TRUE(Registry().KeyExists(RegRoot::CurrentUser,
                                     "Software\\Classes\\*\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina"));

    // Thunar's file keeps its DOCTYPE and the system's actions, byte for byte.
    const std::string text = testsupport::ReadFile(uca_);
    const size_t close = original_.rfind("</actions>");
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(text.substr(0, close), original_.substr(0, close));
    EXPECT_EQ(text.find("]&gt;"), std::string::npos);
    std::string error;
    const auto entries = journey::ReadThunarActions(uca_, &error);
    ASSERT_TRUE(entries) << error;
    EXPECT_TRUE(std::any_of(entries->begin(), entries->end(),
                            [](const auto& e) { return e.name == "Open Terminal Here"; }));
    const auto ours = OurThunarAction(uca_);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->name, "Convert with Corvina");

    // Chosen in Thunar, the item starts the build tree's Corvina with the clip.
    const std::string videos = session_.Scratch() + "/Vidéos $x;`y`";
    fs::create_directories(videos);
    const std::string clip = videos + "/it's a \"clip\".mp4";
    testsupport::WriteFile(clip, "");
    {
        const auto argv = journey::ThunarArgv(ours->command, {clip});
        ASSERT_TRUE(argv);
        journey::App host(*argv);
        EXPECT_EQ(host.WaitExit(), 0) << host.Output();
        const int corvina = WaitForCorvina();
        ASSERT_NE(corvina, 0) << "no Corvina was started";
        EXPECT_EQ(journey::ProcessArguments(corvina), (std::vector<std::string>{buildRoot + "/Corvina", clip}));
        EXPECT_NE(journey::WaitForWindow("Corvina", corvina), "") << "Corvina shows no window";
        EndCorvina(corvina);
    }

    // Every file manager's command line, with awkward names, reaches the program
    // whole; a stand-in program through "AppFolder" records what it gets.
    const std::string standIn = MakeStandIn(session_.Scratch() + "/app");
    Registry().SetString(RegRoot::CurrentUser, kProgramKey, "AppFolder", session_.Scratch() + "/app");
    std::vector<std::string> names = {"it's \"q\".mp4", "a b.mkv",  "-rf.mp4", "Ünïcødé ☃.webm",
                                      "$HOME.avi",      "a;b.mp3", "`id`.mp4"};
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(videos + "/" + name);
        testsupport::WriteFile(paths.back(), "");
    }
    const std::string data = session_.DataHome();
    struct Way {
        const char* fileManager;
        std::optional<std::vector<std::string>> argv;
        std::string cwd;
    };
    const Way ways[] = {
        {"Thunar", journey::ThunarArgv(OurThunarAction(uca_).value_or(journey::ThunarEntry{}).command, paths), ""},
        {"Nemo", journey::NemoArgv(data + "/nemo/actions/" + kActionId + ".nemo_action", paths), ""},
        {"Dolphin", journey::DesktopExecArgv(data + "/kio/servicemenus/" + kActionId + ".desktop", "Desktop Action run", paths), ""},
        {"Caja, PCManFM-Qt",
         journey::DesktopExecArgv(data + "/file-manager/actions/" + kActionId + ".desktop", "X-Action-Profile run", paths), ""},
        // Nautilus runs the script in the folder shown, with the names selected there.
        {"Nautilus", [&] {
             std::vector<std::string> argv{data + "/nautilus/scripts/Convert with Corvina"};
             argv.insert(argv.end(), names.begin(), names.end());
             return std::optional(argv);
         }(), videos},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.fileManager);
        ASSERT_TRUE(way.argv) << "no command line";
        fs::remove(standIn + ".args");
        journey::App host(*way.argv, way.cwd);
        EXPECT_EQ(host.WaitExit(), 0) << host.Output();
        EXPECT_EQ(Recorded(standIn), paths);
    }

    // The program gone: the person is told in a window (this bus has no
    // notification service), not only on standard error.
    fs::remove(standIn);
    {
        journey::App host(*ways[0].argv);
        const std::string box = journey::WaitForWindow("Convert with Corvina", host.pid());
        EXPECT_NE(box, "") << "the failure is not shown";
        if (!box.empty()) journey::Key(box, "Return");
        EXPECT_EQ(host.WaitExit(), 1);
        EXPECT_NE(host.Output().find("no program \"Corvina\""), std::string::npos) << host.Output();
    }

    // Unregistering as the README says removes the per-user registration, every
    // action, and gives Thunar's file back as it was.
    ASSERT_EQ(Regsvr({"/s", "/u", Library()}), 0);
    const Registry registry;
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "*\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina"));
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "Folder\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina"));
    EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}"));
    EXPECT_EQ(testsupport::ReadFile(uca_), original_);
    for (const std::string& file : {data + "/nemo/actions/" + kActionId + ".nemo_action",
                                    data + "/kio/servicemenus/" + kActionId + ".desktop",
                                    data + "/file-manager/actions/" + kActionId + ".desktop",
                                    data + "/nautilus/scripts/Convert with Corvina"})
        EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(ContextMenuJourney, AFileThatDoesNotParseIsLeftAloneAndSaidSo) {
    // What an earlier registration made of Thunar's file.
    std::string broken = original_;
    broken.replace(broken.find("]>"), 2, "]&gt;");
    testsupport::WriteFile(uca_, broken);
    journey::App regsvr({"regsvr", "/s", "/n", "/i:user", Library()});
    EXPECT_EQ(regsvr.WaitExit(), 0) << regsvr.Output();
    EXPECT_EQ(testsupport::ReadFile(uca_), broken);
    EXPECT_NE(regsvr.Output().find(uca_ + ": "), std::string::npos) << regsvr.Output();
    EXPECT_NE(regsvr.Output().find("left unchanged"), std::string::npos) << regsvr.Output();
}

namespace {

// A notification service that keeps what it is asked to show.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList bodies;
public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        summaries << summary;
        bodies << body;
        return static_cast<uint>(summaries.size());
    }
};

}  // namespace

TEST_F(ContextMenuJourney, AFailureIsANotificationWhereTheDesktopHasThem) {
    static int argc = 1;
    static char name[] = "journey";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(session_.BusAddress()), "notices");
    FakeNotifications notices;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &notices, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));

    ASSERT_EQ(Regsvr({"/s", "/n", "/i:user", Library()}), 0);
    Registry().SetString(RegRoot::CurrentUser, kProgramKey, "AppFolder", session_.Scratch());
    const auto ours = OurThunarAction(uca_);
    ASSERT_TRUE(ours);
    const auto command = journey::ThunarArgv(ours->command, {session_.Scratch()});
    ASSERT_TRUE(command && !command->empty());

    QProcess host;
    QStringList args;
    for (size_t i = 1; i < command->size(); ++i) args << QString::fromStdString((*command)[i]);
    host.start(QString::fromStdString(command->front()), args);
    QElapsedTimer timer;
    timer.start();
    while (host.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        host.waitForFinished(20);
    }
    EXPECT_EQ(host.exitCode(), 1);
    ASSERT_EQ(notices.summaries, QStringList{"Convert with Corvina"});
    EXPECT_TRUE(notices.bodies.front().contains("no program \"Corvina\"")) << notices.bodies.front().toStdString();
    EXPECT_EQ(journey::FindWindow("Convert with Corvina"), "");
    QDBusConnection::disconnectFromBus("notices");
}

#include "context_menu_journey_test.moc"
