// The hand-over between two starts on a private session bus: the first owns the
// name, a later one's command line reaches it byte for byte, and a player that
// refuses or does not answer leaves the later start to open its own window.
#include "player/bus/single_window.h"

#include "fake_services.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using bus::OpenRequest;
using bus::SingleWindow;
using Start = SingleWindow::Start;

// One start's connection, named apart from every other.
QDBusConnection Connect() {
    static int count = 0;
    // By address: the library keeps the first session bus address it read, and every test has a bus of its own.
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                         QStringLiteral("start%1").arg(++count));
}

// The running player: its SingleWindow answers from a thread of its own, as the
// player's event loop would, while the test's thread waits in Claim.
class RunningPlayer {
public:
    RunningPlayer() : window_(new SingleWindow(Connect())) {
        window_->moveToThread(&thread_);
        thread_.start();
    }
    ~RunningPlayer() {
        QMetaObject::invokeMethod(window_, [this] { delete window_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    Start Claim() { return window_->Claim(OpenRequest{}); }
    // Requests are taken (or refused) and kept.
    void Answer(bool take) {
        QMetaObject::invokeMethod(
            window_,
            [this, take] {
                window_->SetHandler([this, take](const OpenRequest& request) {
                    std::lock_guard lock(mutex_);
                    received_.push_back(request);
                    return take;
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // Keeps the player's thread busy until Release: no answer comes meanwhile.
    void Hang() {
        QMetaObject::invokeMethod(window_, [this] {
            while (!released_)
                QThread::msleep(5);
        });
    }
    void Release() { released_ = true; }
    std::vector<OpenRequest> Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    QThread thread_;
    SingleWindow* window_;
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::vector<OpenRequest> received_;
};

class SingleWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.ok()); }
    playbacktest::PrivateBus bus_;
};

TEST_F(SingleWindowTest, ALaterStartHandsItsCommandLineToTheOwner) {
    RunningPlayer player;
    ASSERT_EQ(player.Claim(), Start::Owner);
    player.Answer(true);

    // Bytes that are not UTF-8, quotes, blanks, a leading "-" and a new line arrive as they were.
    const OpenRequest request{{"a \"q\" b.mp4", "-dash.mp4", "./sub dir/x", "lat\xe9" "1.mp4", "new\nline", ""},
                              "/home/u/caf\xc3\xa9 \xff", QStringLiteral("token-1")};
    SingleWindow later(Connect());
    EXPECT_EQ(later.Claim(request, 5000), Start::HandedOver);
    const std::vector<OpenRequest> received = player.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].arguments, request.arguments);
    EXPECT_EQ(received[0].workingFolder, request.workingFolder);
    EXPECT_EQ(received[0].activationToken, request.activationToken);
}

TEST_F(SingleWindowTest, RequestsBeforeTheWindowIsThereWaitForIt) {
    RunningPlayer player;
    ASSERT_EQ(player.Claim(), Start::Owner);
    SingleWindow later(Connect());
    EXPECT_EQ(later.Claim(OpenRequest{{"/tmp/one.mp4"}, "/", {}}, 5000), Start::HandedOver);
    EXPECT_TRUE(player.Received().empty());
    player.Answer(true);
    ASSERT_EQ(player.Received().size(), 1u);
    EXPECT_EQ(player.Received()[0].arguments, std::vector<std::string>{"/tmp/one.mp4"});
}

// A refusal (the setting turned off in the running player), no answer in time,
// or no bus at all: the start opens its own window and does not own the name.
TEST_F(SingleWindowTest, WithoutAnAnswerTheStartIsAlone) {
    const OpenRequest request{{"/tmp/a.mp4"}, "/", {}};
    // Asking first, as a start does before its window: nobody there is told apart from a refusal.
    EXPECT_EQ(bus::HandToOwner(Connect(), request, 300), bus::HandOver::NoOwner);
    RunningPlayer player;
    ASSERT_EQ(player.Claim(), Start::Owner);
    player.Answer(false);
    EXPECT_EQ(bus::HandToOwner(Connect(), request, 5000), bus::HandOver::Refused);
    SingleWindow refused(Connect());
    EXPECT_EQ(refused.Claim(request, 5000), Start::Alone);
    EXPECT_EQ(player.Received().size(), 2u);

    player.Hang();
    EXPECT_EQ(bus::HandToOwner(Connect(), request, 300), bus::HandOver::Refused);
    SingleWindow unanswered(Connect());
    EXPECT_EQ(unanswered.Claim(OpenRequest{{"/tmp/b.mp4"}, "/", {}}, 300), Start::Alone);
    player.Release();

    SingleWindow noBus{QDBusConnection(QStringLiteral("never connected"))};
    EXPECT_EQ(noBus.Claim(OpenRequest{{"/tmp/c.mp4"}, "/", {}}, 300), Start::Alone);
}

// Owning the name decides: of several starts only the first is the player, and
// once it is gone the next start is.
TEST_F(SingleWindowTest, OnlyOneStartOwnsTheName) {
    auto first = std::make_unique<RunningPlayer>();
    ASSERT_EQ(first->Claim(), Start::Owner);
    first->Answer(false);
    RunningPlayer second;
    EXPECT_EQ(second.Claim(), Start::Alone);
    first.reset();
    RunningPlayer third;
    EXPECT_EQ(third.Claim(), Start::Owner);
}

// A bus that lets other users in (a system-wide or misconfigured one) must not
// let them hand the player files: only the player's own user is taken.
TEST(SingleWindowPeers, AnotherUsersRequestIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to call as another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    chmod(dir.path().toLocal8Bit().constData(), 0755);
    const QString socket = dir.filePath(QStringLiteral("bus"));
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<busconfig><type>custom</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                                "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                "</policy></busconfig>")
                     .arg(socket)
                     .toUtf8());
    config.close();
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--config-file"),
                                                  config.fileName()});
    ASSERT_TRUE(daemon.waitForStarted());
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(socket));
    const QString address = QStringLiteral("unix:path=") + socket;
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    {
        RunningPlayer player;
        ASSERT_EQ(player.Claim(), Start::Owner);
        player.Answer(true);
        auto call = [&](bool asNobody) {
            QStringList args{QStringLiteral("call"), QStringLiteral("--address"), address, QStringLiteral("--dest"),
                             QStringLiteral("org.vantrel.Pellary"), QStringLiteral("--object-path"),
                             QStringLiteral("/org/vantrel/Pellary"), QStringLiteral("--method"),
                             QStringLiteral("org.vantrel.Pellary.Open"), QStringLiteral("[b'/tmp/x.mp4']"),
                             QStringLiteral("b'/tmp'"), QStringLiteral("''")};
            QProcess gdbus;
            if (asNobody) {
                args.prepend(QStringLiteral("gdbus"));
                args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                   QStringLiteral("--clear-groups")} + args;
                gdbus.start(QStringLiteral("setpriv"), args);
            } else {
                gdbus.start(QStringLiteral("gdbus"), args);
            }
            gdbus.waitForFinished(10000);
            return QString::fromUtf8(gdbus.readAllStandardOutput() + gdbus.readAllStandardError()).trimmed();
        };
        EXPECT_EQ(call(true), QStringLiteral("(false,)"));
        EXPECT_TRUE(player.Received().empty());
        EXPECT_EQ(call(false), QStringLiteral("(true,)"));
        EXPECT_EQ(player.Received().size(), 1u);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
    daemon.terminate();
    daemon.waitForFinished();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
