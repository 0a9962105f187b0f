// Dialogs 526 and 527 offscreen, as their user meets them.
#include "common/update/dialog_prompts.h"
#include "common/update/new_version_dialog.h"
#include "common/update/update_check_dialog.h"
#include "common/update/update_dialog_ids.h"
#include "common/widgets/control_id.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace update;

namespace {

// Looks up a child by control id through widgets::FindControl and casts it with qobject_cast, so a
// missing control or one of another type comes back as nullptr; most checks below dereference the
// result directly and count on the control being there.
template <typename T>
T* Find(QWidget* root, int id) {
    return qobject_cast<T*>(widgets::FindControl(root, id));
}

// Fixes the product name, own version 3.0.0 and both addresses, so only the remote version and
// description change between tests; they are the parts that come from the network.
NewVersionOffer Offer(const std::string& version, const std::string& description) {
    NewVersionOffer offer;
    offer.productName = "Corvina";
    offer.ownVersion = "3.0.0";
    offer.productUrl = "https://www.vantrel.example/corvina";
    offer.description.version = version;
    offer.description.url = "https://www.vantrel.example/download";
    offer.description.description = description;
    return offer;
}

// Runs `act` on the active modal dialog once it shows.
void WhenModal(std::function<void(QDialog*)> act) {
    // The zero-delay timer fires only once the caller is inside a modal event loop, so WhenModal
    // must be called before the blocking call. It then waits up to 5000 ms for a modal widget.
    // ASSERT_TRUE inside the lambda returns only from the lambda, so act is skipped if no dialog
    // appears.
    QTimer::singleShot(0, [act] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        act(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
    });
}

}  // namespace

// The dialog is built but never executed, so only its texts and initial state are checked; the
// second argument true appears below as the checked auto-check box.
TEST(UpdateDialogs, NewVersionTexts) {
    std::vector<std::string> opened;
    CNewVersionDialog dialog(Offer("3.0.1", "Faster start.\r\nNew formats."), true,
                             [&](const std::string& url) { opened.push_back(url); });
    EXPECT_EQ(widgets::ControlIdOf(&dialog), 527);
    EXPECT_EQ(dialog.windowTitle(), "Corvina");
    auto* heading = Find<QLabel>(&dialog, kIdHeading);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "A newer version of Corvina is available:");
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(Find<QLabel>(&dialog, kIdOwnVersion)->text(), "Your version is 3.0.0.");
    auto* description = Find<QPlainTextEdit>(&dialog, kIdDescription);
    EXPECT_TRUE(description->isReadOnly());
    // The CRLF in the description comes back as one newline and two text blocks, so no carriage
    // return is left in the edit.
    EXPECT_EQ(description->toPlainText(), "Faster start.\nNew formats.");
    EXPECT_EQ(description->document()->blockCount(), 2);
    EXPECT_TRUE(Find<QCheckBox>(&dialog, kIdNewsAutoCheck)->isChecked());
    EXPECT_EQ(Find<QPushButton>(&dialog, kIdOk)->text(), "Download New Version");
    EXPECT_TRUE(Find<QPushButton>(&dialog, kIdOk)->isDefault());
    EXPECT_EQ(Find<QPushButton>(&dialog, kIdCancel)->text(), "Cancel");

    // Both links lead to the product page.
    auto* version = Find<QLabel>(&dialog, kIdRemoteVersion);
    auto* learnMore = Find<QLabel>(&dialog, kIdLearnMore);
    EXPECT_NE(version->text().indexOf("3.0.1"), -1);
    EXPECT_NE(learnMore->text().indexOf("Learn more about the new version"), -1);
    // Both labels are given "#", yet both open the offer's product address, so the dialog ignores
    // the link target; opened records them in emission order.
    emit version->linkActivated("#");
    emit learnMore->linkActivated("#");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.vantrel.example/corvina",
                                                "https://www.vantrel.example/corvina"}));
}

// A version and a description full of markup stand for network text, and false for the auto-check
// flag.
TEST(UpdateDialogs, NetworkTextStaysPlain) {
    CNewVersionDialog dialog(Offer("<a href='file:///x'>9</a>", "<b>bold</b> <img src='http://x/'>"), false, {});
    auto* version = Find<QLabel>(&dialog, kIdRemoteVersion);
    // The version shows as the literal text, inside our own link only.
    EXPECT_NE(version->text().indexOf("&lt;a href="), -1);
    EXPECT_EQ(version->text().count("<a "), 1);
    EXPECT_EQ(Find<QPlainTextEdit>(&dialog, kIdDescription)->toPlainText(), "<b>bold</b> <img src='http://x/'>");
    EXPECT_FALSE(Find<QCheckBox>(&dialog, kIdNewsAutoCheck)->isChecked());
}

// For each answer, clicking the check box flips it from its checked start, so autoCheck passed in
// as true comes back false either way; OfferNewVersion returns true only when OK was clicked.
TEST(UpdateDialogs, PromptsReturnTheAnswerAndTheCheckbox) {
    QWidget parent;
    std::vector<std::string> opened;
    DialogPrompts prompts(&parent, [&](const std::string& url) { opened.push_back(url); });
    // WhenModal is queued again on each pass because each timer fires once, for the next
    // OfferNewVersion call.
    for (const bool download : {true, false}) {
        WhenModal([download](QDialog* dialog) {
            ASSERT_NE(qobject_cast<CNewVersionDialog*>(dialog), nullptr);
            Find<QCheckBox>(dialog, kIdNewsAutoCheck)->click();
            Find<QPushButton>(dialog, download ? kIdOk : kIdCancel)->click();
        });
        bool autoCheck = true;
        EXPECT_EQ(prompts.OfferNewVersion(Offer("3.0.1", "x"), autoCheck), download);
        EXPECT_FALSE(autoCheck) << download;
    }
    // Even the download answer calls no URL opener; the prompt only reports the answer.
    EXPECT_TRUE(opened.empty());
}

// fetch busy-waits on release, so it must run away from the GUI thread; otherwise the timer that
// sets release could never run. Its return value 1 becomes Run's result and an accepted dialog.
TEST(UpdateDialogs, CheckDialogShowsProgressUntilTheFetchEnds) {
    std::atomic<bool> release{false};
    std::atomic<int32_t> cancel{2};  // the dialog clears it when it opens
    auto fetch = [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return int32_t{1};
    };
    CUpdateCheckDialog dialog("Corvina", fetch, cancel, true);
    int barMoves = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(cancel.load(), 0);
        EXPECT_EQ(dialog.windowTitle(), "Corvina");
        auto* heading = Find<QLabel>(&dialog, kIdHeading);
        EXPECT_EQ(heading->text(), "Checking for updates...");
        EXPECT_TRUE(heading->font().bold());
        auto* bar = Find<QProgressBar>(&dialog, kIdCheckProgress);
        EXPECT_EQ(bar->maximum(), 100);
        const int before = bar->value();
        // qWait keeps processing events, so the bar can advance during these 350 ms; at least 4
        // steps are expected.
        QTest::qWait(350);
        barMoves = bar->value() - before;
        Find<QCheckBox>(&dialog, kIdCheckAutoCheck)->click();
        release = true;
    });
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GE(barMoves, 4);
    EXPECT_FALSE(dialog.AutoCheck());
}

// The fetch sees the cancel flag and then takes 200 ms more before returning -1, so the dialog
// must stay open through that tail.
TEST(UpdateDialogs, CancelWaitsForTheFetch) {
    std::atomic<int32_t> cancel{0};
    std::atomic<bool> fetchRunning{true};
    // A fetch that notices the cancel flag a little late, as a download does.
    auto fetch = [&] {
        while (cancel == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fetchRunning = false;
        return int32_t{-1};
    };
    CUpdateCheckDialog dialog("Corvina", fetch, cancel, true);
    bool visibleAfterCancel = false;
    // A 50 ms delay lets the dialog open and clear cancel before the click sets it to 2.
    QTimer::singleShot(50, [&] {
        Find<QPushButton>(&dialog, kIdCancel)->click();
        EXPECT_EQ(cancel.load(), 2);
        // Taken right after the click: the dialog is still shown and the fetch still running, so
        // Cancel does not close it at once.
        visibleAfterCancel = dialog.isVisible() && fetchRunning;
        // Escape while waiting changes nothing either.
        dialog.reject();
    });
    // Run returns the fetch's own -1 only after the fetch ends, even though reject() came earlier.
    EXPECT_EQ(dialog.Run(), -1);
    EXPECT_TRUE(visibleAfterCancel);
    EXPECT_FALSE(fetchRunning);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
