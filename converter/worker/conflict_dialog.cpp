/*
 * Builds the modal "Rename or Overwrite?" dialog: a warning icon, the existing file's name, an
 * edit field for a new title and five answer buttons, each tagged with its resource number. A
 * click stores its ConflictAnswer through Finish and closes the dialog, which is rejected only for
 * Cancel. Every edit re-runs UpdateButtons, which enables the rename buttons only for a title that
 * IsAcceptableOutputTitle accepts. Ask wraps construction, exec and reading the edited name back.
 */
#include "conflict_dialog.h"

#include "output_conflict.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <filesystem>

namespace converter {

namespace {

// Tags a widget with its resource number twice: as its object name (the number as text) and as the
// "controlId" property that Control searches for.
template <typename W>
W* Numbered(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
    return widget;
}

}  // namespace

ConflictDialog::ConflictDialog(const std::string& existingPath, const std::string& suggestedName, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rename or Overwrite?"));
    // The dialog's own resource number, kept as a property beside the controls' numbers.
    setProperty("dialogId", kDialogRenameOrOverwrite);

    const std::filesystem::path existing(existingPath);
    // The stem, e.g. "clip" for "/music/clip.mp4", is compared with the suggestion further down to
    // find the part the suggestion added.
    const QString existingTitle = QString::fromStdString(existing.stem().string());

    auto* icon = Numbered(new QLabel(this), kIdcWarningIcon);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* heading = Numbered(new QLabel(QStringLiteral("The file already exists:"), this), kIdcExistsHeading);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* existingName =
        Numbered(new QLabel(QString::fromStdString(existing.filename().string()), this), kIdcExistingName);
    // Plain text, so that a file name containing markup characters shows as typed.
    existingName->setTextFormat(Qt::PlainText);
    existingName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* prompt =
        new QLabel(QStringLiteral("Enter new name, then click Rename button to save output file as the new name:"), this);
    prompt->setWordWrap(true);

    edit_ = Numbered(new QLineEdit(QString::fromStdString(suggestedName), this), kIdcNewName);

    auto* orOverwrite = new QLabel(QStringLiteral("Or click Overwrite button to overwrite the existing file."), this);
    orOverwrite->setWordWrap(true);

    rename_ = Numbered(new QPushButton(QStringLiteral("Rename"), this), kIdcRename);
    alwaysRename_ = Numbered(new QPushButton(QStringLiteral("Always auto-rename"), this), kIdcAlwaysRename);
    overwrite_ = Numbered(new QPushButton(QStringLiteral("Overwrite"), this), kIdcOverwrite);
    alwaysOverwrite_ = Numbered(new QPushButton(QStringLiteral("Always overwrite"), this), kIdcAlwaysOverwrite);
    auto* cancel = Numbered(new QPushButton(QStringLiteral("Cancel"), this), kIdCancel);
    // With no button taking the default on focus, Enter stays with Rename instead of following the
    // focused button.
    for (QPushButton* b : {rename_, alwaysRename_, overwrite_, alwaysOverwrite_, cancel})
        b->setAutoDefault(false);
    rename_->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(existingName);
    text->addSpacing(8);
    text->addWidget(prompt);
    text->addWidget(edit_);
    text->addSpacing(8);
    text->addWidget(orOverwrite);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {rename_, alwaysRename_, overwrite_, alwaysOverwrite_, cancel})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(rename_, &QPushButton::clicked, this, [this] { Finish(ConflictAnswer::Rename); });
    connect(alwaysRename_, &QPushButton::clicked, this, [this] { Finish(ConflictAnswer::AlwaysRename); });
    connect(overwrite_, &QPushButton::clicked, this, [this] { Finish(ConflictAnswer::Overwrite); });
    connect(alwaysOverwrite_, &QPushButton::clicked, this, [this] { Finish(ConflictAnswer::AlwaysOverwrite); });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(ConflictAnswer::Cancel); });
    connect(edit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });

    // Select the counter part the suggestion added to the title, so that typing replaces it.
    const QString suggested = edit_->text();
    // Example: title "clip", suggestion "clip (2)": the selection starts at 4 and covers the 4
    // characters of " (2)". A suggestion that does not extend the title is selected whole.
    if (suggested.size() > existingTitle.size() && suggested.startsWith(existingTitle))
        edit_->setSelection(existingTitle.size(), suggested.size() - existingTitle.size());
    else
        edit_->selectAll();
    edit_->setFocus();
    // The initial text was set before textChanged was connected, so the buttons get their first
    // state here.
    UpdateButtons();
}

void ConflictDialog::SetAlwaysOverwriteVisible(bool visible) { alwaysOverwrite_->setVisible(visible); }

void ConflictDialog::SetOverwriteAllowed(bool allowed) {
    // Kept in a field because UpdateButtons runs again on every edit and must keep the overwrite
    // buttons as set here.
    overwriteAllowed_ = allowed;
    UpdateButtons();
}

std::string ConflictDialog::name() const { return edit_->text().toStdString(); }

QWidget* ConflictDialog::Control(int id) const {
    // A linear search over all descendant widgets; the first whose controlId matches is returned.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("controlId").toInt() == id)
            return w;
    return nullptr;
}

void ConflictDialog::Finish(ConflictAnswer answer) {
    answer_ = answer;
    // answer_ starts as Cancel, so a dialog closed without any button (Escape, the title bar) also
    // reads as Cancel.
    if (answer == ConflictAnswer::Cancel)
        reject();
    else
        accept();
}

void ConflictDialog::UpdateButtons() {
    const bool nameOk = IsAcceptableOutputTitle(name());
    rename_->setEnabled(nameOk);
    alwaysRename_->setEnabled(nameOk);
    overwrite_->setEnabled(overwriteAllowed_);
    alwaysOverwrite_->setEnabled(overwriteAllowed_);
}

ConflictAnswer ConflictDialog::Ask(QWidget* parent, const std::string& existingPath, std::string& name,
                                   bool overwriteAllowed) {
    ConflictDialog dialog(existingPath, name, parent);
    dialog.SetAlwaysOverwriteVisible(true);
    dialog.SetOverwriteAllowed(overwriteAllowed);
    // exec's return value is not used; answer_ carries the choice.
    dialog.exec();
    // Only the rename answers write the edited name back. For overwrite and cancel the caller's
    // name stays as suggested.
    if (dialog.answer() == ConflictAnswer::Rename || dialog.answer() == ConflictAnswer::AlwaysRename)
        name = dialog.name();
    return dialog.answer();
}

}  // namespace converter
