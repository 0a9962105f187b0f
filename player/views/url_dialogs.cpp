/*
 * Builds the two address dialogs and the functions that run them. Each constructor lays out a
 * label and its edit field, then uses AddExampleAndButtons to add an example link wired to
 * UseExample plus OK and Cancel. The Run functions show the dialog modally and read the field only
 * after OK. Url trims the one address, while Urls splits the text into lines and keeps the
 * non-empty trimmed ones.
 */
#include "player/views/url_dialogs.h"

#include "common/widgets/control_id.h"
#include "common/widgets/link_label.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace player {
namespace {

constexpr int kMinimumWidth = 420;

// "Example: <address>" with the address as the link, then OK and Cancel.
void AddExampleAndButtons(QDialog* dialog, QVBoxLayout* layout, const QString& example,
                          const std::function<void()>& use) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Example:"), dialog));
    QLabel* link = widgets::MakeLinkLabel(example, dialog, use);
    widgets::SetControlId(link, kIdExampleLink);
    link->setToolTip(QStringLiteral("Use this address"));
    row->addWidget(link);
    row->addStretch(1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    // accepted and rejected make exec return Accepted or Rejected, which the Run functions test.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace

COpenUrlDialog::COpenUrlDialog(const QString& exampleUrl, QWidget* parent) : QDialog(parent), example_(exampleUrl) {
    widgets::SetControlId(this, kOpenUrlDialogId);
    setWindowTitle(QStringLiteral("Open URL"));
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Video File URL:"), this);
    layout->addWidget(label);
    url_ = new QComboBox(this);
    url_->setEditable(true);
    // Typed text stays in the edit field without being added as an item; Url reads it back through
    // currentText.
    url_->setInsertPolicy(QComboBox::NoInsert);
    widgets::SetControlId(url_, kIdUrlCombo);
    label->setBuddy(url_);
    layout->addWidget(url_);
    layout->addStretch(1);
    AddExampleAndButtons(this, layout, example_, [this] { UseExample(); });
    // The field starts with the focus so typing goes straight into it.
    url_->setFocus();
}

QString COpenUrlDialog::Url() const { return url_->currentText().trimmed(); }

void COpenUrlDialog::UseExample() {
    url_->setEditText(example_);
    url_->setFocus();
}

CAddUrlsDialog::CAddUrlsDialog(const QString& exampleUrl, QWidget* parent) : QDialog(parent), example_(exampleUrl) {
    widgets::SetControlId(this, kAddUrlsDialogId);
    setWindowTitle(QStringLiteral("Add URLs"));
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Video File URLs:"), this);
    heading->addWidget(label);
    heading->addWidget(new QLabel(QStringLiteral("(please enter one URL per line)"), this));
    heading->addStretch(1);
    layout->addLayout(heading);
    urls_ = new QPlainTextEdit(this);
    // Without wrapping, each visible line is one address, and Tab moves the focus instead of
    // putting a tab into the text.
    urls_->setLineWrapMode(QPlainTextEdit::NoWrap);
    urls_->setTabChangesFocus(true);
    widgets::SetControlId(urls_, kIdUrlsEdit);
    label->setBuddy(urls_);
    // Stretch factor 1 gives the edit all the extra height when the dialog grows.
    layout->addWidget(urls_, 1);
    AddExampleAndButtons(this, layout, example_, [this] { UseExample(); });
    urls_->setFocus();
}

std::vector<std::string> CAddUrlsDialog::Urls() const {
    std::vector<std::string> urls;
    // Each line is trimmed and empty ones are skipped, so " a \n\n b " gives the two addresses a
    // and b.
    for (const QString& line : urls_->toPlainText().split(QLatin1Char('\n'))) {
        const QString url = line.trimmed();
        if (!url.isEmpty())
            urls.push_back(url.toStdString());
    }
    return urls;
}

void CAddUrlsDialog::UseExample() {
    urls_->setPlainText(example_);
    // The cursor is moved to the end so further typing continues after the example.
    urls_->moveCursor(QTextCursor::End);
    urls_->setFocus();
}

std::optional<std::string> RunOpenUrlDialog(QWidget* parent, const QString& exampleUrl) {
    COpenUrlDialog dialog(exampleUrl, parent);
    // An address that is empty after trimming counts the same as Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.Url().isEmpty())
        return std::nullopt;
    return dialog.Url().toStdString();
}

std::optional<std::vector<std::string>> RunAddUrlsDialog(QWidget* parent, const QString& exampleUrl) {
    CAddUrlsDialog dialog(exampleUrl, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with no lines gives an empty list, which differs from the nullopt of Cancel.
    return dialog.Urls();
}

}  // namespace player
