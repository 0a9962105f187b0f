// "Open URL" and "Add URLs": the example link fills the box, the addresses
// come back trimmed, and the example address is a setting.
#include "common/widgets/control_id.h"
#include "player/app/player_settings.h"
#include "player/views/url_dialogs.h"

#include "modal_driver.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace player;

namespace {

// The example address holds "&" and "<c>", so the link label's text can show whether it was
// escaped. Both dialogs get this same value as the text their link puts in the box.
const QString kExample = QStringLiteral("https://media.vantrel.example/a&b <c>.mp4");

// Clicks the link of a link label where its text is.
void ClickExample(QWidget* dialog) {
    // Finds the label by its control id rather than by its place in the layout, so the same helper
    // serves both dialogs.
    auto* link = qobject_cast<QLabel*>(widgets::FindControl(dialog, kIdExampleLink));
    ASSERT_NE(link, nullptr);
    // "&lt;c&gt;" in the label's text means the address was HTML-escaped before going into the
    // rich-text link. Unescaped, "<c>" would be read as a tag and would not be shown.
    EXPECT_EQ(link->text().contains(QStringLiteral("&lt;c&gt;")), true);  // shown as text, not markup
    // Emits linkActivated directly instead of clicking, so no pixel position of the link text is
    // needed. The href passed is just "#"; the checks that follow expect the box to hold the
    // example afterwards.
    emit link->linkActivated(QStringLiteral("#"));
}

}  // namespace

TEST(UrlDialogs, TheExampleLinkFillsTheBox) {
    COpenUrlDialog open(kExample);
    EXPECT_EQ(widgets::ControlIdOf(&open), kOpenUrlDialogId);
    EXPECT_EQ(open.windowTitle(), "Open URL");
    auto* combo = qobject_cast<QComboBox*>(widgets::FindControl(&open, kIdUrlCombo));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    // Text is typed first so the checks below show that the link replaces what is in the box, not
    // only that it fills an empty one.
    combo->setEditText(QStringLiteral("something typed"));
    ClickExample(&open);
    EXPECT_EQ(combo->currentText(), kExample);
    // Url() has to agree with the combo's edit text after the click, here the example unchanged
    // because it has no surrounding spaces.
    EXPECT_EQ(open.Url(), kExample);

    CAddUrlsDialog add(kExample);
    EXPECT_EQ(widgets::ControlIdOf(&add), kAddUrlsDialogId);
    EXPECT_EQ(add.windowTitle(), "Add URLs");
    auto* edit = qobject_cast<QPlainTextEdit*>(widgets::FindControl(&add, kIdUrlsEdit));
    ASSERT_NE(edit, nullptr);
    ClickExample(&add);
    EXPECT_EQ(edit->toPlainText(), kExample);
    // One line in the plain-text edit gives exactly one address.
    EXPECT_EQ(add.Urls(), std::vector<std::string>{kExample.toStdString()});
}

TEST(UrlDialogs, AddressesComeBackTrimmedWithoutEmptyLines) {
    struct Case {
        QString typed;
        std::vector<std::string> urls;
    };
    // An empty box and a whitespace-only box both give no addresses. Spaces, tabs and the "\r" of
    // a CRLF ending are trimmed from each line and blank lines are dropped, but the space inside
    // "2 3.webm" stays. A local path comes back as typed.
    const Case cases[] = {
        {"", {}},
        {" \n\t\n", {}},
        {"  http://a/1.mp4\t\n\nhttp://b/2 3.webm  \r\n", {"http://a/1.mp4", "http://b/2 3.webm"}},
        {"/local/clip.mp4", {"/local/clip.mp4"}},
    };
    for (const Case& c : cases) {
        CAddUrlsDialog dialog(kExample);
        // The edit is dereferenced without a null check; this relies on kIdUrlsEdit existing,
        // which the first test asserts.
        qobject_cast<QPlainTextEdit*>(widgets::FindControl(&dialog, kIdUrlsEdit))->setPlainText(c.typed);
        EXPECT_EQ(dialog.Urls(), c.urls) << c.typed.toStdString();
    }
}

TEST(UrlDialogs, RunningThemGivesWhatWasTypedOrNothing) {
    // Queues a callback for the next modal dialog. It fills whichever box that dialog has and
    // clicks the control with id 1 when ok is true, id 2 otherwise; the test reads these as OK and
    // Cancel.
    auto typeAndPress = [](const QString& text, bool ok) {
        dialogtest::WhenModal([text, ok](QWidget* modal) {
            // Only one of the two lookups finds a widget, because Open URL has the combo and Add
            // URLs has the plain-text edit; the other lookup gives null and is skipped.
            if (auto* combo = qobject_cast<QComboBox*>(widgets::FindControl(modal, kIdUrlCombo)))
                combo->setEditText(text);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widgets::FindControl(modal, kIdUrlsEdit)))
                edit->setPlainText(text);
            QTest::mouseClick(widgets::FindControl(modal, ok ? 1 : 2), Qt::LeftButton);
        });
    };
    // This has to be queued before the Run call, since the Run call stays in the modal loop until
    // the callback presses a button.
    typeAndPress(QStringLiteral("  http://host/live  "), true);
    EXPECT_EQ(RunOpenUrlDialog(nullptr, kExample), std::optional<std::string>("http://host/live"));
    // Nothing typed: nothing to open, so the playlist is not replaced by nothing.
    typeAndPress(QStringLiteral("   "), true);
    // A whitespace-only address confirmed with OK gives nullopt, the same result as Cancel.
    EXPECT_EQ(RunOpenUrlDialog(nullptr, kExample), std::nullopt);
    typeAndPress(QStringLiteral("http://host/live"), false);
    EXPECT_EQ(RunOpenUrlDialog(nullptr, kExample), std::nullopt);

    // Add URLs trims each line and drops the blank one, giving {"a", "b"}. Cancel gives nullopt,
    // not an empty vector.
    typeAndPress(QStringLiteral("a\n\n b "), true);
    EXPECT_EQ(RunAddUrlsDialog(nullptr, kExample), (std::vector<std::string>{"a", "b"}));
    typeAndPress(QStringLiteral("a"), false);
    EXPECT_EQ(RunAddUrlsDialog(nullptr, kExample), std::nullopt);
}

TEST(UrlDialogs, TheExampleAddressIsASetting) {
    testsupport::IsolatedHome home;
    platform::RegistryProfile profile{"Software\\Vantrel\\Pellary"};
    PlayerSettings settings;
    settings.Load(profile, "/data/Temp");
    // Nothing is stored yet, so Load gives kDefaultExampleUrl.
    EXPECT_EQ(settings.exampleUrl, kDefaultExampleUrl);
    EXPECT_TRUE(std::string(kDefaultExampleUrl).starts_with("https://"));
    EXPECT_NE(std::string(kDefaultExampleUrl).find(".vantrel.example/"), std::string::npos);

    // Writes the string straight into the profile's store, under the Settings subkey with the name
    // ExampleUrl; the next Load reads it from there.
    profile.Store().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "ExampleUrl",
                              "https://videos.vantrel.example/other.webm");
    settings.Load(profile, "/data/Temp");
    EXPECT_EQ(settings.exampleUrl, "https://videos.vantrel.example/other.webm");
    // A round trip: Save writes the changed field and a fresh PlayerSettings reads it back, so the
    // value lives in the profile, not in the object.
    settings.exampleUrl = "https://x.vantrel.example/y.mp4";
    ASSERT_TRUE(settings.Save(profile));
    PlayerSettings again;
    again.Load(profile, "/data/Temp");
    EXPECT_EQ(again.exampleUrl, "https://x.vantrel.example/y.mp4");
}
