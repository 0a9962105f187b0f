/*
 * Checks the dialog that asks what to do when an output file already exists: its texts and
 * buttons, the answer each button or key gives, the checks on the new name, and the static Ask
 * that runs it modally. Controls are reached through Control(id) and cast with qobject_cast, so a
 * control of the wrong type shows up as nullptr. Tests either show the dialog and drive it with
 * QTest input, or queue a zero-delay timer that acts on the modal dialog once Ask's loop runs.
 */
#include "converter/worker/conflict_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace converter;

namespace {

// Returns nullptr when the id is missing or is not a push button, so callers assert before using
// it.
QPushButton* Button(ConflictDialog& d, int id) { return qobject_cast<QPushButton*>(d.Control(id)); }

}  // namespace

TEST(ConflictDialog, ShowsTheControlsOfDialog501) {
    // Takes the existing file's full path and a suggested base name; the label shows only the file
    // name part.
    ConflictDialog dialog("/videos/out/My clip.mp4", "My clip (1)");
    EXPECT_EQ(dialog.windowTitle(), "Rename or Overwrite?");

    auto* icon = qobject_cast<QLabel*>(dialog.Control(kIdcWarningIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    auto* heading = qobject_cast<QLabel*>(dialog.Control(kIdcExistsHeading));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "The file already exists:");
    EXPECT_TRUE(heading->font().bold());
    auto* existing = qobject_cast<QLabel*>(dialog.Control(kIdcExistingName));
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->text(), "My clip.mp4");

    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains("Enter new name, then click Rename button to save output file as the new name:"));
    EXPECT_TRUE(texts.contains("Or click Overwrite button to overwrite the existing file."));

    // Rename is the only default button, which is why Return in the name field renames.
    const std::pair<int, const char*> buttons[] = {
        {kIdcRename, "Rename"},       {kIdcAlwaysRename, "Always auto-rename"}, {kIdcOverwrite, "Overwrite"},
        {kIdcAlwaysOverwrite, "Always overwrite"}, {kIdCancel, "Cancel"},
    };
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(Button(dialog, id), nullptr) << id;
        EXPECT_EQ(Button(dialog, id)->text(), text);
        EXPECT_EQ(Button(dialog, id)->isDefault(), id == kIdcRename) << id;
    }

    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kIdcNewName));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "My clip (1)");
    // The counter part of the suggestion is preselected, so typing replaces it: "-final" typed
    // into "clip (1)" gives "clip-final".
    EXPECT_EQ(edit->selectedText(), " (1)") << "the counter part is selected";
}

TEST(ConflictDialog, EachButtonGivesItsAnswer) {
    const std::pair<int, ConflictAnswer> cases[] = {
        {kIdcRename, ConflictAnswer::Rename},
        {kIdcAlwaysRename, ConflictAnswer::AlwaysRename},
        {kIdcOverwrite, ConflictAnswer::Overwrite},
        {kIdcAlwaysOverwrite, ConflictAnswer::AlwaysOverwrite},
        {kIdCancel, ConflictAnswer::Cancel},
    };
    for (const auto& [id, answer] : cases) {
        // A fresh dialog is built for each button, since a click closes the dialog and sets its
        // result.
        ConflictDialog dialog("/videos/out/clip.mp4", "clip (3)");
        dialog.show();
        QTest::mouseClick(Button(dialog, id), Qt::LeftButton);
        EXPECT_EQ(dialog.answer(), answer) << id;
        // Only Cancel rejects; every other answer accepts.
        EXPECT_EQ(dialog.result(), answer == ConflictAnswer::Cancel ? QDialog::Rejected : QDialog::Accepted);
    }
}

TEST(ConflictDialog, TypingReplacesTheCounterAndEnterRenames) {
    ConflictDialog dialog("/videos/out/clip.mp4", "clip (1)");
    dialog.show();
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kIdcNewName));
    QTest::keyClicks(edit, "-final");
    EXPECT_EQ(dialog.name(), "clip-final");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.answer(), ConflictAnswer::Rename);

    ConflictDialog escaped("/videos/out/clip.mp4", "clip (1)");
    escaped.show();
    // Escape on the dialog itself maps to the Cancel answer.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.answer(), ConflictAnswer::Cancel);
}

// An empty name, ".." and a name with a slash disable both rename buttons, and a usable name
// enables Rename again. SetOverwriteAllowed(false) disables both overwrite buttons, and
// SetAlwaysOverwriteVisible(false) hides the "always" one.
TEST(ConflictDialog, RenameNeedsAUsableNameAndSourcesCannotBeOverwritten) {
    ConflictDialog dialog("/videos/out/clip.mp4", "clip (1)");
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kIdcNewName));
    for (const char* bad : {"", "..", "sub/dir"}) {
        edit->setText(bad);
        EXPECT_FALSE(Button(dialog, kIdcRename)->isEnabled()) << bad;
        EXPECT_FALSE(Button(dialog, kIdcAlwaysRename)->isEnabled()) << bad;
    }
    edit->setText("fine name");
    EXPECT_TRUE(Button(dialog, kIdcRename)->isEnabled());

    EXPECT_TRUE(Button(dialog, kIdcOverwrite)->isEnabled());
    dialog.SetOverwriteAllowed(false);
    EXPECT_FALSE(Button(dialog, kIdcOverwrite)->isEnabled());
    EXPECT_FALSE(Button(dialog, kIdcAlwaysOverwrite)->isEnabled());

    dialog.SetAlwaysOverwriteVisible(false);
    EXPECT_TRUE(Button(dialog, kIdcAlwaysOverwrite)->isHidden());
}

TEST(ConflictDialog, AskRunsModallyAndReturnsTheEditedName) {
    // Queued before Ask, so it fires inside Ask's modal loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ConflictDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->Control(kIdcAlwaysOverwrite)->isHidden());
        qobject_cast<QLineEdit*>(dialog->Control(kIdcNewName))->setText("renamed");
        qobject_cast<QPushButton*>(dialog->Control(kIdcAlwaysRename))->click();
    });
    std::string name = "clip (1)";
    // name goes in as the suggestion and comes out as the edited text; the true argument is what
    // keeps Always overwrite visible above.
    EXPECT_EQ(ConflictDialog::Ask(nullptr, "/videos/out/clip.mp4", name, true), ConflictAnswer::AlwaysRename);
    EXPECT_EQ(name, "renamed");
}
