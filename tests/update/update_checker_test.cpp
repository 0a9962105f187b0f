// UpdateChecker with a local server and recorded prompts: when it checks, what
// it stores, and what the user sees after automatic and manual checks.
#include "common/update/update_checker.h"

#include "loopback_server.h"
#include "test_support.h"
#include "platform/registry_profile.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

using namespace update;
using updatetest::LoopbackServer;
using updatetest::Response;

namespace {

// Settings root for the checker, read and written through RegistryProfile inside the isolated
// home.
constexpr char kRoot[] = "Software\\Vantrel\\Corvina";
constexpr char kDownloadPage[] = "https://www.vantrel.example/download/3.0.1";

// The description holds a literal backslash-n, which the checker turns into CRLF, as the offer
// test shows.
std::string UpdateXml(const std::string& version) {
    return "<Updates><Application Version=\"" + version + "\"><URL>" + kDownloadPage +
           "</URL><Description>New\\nThings</Description></Application></Updates>";
}

// What the user was shown, and how the fake user answers.
struct Screen {
    // cancelInDialog makes the check dialog set the cancel flag to 2 before fetching.
    // untickAutoCheck clears autoCheck in both dialogs.
    int checkDialogs = 0;
    std::vector<NewVersionOffer> offers;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
    bool cancelInDialog = false;
    bool acceptOffer = false;
    bool untickAutoCheck = false;
};

class RecordedPrompts : public UpdatePrompts {
public:
    explicit RecordedPrompts(Screen& screen) : s_(screen) {}
    // Calls fetch directly and returns its result, so the check runs inside this call with no real
    // dialog.
    int32_t RunCheckDialog(const std::function<int32_t()>& fetch, std::atomic<int32_t>& cancel,
                           bool& autoCheck) override {
        ++s_.checkDialogs;
        if (s_.cancelInDialog) cancel = 2;
        if (s_.untickAutoCheck) autoCheck = false;
        return fetch();
    }
    bool OfferNewVersion(const NewVersionOffer& offer, bool& autoCheck) override {
        s_.offers.push_back(offer);
        if (s_.untickAutoCheck) autoCheck = false;
        return s_.acceptOffer;
    }
    void ShowMessage(const std::string&, const std::string& text) override { s_.messages.push_back(text); }
    void OpenAddress(const std::string& url) override { s_.opened.push_back(url); }

private:
    Screen& s_;
};

// A checker for "Corvina 3.0.0" whose settings record is `autoCheck` and `interval`.
struct Fixture {
    // Members are destroyed in reverse order, so checker goes before screen and server. This
    // matters because its prompts refer to screen and its product lambdas capture this.
    testsupport::IsolatedHome home;
    LoopbackServer server;
    Screen screen;
    bool autoCheck = true;
    int32_t interval = 0;
    std::unique_ptr<UpdateChecker> checker;

    // "/missing.xml" is not registered, so the server answers it with a 404.
    Fixture() {
        server.Serve("/newer.xml", Response(200, UpdateXml("3.0.1")));
        server.Serve("/equal.xml", Response(200, UpdateXml("3.0.0")));
        server.Serve("/garbage.xml", Response(200, "<html><body>Service unavailable</body></html>"));
        server.Serve("/script.xml", Response(200, "<Updates><Application Version=\"3.0.1\"><URL>javascript:alert(1)"
                                                  "</URL></Application></Updates>"));
        UpdateProduct product;
        product.name = "Corvina";
        product.version = "3.0.0";
        product.registryRoot = kRoot;
        product.updateUrl = server.Url("/newer.xml");
        product.productUrl = "https://www.vantrel.example/corvina";
        // Settings are read through lambdas, so a test may change autoCheck or interval after
        // construction.
        product.autoCheck = [this] { return autoCheck; };
        product.setAutoCheck = [this](bool on) { autoCheck = on; };
        product.interval = [this] { return interval; };
        checker = std::make_unique<UpdateChecker>(product, std::make_unique<RecordedPrompts>(screen));
    }
    platform::RegistryProfile Profile() const { return platform::RegistryProfile(kRoot); }
    void SetUpdateUrl(const std::string& url) { Profile().WriteString("Settings", "UpdateURL", url); }
    // Runs the event loop until the next check has ended; its result (or 99 when none ended).
    int WaitForCheck(const std::function<void()>& start) {
        // The spy exists before start() so that an emit made inside start() is caught. isEmpty is
        // tested first because wait would otherwise look for a second emit. The result is the
        // first argument of the first emit.
        QSignalSpy ended(checker.get(), &UpdateChecker::checkEnded);
        start();
        if (ended.isEmpty() && !ended.wait(10000)) return 99;
        return ended.first().first().toInt();
    }
};

// Builds an address on a port where nothing listens, so the connection is refused.
std::string DeadUrl() { return "http://127.0.0.1:" + std::to_string(updatetest::DeadPort()) + "/update.xml"; }

}  // namespace

TEST(UpdateChecker, AddressesComeFromTheSettingsWhenSet) {
    Fixture f;
    EXPECT_EQ(f.checker->UpdateUrl(), f.server.Url("/newer.xml"));
    EXPECT_EQ(f.checker->ProductUrl(), "https://www.vantrel.example/corvina");
    f.SetUpdateUrl("http://127.0.0.1:1/other.xml");
    f.Profile().WriteString("Settings", "ProductURL", "https://mirror.example/corvina");
    EXPECT_EQ(f.checker->UpdateUrl(), "http://127.0.0.1:1/other.xml");
    EXPECT_EQ(f.checker->ProductUrl(), "https://mirror.example/corvina");
    // The product page is opened by the links: only a web address is taken.
    f.Profile().WriteString("Settings", "ProductURL", "/usr/bin/xterm");
    // A ProductURL that is not a web address is ignored, and the product's own page comes back.
    EXPECT_EQ(f.checker->ProductUrl(), "https://www.vantrel.example/corvina");
}

TEST(UpdateChecker, AutomaticCheckOnlyWhenDue) {
    Fixture f;
    // Interval 7 with the last check 3 days ago (3 × 86400 seconds) is not due. OnWindowMessage
    // answers 1 then, leaves the stored time and connects nowhere.
    f.interval = 7;
    const std::time_t now = std::time(nullptr);
    f.Profile().WriteInt("Settings", "LastUpdateCheck", static_cast<int32_t>(now - 3 * 86400));
    EXPECT_EQ(f.checker->OnWindowMessage(kWmUpdateCheck, 0, 1), 1);
    EXPECT_EQ(f.Profile().GetInt("Settings", "LastUpdateCheck", 0), static_cast<int32_t>(now - 3 * 86400));
    // A non-zero first parameter and other messages do nothing.
    EXPECT_EQ(f.checker->OnWindowMessage(kWmUpdateCheck, 1, 1), 0);
    EXPECT_EQ(f.checker->OnWindowMessage(kWmUpdateCheck + 1, 0, 1), 0);
    EXPECT_EQ(f.checker->RunningChecks(), 0);
    QTest::qWait(50);
    EXPECT_EQ(f.server.Connections(), 0);

    // Eight days later it is due, and the time of the check is stored first.
    f.Profile().WriteInt("Settings", "LastUpdateCheck", static_cast<int32_t>(now - 8 * 86400));
    // At 8 days the check is due. The message returns 0, the check's result is 1, and the stored
    // time is at least `now`.
    EXPECT_EQ(f.WaitForCheck([&] { EXPECT_EQ(f.checker->OnWindowMessage(kWmUpdateCheck, 0, 1), 0); }), 1);
    EXPECT_GE(f.Profile().GetInt("Settings", "LastUpdateCheck", 0), static_cast<int32_t>(now));
    EXPECT_EQ(f.server.Connections(), 1);
}

TEST(UpdateChecker, AutomaticCheckSpeaksOnlyOfNews) {
    Fixture f;
    // Failure and "not newer" stay silent.
    for (const std::string& url : {DeadUrl(), f.server.Url("/equal.xml"), f.server.Url("/missing.xml")}) {
        f.SetUpdateUrl(url);
        const int result = f.WaitForCheck([&] { f.checker->PostStartupCheck(); });
        EXPECT_NE(result, 99) << url;
        EXPECT_NE(result, 1) << url;
    }
    EXPECT_TRUE(f.screen.messages.empty());
    EXPECT_TRUE(f.screen.offers.empty());

    // News: the offer once, and the download page opened when asked for.
    f.SetUpdateUrl(f.server.Url("/newer.xml"));
    f.screen.acceptOffer = true;
    // With acceptOffer set, accepting the offer opens the download page from the description, not
    // the product page.
    EXPECT_EQ(f.WaitForCheck([&] { f.checker->PostStartupCheck(); }), 1);
    ASSERT_EQ(f.screen.offers.size(), 1u);
    const NewVersionOffer& offer = f.screen.offers[0];
    EXPECT_EQ(offer.productName, "Corvina");
    EXPECT_EQ(offer.ownVersion, "3.0.0");
    EXPECT_EQ(offer.productUrl, "https://www.vantrel.example/corvina");
    EXPECT_EQ(offer.description.version, "3.0.1");
    EXPECT_EQ(offer.description.description, "New\r\nThings");
    EXPECT_EQ(f.screen.opened, std::vector<std::string>{kDownloadPage});
    EXPECT_TRUE(f.screen.messages.empty());
}

TEST(UpdateChecker, NoAutomaticCheckWhenSwitchedOff) {
    Fixture f;
    f.autoCheck = false;
    f.checker->PostStartupCheck();
    QTest::qWait(100);
    EXPECT_EQ(f.checker->RunningChecks(), 0);
    EXPECT_EQ(f.server.Connections(), 0);
    EXPECT_EQ(f.Profile().GetInt("Settings", "LastUpdateCheck", -1), -1);
}

TEST(UpdateChecker, ManualCheckAlwaysAnswers) {
    struct Case {
        std::string path;  // "" for a dead address
        bool cancel;
        int result;
        std::vector<std::string> messages;
        size_t offers;
    };
    // Result 0 means up to date, -1 a failure, 1 a newer version offered, and 2 cancelled. Each
    // kind of failure shows its own text. A cancelled check offers nothing.
    const std::vector<Case> cases = {
        {"/equal.xml", false, 0, {kNewestVersionText}, 0},
        {"", false, -1, {kCheckFailedText}, 0},
        {"/missing.xml", false, -1, {kCheckFailedText}, 0},
        // An answer that is of no use says what was wrong with it.
        {"/garbage.xml", false, -1, {kUnreadableDescriptionText}, 0},
        {"/script.xml", false, -1, {kRefusedLinkText}, 0},
        {"/newer.xml", false, 1, {}, 1},
        {"/newer.xml", true, 2, {}, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.interval = -1;  // a manual check is always due
        // Storing `now` would make an interval check not due, which shows that CheckNow does not
        // depend on it.
        f.Profile().WriteInt("Settings", "LastUpdateCheck", static_cast<int32_t>(std::time(nullptr)));
        f.SetUpdateUrl(c.path.empty() ? DeadUrl() : f.server.Url(c.path));
        f.screen.cancelInDialog = c.cancel;
        EXPECT_EQ(f.WaitForCheck([&] { f.checker->CheckNow(); }), c.result) << c.path;
        EXPECT_EQ(f.screen.checkDialogs, 1) << c.path;
        EXPECT_EQ(f.screen.messages, c.messages) << c.path;
        EXPECT_EQ(f.screen.offers.size(), c.offers) << c.path;
        EXPECT_TRUE(f.screen.opened.empty()) << c.path;
    }
}

// The check dialog clears autoCheck during a manual check, and the offer dialog clears it during
// an automatic one. Both changes reach setAutoCheck.
TEST(UpdateChecker, DialogsChangeAutoCheck) {
    Fixture f;
    f.screen.untickAutoCheck = true;
    f.SetUpdateUrl(f.server.Url("/equal.xml"));
    EXPECT_EQ(f.WaitForCheck([&] { f.checker->CheckNow(); }), 0);
    EXPECT_FALSE(f.autoCheck);
    f.autoCheck = true;
    f.SetUpdateUrl(f.server.Url("/newer.xml"));
    EXPECT_EQ(f.WaitForCheck([&] { f.checker->PostStartupCheck(); }), 1);
    EXPECT_FALSE(f.autoCheck);
}

TEST(UpdateChecker, ClosingCancelsARunningCheck) {
    Fixture f;
    f.server.Handle("/stall.xml", [](const updatetest::Request&, updatetest::Connection& c) {
        // The head promises 5000 bytes but sends only nine, so the download blocks. Wait returns
        // early when the server stops, so tearing down the fixture does not take 20 s.
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<Updates>");
        c.Wait(20000);
    });
    f.SetUpdateUrl(f.server.Url("/stall.xml"));
    f.checker->PostStartupCheck();
    QTest::qWait(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.Connections() == 1; }, 5000));
    EXPECT_EQ(f.checker->RunningChecks(), 1);
    QElapsedTimer timer;
    timer.start();
    // Destroying the checker must cancel the blocked download within a second rather than wait for
    // it to end.
    f.checker.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    QTest::qWait(50);
    // After the cancel, no late result reaches the prompts.
    EXPECT_TRUE(f.screen.messages.empty());
    EXPECT_TRUE(f.screen.offers.empty());
}
